#pragma once
/// The desktop window's size and place on its display. The window keeps the portrait shape of
/// the phone it stands for and never reaches past the display's usable area (the screen less
/// its task bars).
namespace desktop {

/// A size or position in the display's coordinates (points).
struct WindowBox {
    int x = 0, y = 0, w = 0, h = 0;
};

/// The first window: `w` x `h` shrunk, keeping its shape, until it fits in nine tenths of
/// `usable` (a laptop screen with a task bar is often under 800 points tall); never smaller
/// than 330 x 488, so start-up does not take it for a small phone. An empty `usable` changes
/// nothing.
void fitToDisplay(int& w, int& h, const WindowBox& usable);

/// The window after the user resized it from `before` to `now` (position and size): the side
/// the user dragged is kept (the width, or the height when only the height changed) and the
/// other follows `aspect` (width over height); a window that would reach past `usable` is
/// shrunk to fit it, keeping the shape, and moved onto it.
WindowBox keepShapeOnDisplay(const WindowBox& now, const WindowBox& before, float aspect, const WindowBox& usable);

}  // namespace desktop
