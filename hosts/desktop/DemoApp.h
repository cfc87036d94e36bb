#pragma once
/// The runner's own small demo: a board of coloured cells that a finger paints across, a title
/// and a pulsing marker. It shows that pixels, text, touches and time work without the game.
#include <memory>

#include "engine/Application.h"

namespace desktop {

std::unique_ptr<engine::Application> createDemoApp();

}  // namespace desktop
