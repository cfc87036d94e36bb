#pragma once
/// Sound: short effects and one background music track, over the audio device of the installed
/// back end (engine/Backend.h), or silence when there is none. Paths are package paths.
#include <memory>
#include <string>

namespace engine {

/// What an audio back end must provide; the engine has a silent one, engine/sdl/ the SDL_mixer one.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
    /// Decodes the effect now, so that its first play does not have to.
    virtual void preloadEffect(const std::string& fullPath) { (void)fullPath; }
};

class Audio {
public:
    static Audio* getInstance();
    /// Replaces the back end (tests install a recording one). Null restores the default choice.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend();

    void playBackgroundMusic(const std::string& path, bool loop);
    /// Stops the music; `releaseData` also frees the decoded track.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float v);
    float getEffectsVolume() const { return effectsVolume_; }
    /// Plays an effect once (or looping); effects are decoded once per path and cached.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f, float pan = 0.f, float gain = 1.f);
    /// Decodes the effect `path` now (a short effect takes a few tenths of a millisecond, too much
    /// for the frame of the touch that first plays it).
    void preloadEffect(const std::string& path);

private:
    Audio() = default;
    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace engine
