#include "config/Config.h"

#include "config/Settings.h"
#include "engine/Store.h"

void Config::init() {
    if (Settings::getBoolVal("init_cfg")) return;
    // The defaults and the mark that they were written are one commit: an interrupted first
    // run leaves neither, and writes them all again next time.
    engine::Store::getInstance()->commitTogether([] {
        Settings::setVal("sett_volume", 5);
        Settings::setVal("bdiamonds", 3);
        Settings::setVal("init_cfg", true);
    });
}
