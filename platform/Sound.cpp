/*
 * Turns short sound names into package paths and plays them through the engine under one on/off
 * switch. The switch and the remembered music path are reached through two pointers, so effects,
 * music and the toggles follow whichever storage keepSwitchIn last named. Music starts and stops
 * pass through the two replaceable hooks, while effects and volumes go straight to the engine.
 */
#include "platform/Sound.h"

#include "engine/Audio.h"
#include "engine/Files.h"

bool defaultNPlayBgCB(const std::string& path, bool loop) {
    engine::Audio::getInstance()->playBackgroundMusic(path, loop);
    return true;
}

bool defaultNStopBgCB() {
    engine::Audio::getInstance()->stopBackgroundMusic(false);
    return true;
}

NAudioPlayCallback NAudioPlayAction = defaultNPlayBgCB;
NAudioStopCallback NAudioStopAction = defaultNStopBgCB;

namespace {
std::string soundPath(const std::string& name) { return "sounds/" + name + ".mp3"; }

struct Switch {
    bool on = true;
    std::string music;
};
Switch g_own;
// Both pointers start at g_own, so a call made before keepSwitchIn still has a valid switch and
// path to use.
bool* g_on = &g_own.on;
std::string* g_music = &g_own.music;

bool& soundOn() { return *g_on; }
std::string& backgroundMusic() { return *g_music; }
void startMusic(const std::string& path) {
    // Calling an empty std::function throws, so a hook set to null means no music instead of an
    // exception.
    if (NAudioPlayAction) NAudioPlayAction(path, true);
}
void stopMusic() {
    if (NAudioStopAction) NAudioStopAction();
}
// Whether the package has the sound file; a missing one is said once in the log.
bool present(const std::string& path) {
    engine::Files* files = engine::Files::getInstance();
    if (files->isFileExist(path)) return true;
    files->reportMissing("sound", path);
    return false;
}
}  // namespace

// Keeps only the addresses, so both arguments must outlive every later use of Sound. The values
// held until now are not copied across.
void Sound::keepSwitchIn(bool& on, std::string& music) {
    g_on = &on;
    g_music = &music;
}

void Sound::setVolume(float v) {
    engine::Audio* audio = engine::Audio::getInstance();
    audio->setEffectsVolume(v);
    audio->setBackgroundMusicVolume(v);
}

void Sound::play(const std::string& name) {
    if (!soundOn()) return;
    const std::string path = soundPath(name);
    if (!present(path)) return;
    engine::Audio::getInstance()->playEffect(path, false, 1.f, 0.f, 1.f);
}

void Sound::preload(const std::string& name) {
    const std::string path = soundPath(name);
    if (present(path)) engine::Audio::getInstance()->preloadEffect(path);
}

void Sound::playBackground(const std::string& name) {
    const std::string path = soundPath(name);
    // Remembered even while sound is off, so switching sound on starts the right track.
    backgroundMusic() = path;
    if (!soundOn() || !present(path)) return;
    startMusic(path);
}

void Sound::on() {
    if (soundOn()) startMusic(backgroundMusic());
}

void Sound::off() { stopMusic(); }

void Sound::setOn() {
    // The switch has to be set first, because on() starts nothing while it is still off.
    soundOn() = true;
    on();
}

void Sound::setOff() {
    // The remembered path stays in place, which is how a later setOn() finds the track to restart.
    soundOn() = false;
    stopMusic();
}

void Sound::toogle() {
    if (soundOn())
        setOff();
    else
        setOn();
}

std::string Sound::getPrefix() { return soundOn() ? "_on" : "_off"; }

AudioBgHelper* AudioBgHelper::getInstance() {
    // Allocated once and never deleted, so the pointer stays valid even during static destruction
    // at exit.
    static AudioBgHelper* instance = new AudioBgHelper();
    return instance;
}

void AudioBgHelper::PlayBackgroundMusic(const std::string&, bool) {}

void AudioBgHelper::StopBackgroundMusic() {}
