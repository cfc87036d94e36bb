#include "board/Square.h"

#include <deque>
#include <string>
#include <vector>

#include "board/Grid.h"
#include "uikit/Media.h"
#include "uikit/NSprite.h"
#include "uikit/Position.h"

namespace {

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

// ---- accessors: the model's cell -------------------------------------------------------------
int Square::getColor() const { return cell() ? cell()->color : -1; }
void Square::setColor(int color) {
    if (board::Cell* c = cell()) c->color = color;
}
int Square::getTempColor() const { return cell() ? cell()->tempColor : -1; }
void Square::setTempColor(int color) {
    if (board::Cell* c = cell()) c->tempColor = color;
}
engine::Vec2 Square::getPosition() const { return offsetOf(cell() ? cell()->turn : board::Turn::FromRight); }
void Square::setPosition(const engine::Vec2& offset) {
    if (board::Cell* c = cell()) c->turn = turnOf(offset);
}
engine::Vec2 Square::getTempPosition() const { return offsetOf(cell() ? cell()->tempTurn : board::Turn::FromRight); }
void Square::setTempPosition(const engine::Vec2& offset) {
    if (board::Cell* c = cell()) c->tempTurn = turnOf(offset);
}
int Square::getRotation() const { return rotationOf(cell() ? cell()->turn : board::Turn::FromRight); }
void Square::setRotation(int degrees) {
    if (board::Cell* c = cell()) c->turn = turnOfRotation(degrees);
}
int Square::getTempRotation() const { return rotationOf(cell() ? cell()->tempTurn : board::Turn::FromRight); }
void Square::setTempRotation(int degrees) {
    if (board::Cell* c = cell()) c->tempTurn = turnOfRotation(degrees);
}
bool Square::getIsPoint() const { return cell() && cell()->point; }
void Square::setIsPoint(bool point) {
    if (board::Cell* c = cell()) c->point = point;
}
bool Square::getIsTunnel() const { return cell() && cell()->tunnel; }
void Square::setIsTunnel(bool tunnel) {
    if (board::Cell* c = cell()) c->tunnel = tunnel;
}
bool Square::getIsCrossed() const { return cell() && cell()->crossed; }
void Square::setIsCrossed(bool crossed) {
    if (board::Cell* c = cell()) c->crossed = crossed;
}

engine::Vec2 Square::offsetOf(board::Turn turn) const {
    const float w = imageSize_.width, h = imageSize_.height;
    switch (turn) {
        case board::Turn::FromLeft: return engine::Vec2(w, h);
        case board::Turn::FromBelow: return engine::Vec2(0, w);
        case board::Turn::FromAbove: return engine::Vec2(h, 0);
        case board::Turn::FromRight: break;
    }
    return engine::Vec2(0, 0);
}

int Square::rotationOf(board::Turn turn) {
    switch (turn) {
        case board::Turn::FromLeft: return 180;
        case board::Turn::FromBelow: return 90;
        case board::Turn::FromAbove: return -90;
        case board::Turn::FromRight: break;
    }
    return 0;
}

board::Turn Square::turnOf(const engine::Vec2& offset) const {
    for (board::Turn t : {board::Turn::FromLeft, board::Turn::FromBelow, board::Turn::FromAbove})
        if (offsetOf(t) == offset) return t;
    return board::Turn::FromRight;
}

board::Turn Square::turnOfRotation(int degrees) {
    for (board::Turn t : {board::Turn::FromLeft, board::Turn::FromBelow, board::Turn::FromAbove})
        if (rotationOf(t) == degrees) return t;
    return board::Turn::FromRight;
}

// ---- transitions: the model's ----------------------------------------------------------------
void Square::setup(const engine::Vec2& location) {
    location_ = location;
    background_ = NSprite::create("flow/bg.png");
    if (background_) {
        background_->setAnchorPoint(engine::Vec2(0, 0));
        imageSize_ = background_->getContentSize();
    }
}

engine::Size Square::getImageSize() const { return imageSize_; }

bool Square::canGo(int color) const { return grid_ && grid_->model().canGo(key(), color); }

void Square::go(Square* from) {
    if (from && grid_) grid_->model().enter(key(), from->key());
}

void Square::apply() {
    if (grid_) grid_->model().commit(key());
}

void Square::clear(bool keepTemp) {
    if (grid_) grid_->model().withdraw(key(), keepTemp);
}

void Square::clearLineTemp() {
    if (grid_) grid_->model().hideLine(key());
}

void Square::hideLine() {
    const board::Cell* c = cell();
    const bool tunnel = c && c->tunnel, point = c && c->point;
    if (tunnel || !line_ || (!point && !linePoint_)) {
        setImg('L', -1, getTempPosition(), getTempRotation());
        return;
    }
    // Hidden, not blanked: the pictures stay on the sprites, so showing the line again (the
    // next `setImg('L', ...)` of the same colour) only makes them visible.
    line_->setVisible(false);
    if (!point) linePoint_->setVisible(false);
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
    const board::Cell* c = cell();
    const bool tunnel = c && c->tunnel, point = c && c->point;
    switch (kind) {
        case 'L': {
            if (tunnel) {
                const int fill = plain(color < 0 ? kBlank : kTunnelFill);
                if (tunnelFill_) showImage(tunnelFill_, tunnelFillShown_, fill, Grid::Layer::Tunnel, 2);
                // The link from the cell before the tunnel is the tunnel's segment like any cell's:
                // under the tunnel block, it shows over that cell (without it a rope that entered
                // the tunnel left a gap there, from an endpoint and from a plain cell alike).
            } else if (!point) {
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
            if (!tunnel) showImage(mask_, maskShown_, colored(kMask, color), Grid::Layer::Mask, 2);
            return;
        case 'P':
            if (!tunnel) showImage(point_, pointShown_, colored(kPoint, color), Grid::Layer::Point, 3);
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
