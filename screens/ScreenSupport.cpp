#include "screens/ScreenSupport.h"

#include "config/XmlSetting.h"

std::string screens::appsLink() {
    return XmlSetting::getInstance()->getVal("config.platform." + Linker::getPlatform() + ".link_to_apps_developer",
                                             true);
}
