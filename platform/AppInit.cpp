// The application-initialisation hook, apart from the bridges so that using a bridge does not
// pull the whole application into a program.
#include <memory>

#include "app/AppDelegate.h"
#include "platform/HostBridge.h"

engine::Application* initApplicationInstance() {
    static std::unique_ptr<AppDelegate> delegate;
    getHostBridge()->systemLog("main", "creating the application delegate");
    delegate.reset();  // the previous instance goes first, so the new one is the only one
    delegate = std::make_unique<AppDelegate>();
    return delegate.get();
}
