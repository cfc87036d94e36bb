#pragma once
/// The application's life cycle, implemented by the game and called by the host's run loop.
namespace engine {

class Application {
public:
    /// The single instance (the most recently constructed one still alive), or null.
    static Application* getInstance();
    Application();
    virtual ~Application();

    /// Called before the render surface exists; set View::setContextAttrs here.
    virtual void initGLContextAttrs() {}
    /// Called once, after the host made the view; returns false to quit.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
