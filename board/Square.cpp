#include "board/Square.h"

#include <deque>
#include <string>
#include <vector>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "uikit/Media.h"
#include "uikit/NSprite.h"
#include "uikit/Position.h"

namespace {

Rope* ropeOf(int color) { return color < 0 ? nullptr : World::getInstance()->getRope(color); }

// The board's pictures by id: a kind of picture and, for the kinds drawn in a rope's colour, the
// colour (id = kind * kColours + colour). A drag shows and hides lines cell by cell: ids compare
// at once, and each picture's name is made once, the first time it is shown.
enum Art { kBlank, kTunnelMask, kTunnelFill, kLinePoint, kLine, kMask, kPoint, kMark, kArts };
// More colours than a board of the largest size (100 x 100 cells) can have ropes.
constexpr int kColours = 1 << 16;

// The id of a picture drawn in no colour.
int plain(Art art) { return art * kColours; }
// The id of a coloured picture; the blank picture for no colour.
int colored(Art art, int color) { return color < 0 ? plain(kBlank) : art * kColours + color; }

const std::string& imageName(int id) {
    static const char* const names[kArts] = {"blank.png",        "flow/tunnel_mask.png", "flow/tunnel_mask_fill.png",
                                             "flow/line_point_", "flow/line_",           "flow/mask_",
                                             "flow/point_",      "flow/mark_"};
    // Tables that grow without moving their entries.
    static std::deque<std::string> made[kArts];
    const int art = id / kColours, color = id % kColours;
    std::deque<std::string>& table = made[art];
    if (art < kLinePoint) {
        if (table.empty()) table.emplace_back(names[art]);
        return table.front();
    }
    while (table.size() <= static_cast<size_t>(color))
        table.push_back(std::string(names[art]) + std::to_string(table.size()) + ".png");
    return table[static_cast<size_t>(color)];
}

}  // namespace

Square* Square::create() { return engine::makeAutoreleased(new Square(), true); }

Square::~Square() = default;

// ---- accessors -------------------------------------------------------------------------------
int Square::getColor() const { return color_; }
void Square::setColor(int color) { color_ = color; }
int Square::getTempColor() const { return tempColor_; }
void Square::setTempColor(int color) { tempColor_ = color; }
engine::Vec2 Square::getPosition() const { return position_; }
void Square::setPosition(const engine::Vec2& offset) { position_ = offset; }
engine::Vec2 Square::getTempPosition() const { return tempPosition_; }
void Square::setTempPosition(const engine::Vec2& offset) { tempPosition_ = offset; }
int Square::getRotation() const { return rotation_; }
void Square::setRotation(int degrees) { rotation_ = degrees; }
int Square::getTempRotation() const { return tempRotation_; }
void Square::setTempRotation(int degrees) { tempRotation_ = degrees; }
bool Square::getIsPoint() const { return isPoint_; }
void Square::setIsPoint(bool point) { isPoint_ = point; }
bool Square::getIsTunnel() const { return isTunnel_; }
void Square::setIsTunnel(bool tunnel) { isTunnel_ = tunnel; }
bool Square::getIsCrossed() const { return isCrossed_; }
void Square::setIsCrossed(bool crossed) { isCrossed_ = crossed; }

// ---- model -----------------------------------------------------------------------------------
void Square::setup(const engine::Vec2& location) {
    location_ = location;
    color_ = tempColor_ = -1;
    position_ = tempPosition_ = engine::Vec2();
    rotation_ = tempRotation_ = 0;
    isPoint_ = isTunnel_ = isCrossed_ = false;
    background_ = NSprite::create("flow/bg.png");
    if (background_) background_->setAnchorPoint(engine::Vec2(0, 0));
}

engine::Size Square::getImageSize() const {
    if (background_) return background_->getContentSize();
    return engine::Size(Grid::kSquareSize, Grid::kSquareSize);
}

bool Square::canGo(int color) const { return !(isPoint_ && color_ != color); }

void Square::go(Square* from) {
    if (!from) return;
    if (from->isPoint_) from->setImg('M', from->tempColor_, engine::Vec2(), 0);

    int shown;
    if (isPoint_) {
        shown = color_;
    } else {
        if (color_ == -1) {
            isCrossed_ = false;
        } else {
            isCrossed_ = color_ != from->tempColor_;
            if (isCrossed_) {
                if (Rope* owner = ropeOf(color_)) owner->onCrossStart(location_);
            }
        }
        shown = from->tempColor_;
    }
    tempColor_ = shown;

    // The line image runs from the centre to the right edge; turn it toward the previous cell.
    const engine::Size size = getImageSize();
    const float w = size.width, h = size.height;
    const engine::Vec2& f = from->location_;
    if (f.x == location_.x - 1) {
        tempRotation_ = 180;
        tempPosition_ = engine::Vec2(w, h);
    } else if (f.x == location_.x + 1) {
        tempRotation_ = 0;
        tempPosition_ = engine::Vec2(0, 0);
    } else if (f.y == location_.y - 1) {
        tempRotation_ = 90;
        tempPosition_ = engine::Vec2(0, w);
    } else if (f.y == location_.y + 1) {
        tempRotation_ = -90;
        tempPosition_ = engine::Vec2(h, 0);
    }

    setImg('L', tempColor_, tempPosition_, tempRotation_);
    setImg('M', tempColor_, engine::Vec2(), 0);
}

void Square::apply() {
    if (!isPoint_) color_ = tempColor_;
    position_ = tempPosition_;
    rotation_ = tempRotation_;
    setImg('L', tempColor_, position_, rotation_);
    setImg('M', tempColor_, engine::Vec2(), 0);
    if (isPoint_) tempColor_ = color_;
    if (isCrossed_) {
        if (Rope* owner = ropeOf(color_)) owner->onCrossEnd(location_);
    }
    isCrossed_ = false;
}

