#pragma once
/// The soft disc in the dragged rope's colour that follows the finger above the board, so the
/// player sees which rope is being drawn and where, even under the fingertip. It is a node of its
/// own (a sprite showing "flow/halo_<colour>.png", two cells across), not part of any cell's
/// images; the board layer shows it while a drag is active and hides it on the lift.
#include <string>

#include "engine/Sprite.h"

class FingerHalo : public engine::Sprite {
public:
    /// A hidden halo (autoreleased).
    static FingerHalo* create();
    /// Shows the halo of colour index `color` centred on `position` (parent space), `diameter`
    /// points across. Stays hidden when the colour has no halo image.
    void showAt(int color, const engine::Vec2& position, float diameter);
    void hide();
    /// The colour shown, or -1 while hidden.
    int getColor() const { return color_; }

    /// The halo's image for a colour index.
    static std::string imageFor(int color);
    /// Diameter of the halo in board cells...
    static constexpr float kCells = 2.f;
    /// ...but at least this many millimetres on the display, so that on small cells its rim
    /// still shows around a fingertip (7 to 9 mm across).
    static constexpr float kLeastMm = 12.f;

private:
    FingerHalo() = default;
    int color_ = -1;
};
