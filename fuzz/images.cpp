// Image files of any content through the texture cache and the software renderer: the input is
// a byte that picks the file's extension and how it is drawn, then the file's bytes. The file is
// loaded as the game loads its art (the texture cache of a package path), and whatever loads is
// drawn offscreen as a sprite at several sizes, turned, mirrored and tinted (the renderer makes
// shrunk and tinted copies of its images for those), twice, so the copies are made and reused.
// The oracle is the sanitizers plus: a texture that loads has a positive size no larger than the
// art may be, and the cache hands out the same texture for the same path.
#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::setUp(), true);
    (void)ready;
    static std::unique_ptr<engine::sdl::OffscreenRenderer> renderer = engine::sdl::OffscreenRenderer::create(256, 256);
    if (size < 1) return 0;
    const uint8_t how = data[0];
    static const char* const extensions[] = {".png", ".jpg", ".bmp", ".gif"};
    const std::string name = std::string("picture") + extensions[how % 4];
    std::ofstream(fuzz::scratchDir() + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    engine::Runtime* rt = engine::Runtime::getInstance();
    engine::TextureCache* cache = rt->getTextureCache();
    cache->removeAllTextures();
    engine::Texture2D* texture = cache->addImage(name);
    if (texture) {
        FUZZ_CHECK(cache->addImage(name) == texture, "the cache hands out the same texture");
        const engine::Size s = texture->getContentSize();
        FUZZ_CHECK(s.width > 0 && s.height > 0, "a loaded texture has pixels");
        FUZZ_CHECK(s.width <= 2048 && s.height <= 2048, "no image is larger than the art may be");
        engine::Scene* scene = engine::Scene::create();
        static const float scales[] = {1.f, 0.37f, 0.05f, 2.5f};
        for (int k = 0; k < 4; ++k) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            if (!sprite) continue;
            sprite->setPosition(64.f + 128.f * (k % 2), 64.f + 128.f * (k / 2));
            sprite->setScale(scales[(how >> 2) % 4] * (k + 1) / 2.f);
            if (how & 0x10) sprite->setRotation(90.f * k);
            if (how & 0x20) sprite->setRotationX(180.f);
            if (how & 0x40) sprite->setColor(engine::Color3B(200, 40, 90));
            if (how & 0x80) sprite->setOpacity(128);
            scene->addChild(sprite);
        }
        renderer->renderScene(scene);
        renderer->renderScene(scene);
    }
    cache->removeAllTextures();
    engine::AutoreleasePool::drain();
    return 0;
}
