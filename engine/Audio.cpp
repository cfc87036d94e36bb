#include "engine/Audio.h"

#include <algorithm>

#include "engine/Backend.h"
#include "engine/Files.h"

namespace engine {

namespace {

// What plays when there is no audio device: nothing, but it remembers whether music "plays"
// so the game's state stays the same with or without sound.
class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override { playing_ = true; }
    void stopMusic() override { playing_ = false; }
    bool isMusicPlaying() const override { return playing_; }
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }

private:
    bool playing_ = false;
};

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

Audio* Audio::getInstance() {
    static Audio* instance = new Audio();  // lives for the process, like the device it holds
    return instance;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

AudioBackend* Audio::getBackend() {
    if (!backend_) {
        if (Backend* platform = Backend::get()) backend_ = platform->openAudio();
        if (!backend_) backend_ = std::make_unique<SilentAudio>();
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
    return backend_.get();
}

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
    if (path.empty()) return;
    getBackend()->playMusic(Files::getInstance()->fullPathForFilename(path), loop);
}

void Audio::stopBackgroundMusic(bool releaseData) {
    (void)releaseData;  // the back end keeps at most one decoded track anyway
    getBackend()->stopMusic();
}

bool Audio::isBackgroundMusicPlaying() { return getBackend()->isMusicPlaying(); }

void Audio::setBackgroundMusicVolume(float v) {
    musicVolume_ = clamp01(v);
    getBackend()->setMusicVolume(musicVolume_);
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = clamp01(v);
    getBackend()->setEffectsVolume(effectsVolume_);
}

unsigned Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (path.empty()) return 0;
    return getBackend()->playEffect(Files::getInstance()->fullPathForFilename(path), loop, pitch, pan, gain);
}

void Audio::preloadEffect(const std::string& path) {
    if (!path.empty()) getBackend()->preloadEffect(Files::getInstance()->fullPathForFilename(path));
}

}  // namespace engine
