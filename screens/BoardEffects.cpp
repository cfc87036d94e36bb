/*
 * Turns a joined rope or a solved board into timed sprites. celebrate staggers calls to flashRope,
 * one per colour index, and flashRope puts a sprite over each matching square, in a layer that the
 * screen's effects share. The world is read only during the call; afterwards the engine's actions
 * run on the sprites and the screen alone.
 */
#include "screens/BoardEffects.h"

#include <algorithm>

#include "board/Grid.h"
#include "board/Square.h"
#include "board/World.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "platform/Sound.h"
#include "uikit/NLayer.h"

namespace effects {

namespace {

/// Over the board, under the buttons and dialogs.
constexpr int kZOrder = 16;

// Found by name, so repeated flashes reuse one node instead of stacking a new layer each time.
engine::Node* effectsLayer(NLayer* screen) {
    engine::Node* layer = screen->getChildByName(kLayerName);
    if (!layer) {
        layer = engine::Node::create();
        layer->setName(kLayerName);
        screen->addChild(layer, kZOrder);
    }
    return layer;
}

}  // namespace

void flashRope(NLayer* screen, World* world, int color, float delay) {
    Grid* grid = world ? world->getGrid() : nullptr;
    engine::Node* board = grid && grid->getRoot() ? grid->getRoot()->getParent() : nullptr;
    if (!screen || !board || color < 0) return;
    engine::Node* layer = effectsLayer(screen);
    const float cell = grid->cellRect(engine::Vec2(0.f, 0.f)).size.width;
    const int columns = std::max(1, grid->getColumns());
    for (const auto& entry : grid->getSquares()) {
        if (!entry.second || entry.second->getColor() != color) continue;
        engine::Sprite* flash = engine::Sprite::create(kFlashPicture);
        if (!flash || flash->getContentSize().width <= 0.f) continue;
        // The square's key is its row-major cell index: with 5 columns, key 13 gives column 3, row
        // 2.
        const engine::Vec2 centre =
            grid->getAbsolutePosition(engine::Vec2(float(entry.first % columns), float(entry.first / columns)));
        flash->setPosition(layer->convertToNodeSpace(board->convertToWorldSpace(centre)));
        const float scale = cell / flash->getContentSize().width;
        flash->setScale(scale);
        // Invisible until its delay has passed, since all sprites of a celebration are created at
        // once.
        flash->setOpacity(0);
        layer->addChild(flash);
        // The steps run in turn, 0.06 + 0.06 + 0.08 = 0.2 seconds, after which the sprite removes
        // itself.
        flash->runAction(engine::Sequence::create(
            {engine::DelayTime::create(delay), engine::FadeTo::create(kFlash * 0.3f, 220),
             engine::ScaleTo::create(kFlash * 0.3f, scale * 1.12f), engine::FadeTo::create(kFlash * 0.4f, 0),
             engine::CallFunc::create([flash] { flash->removeFromParent(); })}));
    }
}

void celebrate(NLayer* screen, World* world, std::function<void()> then) {
    if (!screen) return;
    Sound::play("solved");
    const int ropes = world ? world->getRopesCount() : 0;
    // Every flash is over by the end: the last one starts kFlash before it.
    const float gap = ropes > 1 ? (kCelebration - kFlash) / float(ropes - 1) : 0.f;
    // With 5 ropes the gap is 0.1 / 4 = 0.025 seconds, so flashes overlap.
    for (int c = 0; c < ropes; ++c) flashRope(screen, world, c, gap * float(c));
    // Run by the screen, so a screen that is left takes the dialog with it.
    screen->runAction(
        engine::Sequence::create({engine::DelayTime::create(kCelebration), engine::CallFunc::create([then] {
                                      if (then) then();
                                  })}));
}

}  // namespace effects
