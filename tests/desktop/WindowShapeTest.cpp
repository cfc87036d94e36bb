// The desktop window's shape and place: it keeps the phone's portrait shape and stays on the
// display whichever side is dragged.
#include <gtest/gtest.h>

#include "hosts/desktop/WindowShape.h"

namespace {

using desktop::WindowBox;

constexpr float kAspect = 480.f / 710.f;  // the default window's shape
const WindowBox kDisplay{0, 0, 1024, 700};  // usable area of a small laptop screen

TEST(WindowShapeTest, AResizedWindowKeepsItsShapeAndStaysOnTheDisplay) {
    struct Case {
        const char* what;
        WindowBox before, now, expected;
    } cases[] = {
        // Wider by dragging the right edge: the height follows, within the display.
        {"narrower", {100, 20, 400, 592}, {100, 20, 300, 592}, {100, 20, 300, 444}},
        {"wider, the height follows", {100, 20, 400, 592}, {100, 20, 450, 592}, {100, 20, 450, 666}},
        // 700 wide would be 1035 tall: the window shrinks to the display's height instead.
        {"too wide for the display's height", {100, 0, 400, 592}, {100, 0, 700, 592}, {100, 0, 473, 700}},
        // Dragging the bottom edge only: the width follows the height, so it can be made smaller.
        {"shorter by its height", {100, 20, 400, 592}, {100, 20, 400, 500}, {100, 20, 338, 500}},
        {"taller by its height, up to the display", {100, 20, 400, 592}, {100, 20, 400, 900}, {100, 0, 473, 700}},
        // A corner drag follows the side that moved the more.
        {"corner, mostly down", {100, 20, 400, 592}, {100, 20, 410, 650}, {100, 20, 439, 650}},
        // A window pushed past the display's edge is moved back onto it.
        {"off the bottom", {100, 300, 400, 592}, {100, 300, 420, 592}, {100, 79, 420, 621}},
        {"off the right", {800, 20, 400, 592}, {800, 20, 410, 592}, {614, 20, 410, 606}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowBox got = desktop::keepShapeOnDisplay(c.now, c.before, kAspect, kDisplay);
        EXPECT_EQ(got.w, c.expected.w);
        EXPECT_EQ(got.h, c.expected.h);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_NEAR(static_cast<float>(got.w) / got.h, kAspect, 0.005f);
    }
    // Without a known display only the shape is kept.
    const WindowBox free = desktop::keepShapeOnDisplay({0, 0, 700, 592}, {0, 0, 400, 592}, kAspect, WindowBox{});
    EXPECT_EQ(free.h, 1035);
}

TEST(WindowShapeTest, TheFirstWindowFitsNineTenthsOfTheDisplay) {
    int w = 480, h = 710;
    desktop::fitToDisplay(w, h, kDisplay);
    EXPECT_EQ(h, 630);
    EXPECT_EQ(w, 426);
    w = 480, h = 710;
    desktop::fitToDisplay(w, h, WindowBox{0, 0, 1920, 1050});
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 710);
}

}  // namespace
