#include "hosts/web/WebHost.h"

#include <emscripten.h>

// Only web addresses are opened (a "javascript:" link from a configuration would run in the
// page); the page script does the opening.
void WebHost::openURL(const std::string& url) {
    EM_ASM({ if (Module.strandixOpen) Module.strandixOpen(UTF8ToString($0)); }, url.c_str());
}

std::optional<std::string> WebHost::showNativeAlert(const std::string&, const std::string&, const std::string&,
                                                    const std::string&, const std::string&) {
    return std::nullopt;
}

void WebHost::share(const std::string& title, const std::string& text, const std::string&, int, int) {
    EM_ASM({ if (Module.strandixShare) Module.strandixShare(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(),
           text.c_str());
}
