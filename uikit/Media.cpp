#include "uikit/Media.h"

#include <functional>
#include <set>

#include "config/XmlSetting.h"
#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Runtime.h"

engine::Texture2D* Media::getImgText(const std::string& path) {
    return engine::Runtime::getInstance()->getTextureCache()->addImage(path);
}

void Media::preloadArt(const std::string& firstScreen) {
    engine::Files* files = engine::Files::getInstance();
    std::vector<std::string> paths;
    if (!firstScreen.empty()) {
        // The pictures that screen names in the configuration first (its background, when it
        // names none, is the default one): it asks for them in its first frames, and one the
        // worker has not come to yet is decoded on the main thread.
        XmlSetting* xml = XmlSetting::getInstance();
        const std::string screen = "config.ui." + firstScreen;
        paths.push_back(xml->getVal(screen + ".background.src", false, "config.ui.default.background.src"));
        if (XmlNode* node = xml->getNode(nullptr, screen))
            for (const auto& [key, child] : node->getChildren())
                if (XmlNode* src = child ? child->getChild("src") : nullptr) paths.push_back(src->getValue());
    }
    for (const char* folder : {"ui", "flow"})
        for (const std::string& path : files->listFiles(folder))
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) paths.push_back(path);
    paths.push_back("blank.png");
    engine::Runtime::getInstance()->getTextureCache()->preloadImages(paths);
}

void Media::preloadFonts() {
    std::set<std::string> files;
    std::function<void(const XmlNode*)> collect = [&](const XmlNode* node) {
        if (!node) return;
        if (node->getName() == "font_file" && !node->getValue().empty()) files.insert(node->getValue());
        for (const auto& [key, child] : node->getChildren()) collect(child);
    };
    collect(XmlSetting::getInstance()->getXEDoc("config"));
    for (const std::string& file : files) engine::Label::prefetchFont(file);
}