void Square::clear(bool keepTemp) {
    if (isCrossed_) {
        // Give the cell back to the rope whose committed line is under the drag.
        tempPosition_ = position_;
        tempColor_ = color_;
        tempRotation_ = rotation_;
        setImg('M', color_, engine::Vec2(), 0);
        setImg('L', tempColor_, tempPosition_, tempRotation_);
        return;
    }
    if (!keepTemp) {
        tempColor_ = -1;
        setImg('M', -1, engine::Vec2(), 0);
    }
    setImg('L', -1, tempPosition_, tempRotation_);
}

void Square::clearLineTemp() {
    if (isCrossed_) return;
    if (isTunnel_ || !line_ || (!isPoint_ && !linePoint_)) {
        setImg('L', -1, tempPosition_, tempRotation_);
        return;
    }
    // Hidden, not blanked: the pictures stay on the sprites, so showing the line again (the
    // next `setImg('L', ...)` of the same colour) only makes them visible.
    line_->setVisible(false);
    if (!isPoint_) linePoint_->setVisible(false);
}

// ---- appearance ------------------------------------------------------------------------------
NSprite* Square::showImage(engine::RefPtr<NSprite>& slot, Shown& shown, int image, Grid::Layer layer, int z) {
    if (slot) {
        if (shown.image == image) return slot.get();
        engine::Texture2D* texture =
            shown.previousImage == image ? shown.previous.get() : Media::getImgText(imageName(image));
        if (!texture) return slot.get();  // a missing image leaves the picture as it was
        if (texture != slot->getTexture()) {
            // The picture shown now becomes the one to swap back to (its reference moves over).
            engine::RefPtr<engine::Texture2D> before(slot->getTexture());
            slot->replaceTexture(texture);
            shown.previous.swap(before);
            shown.previousImage = shown.image;
        }
        shown.image = image;
        return slot.get();
    }
    engine::Node* parent = grid_ ? grid_->getLayer(layer) : nullptr;
    if (!parent) return nullptr;
    NSprite* sprite = NSprite::create(imageName(image));
    if (!sprite) return nullptr;  // a missing image is the package's concern; nothing is drawn
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    if (background_) {
        sprite->setPosition(background_->getPosition());
        sprite->setScale(background_->getScaleX(), background_->getScaleY());
    } else {
        sprite->setPosition(grid_->getPosition(location_));
        sprite->setScale(grid_->getScale());
    }
    parent->addChild(sprite, z);
    slot = sprite;
    shown = Shown();
    shown.image = image;
    return sprite;
}

void Square::setImg(char kind, int color, const engine::Vec2& offset, int rotation) {
    switch (kind) {
        case 'L': {
            if (isTunnel_) {
                const int fill = plain(color < 0 ? kBlank : kTunnelFill);
                if (tunnelFill_) showImage(tunnelFill_, tunnelFillShown_, fill, Grid::Layer::Tunnel, 2);
                // The link from the cell before the tunnel is the tunnel's segment like any cell's:
                // under the tunnel block, it shows over that cell (without it a rope that entered
                // the tunnel left a gap there, from an endpoint and from a plain cell alike).
            } else if (!isPoint_) {
                if (NSprite* joint = showImage(linePoint_, linePointShown_, colored(kLinePoint, color), Grid::Layer::Line, 3))
                    joint->setVisible(true);
            }
            if (NSprite* line = showImage(line_, lineShown_, colored(kLine, color), Grid::Layer::Line, 4)) {
                const engine::Vec2 cell = background_ ? background_->getPosition() : grid_->getPosition(location_);
                const float scale = background_ ? background_->getScaleX() : grid_->getScale();
                line->setRotation(static_cast<float>(rotation));
                line->setPosition(cell + offset * scale);
                line->setVisible(true);
            }
            return;
        }
        case 'M':
            if (!isTunnel_) showImage(mask_, maskShown_, colored(kMask, color), Grid::Layer::Mask, 2);
            return;
        case 'P':
            if (!isTunnel_) showImage(point_, pointShown_, colored(kPoint, color), Grid::Layer::Point, 3);
            return;
        case 'T':
            if (!tunnel_) showImage(tunnel_, tunnelShown_, plain(kTunnelMask), Grid::Layer::Tunnel, 1);
            if (!tunnelFill_) showImage(tunnelFill_, tunnelFillShown_, plain(kBlank), Grid::Layer::Tunnel, 2);
            return;
        default:
            return;
    }
}

void Square::setOk() {
    if (!point_) return;
    engine::Node* tick = point_->getChildByName("spt_ok");
    if (!tick) {
        NSprite* sprite = NSprite::create("flow/ok.png");
        if (!sprite) return;
        sprite->setName("spt_ok");
        point_->addChild(sprite);
        Position::fromTL(sprite, 12, -1, 1, 0, point_.get());
        Position::fromRL(sprite, 12, -1, 1, 0, point_.get());
        tick = sprite;
    }
    tick->setVisible(true);
}

void Square::setMark(int color) {
    if (!point_ || color < 0 || mark_) return;
    // In the line layer above the segments: a rope leaving the dot runs over the dot's centre,
    // and the mark must stay readable on it.
    showImage(mark_, markShown_, colored(kMark, color), Grid::Layer::Line, 5);
}

void Square::unsetOk() {
    if (!point_) return;
    if (engine::Node* tick = point_->getChildByName("spt_ok")) tick->setVisible(false);
}
