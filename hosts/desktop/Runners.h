#pragma once
/// The two run loops of the desktop runner. Both make the view and the renderer, launch the
/// application, loop, and tear the runtime down; they return the process exit code.
#include <functional>
#include <vector>

#include "engine/Application.h"
#include "engine/Types.h"
#include "hosts/desktop/Options.h"
#include "hosts/desktop/Script.h"

namespace desktop {

/// Finds the world point (design points, y up) of the centre of a board cell; false when no
/// board is on screen or the cell is off it.
using CellLocator = std::function<bool(int column, int row, engine::Vec2& world)>;

/// Frames of exactly 1/60 s; plays `script`, drawing the running scene offscreen at the --size
/// for each shot. The cell commands go through `locateCell` (may be empty: then they fail).
int runHeadless(const Options& options, engine::Application& app, const std::vector<ScriptCommand>& script,
                const std::string& scriptName, const CellLocator& locateCell);
/// An SDL window: mouse and fingers become touches, focus and minimise go to the application's
/// background and foreground calls, frames paced by the runtime's animation interval.
int runWindow(const Options& options, engine::Application& app);

}  // namespace desktop
