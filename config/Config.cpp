#include "config/Config.h"

#include "config/Settings.h"

void Config::init() {
    if (Settings::getBoolVal("init_cfg")) return;
    Settings::setVal("sett_volume", 5);
    Settings::setVal("bdiamonds", 3);
    // Written last, so an interrupted first run writes the defaults again next time.
    Settings::setVal("init_cfg", true);
}
