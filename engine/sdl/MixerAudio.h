#pragma once
/// The SDL_mixer audio back end: effects decoded once per path, one streamed music track.
#include <memory>

#include "engine/Audio.h"

namespace engine {
namespace sdl {

/// Opens the audio device; null (after one log line saying why) when there is none.
std::unique_ptr<AudioBackend> createMixerAudio();

}  // namespace sdl
}  // namespace engine
