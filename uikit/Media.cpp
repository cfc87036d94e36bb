#include "uikit/Media.h"

#include "engine/Runtime.h"

engine::Texture2D* Media::getImgText(const std::string& path) {
    return engine::Runtime::getInstance()->getTextureCache()->addImage(path);
}
