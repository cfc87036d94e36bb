/*
 * Keeps a pointer to the newest Application, cleared only when that same object dies.
 */
#include "engine/Application.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application* Application::getInstance() { return current; }

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

}  // namespace engine
