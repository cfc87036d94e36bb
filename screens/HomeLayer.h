#pragma once
/// The home screen. For now only its scene factory exists: an empty scene, so start-up has a
/// first scene to run; the screen's content is built by the screens code.
namespace engine {
class Scene;
}

class HomeLayer {
public:
    /// A new, empty home scene (autoreleased).
    static engine::Scene* createScene();
};
