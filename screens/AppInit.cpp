// The application-initialisation hook the host calls (declared with the host bridges). It lives
// at the top of the game, the one place that knows both the application and its first screen,
// and apart from the bridges so that using a bridge does not pull the whole game into a program.
#include <memory>

#include "app/AppDelegate.h"
#include "platform/HostBridge.h"
#include "screens/HomeLayer.h"
#include "screens/ScreenSupport.h"

engine::Application* initApplicationInstance() {
    static std::unique_ptr<AppDelegate> delegate;
    getHostBridge()->systemLog("main", "creating the application delegate");
    delegate.reset();  // the previous instance goes first, so the new one is the only one
    delegate = std::make_unique<AppDelegate>(&HomeLayer::createScene, &screens::goBack);
    return delegate.get();
}
