#include "uikit/Media.h"

#include "engine/Files.h"
#include "engine/Runtime.h"

engine::Texture2D* Media::getImgText(const std::string& path) {
    return engine::Runtime::getInstance()->getTextureCache()->addImage(path);
}

void Media::preloadArt() {
    engine::Files* files = engine::Files::getInstance();
    std::vector<std::string> paths;
    for (const char* folder : {"ui", "flow"})
        for (const std::string& path : files->listFiles(folder))
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) paths.push_back(path);
    paths.push_back("blank.png");
    engine::Runtime::getInstance()->getTextureCache()->preloadImages(paths);
}
