#include "engine/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {
namespace sdl {

namespace {

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// A sound file read through the engine's files (so from wherever the package is) and handed to
// the mixer from memory; `bytes` must stay alive as long as the mixer reads from it. Null (with
// the reason in `why`) when there is no such file.
SDL_RWops* openSound(const std::string& fullPath, std::vector<uint8_t>& bytes, std::string& why) {
    bytes = Files::getInstance()->getDataFromFile(fullPath, Files::kMaxSoundBytes);
    if (bytes.empty()) {
        why = "no such file, or it cannot be read";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)));
    if (!rw) why = SDL_GetError();
    return rw;
}

// The longest sound effect decoded (the package's are under two seconds).
constexpr double kMaxEffectSeconds = 30.0;

// The length of the sound in `bytes` as its decoder reports it without decoding it (from its
// header or frames), or 0 when it cannot tell.
double durationOf(const std::vector<uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)));
    Mix_Music* probe = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    const double seconds = probe ? Mix_MusicDuration(probe) : 0.0;
    if (probe) Mix_FreeMusic(probe);
    return seconds;
}

class MixerAudio : public AudioBackend {
public:
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);  // before the bytes it streams from go
        for (auto& [path, chunk] : effects_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& fullPath, bool loop) override {
        if (fullPath != musicPath_ || !music_) {
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            music_ = nullptr;
            musicPath_ = fullPath;
            std::string why;
            // The track is streamed from its bytes while it plays: they live as long as it does.
            if (SDL_RWops* rw = openSound(fullPath, musicBytes_, why)) {
                music_ = Mix_LoadMUS_RW(rw, 1);
                if (!music_) why = Mix_GetError();
            }
            if (!music_) {
                musicBytes_.clear();
                log("audio: cannot load music %s (%s)", fullPath.c_str(), why.c_str());
                return;
            }
        }
        Mix_VolumeMusic(mixVolume(musicVolume_));
        Mix_PlayMusic(music_, loop ? -1 : 1);
    }

    void stopMusic() override { Mix_HaltMusic(); }
    bool isMusicPlaying() const override { return Mix_PlayingMusic() != 0; }

    void setMusicVolume(float v) override {
        musicVolume_ = v;
        Mix_VolumeMusic(mixVolume(v));
    }

    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        Mix_Volume(-1, mixVolume(v));
    }

    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
        (void)pitch;  // the mixer plays at the recorded pitch
        Mix_Chunk* chunk = effect(fullPath);
        if (!chunk) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return 0;  // every channel busy: the effect is dropped
        Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
        float p = std::clamp(pan, -1.f, 1.f);
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p))),
                       static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p))));
        return static_cast<unsigned>(channel) + 1;
    }

    void preloadEffect(const std::string& fullPath) override { effect(fullPath); }

private:
    Mix_Chunk* effect(const std::string& fullPath) {
        auto it = effects_.find(fullPath);
        if (it != effects_.end()) return it->second;
        std::vector<uint8_t> bytes;  // decoded whole by the mixer: not needed afterwards
        std::string why;
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* rw = openSound(fullPath, bytes, why)) {
            // An effect is decoded whole into memory: its length is asked of the file first (an
            // hour of sound as a click was 1.27 GB). The music is streamed instead.
            const double seconds = durationOf(bytes);
            if (seconds > kMaxEffectSeconds) {
                why = "it lasts " + std::to_string(static_cast<long>(seconds)) + " s, more than the " +
                      std::to_string(static_cast<int>(kMaxEffectSeconds)) + " s an effect may";
                SDL_RWclose(rw);
            } else {
                chunk = Mix_LoadWAV_RW(rw, 1);
                if (!chunk) why = Mix_GetError();
            }
        }
        if (!chunk) log("audio: cannot load effect %s (%s)", fullPath.c_str(), why.c_str());
        effects_.emplace(fullPath, chunk);  // a failed load is remembered too: it is not retried
        return chunk;
    }

    Mix_Music* music_ = nullptr;
    std::vector<uint8_t> musicBytes_;  // what music_ streams from
    std::string musicPath_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    std::map<std::string, Mix_Chunk*> effects_;
};

}  // namespace

std::unique_ptr<AudioBackend> createMixerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no audio device (%s); sound is off", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::make_unique<MixerAudio>();
}

}  // namespace sdl
}  // namespace engine
