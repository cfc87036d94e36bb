#pragma once
/// The two run loops of the desktop runner. Both make the view and the renderer, launch the
/// application, loop, and tear the runtime down; they return the process exit code.
#include <string>
#include <vector>

#include "engine/Application.h"
#include "hosts/desktop/Options.h"
#include "hosts/desktop/Script.h"

namespace desktop {

/// Frames of exactly 1/60 s; plays `script`, drawing the running scene offscreen at the --size
/// for each shot.
int runHeadless(const Options& options, engine::Application& app, const std::vector<ScriptCommand>& script,
                const std::string& scriptName);
/// An SDL window: mouse and fingers become touches, focus and minimise go to the application's
/// background and foreground calls, frames paced by the runtime's animation interval.
int runWindow(const Options& options, engine::Application& app);

}  // namespace desktop
