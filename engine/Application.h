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
    /// The back key (a phone's back button, Esc on a desktop): returns whether the game went
    /// back a step; false (the default) means there is nowhere to go back to and the game ends.
    virtual bool applicationDidPressBack() { return false; }
};

}  // namespace engine
