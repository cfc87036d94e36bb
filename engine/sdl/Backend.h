#pragma once
/// The SDL back end of the engine: images through SDL_image, fonts through SDL_ttf, render
/// textures on SDL's software renderer, sound through SDL_mixer. Programs install it once at
/// start-up, before the first texture, label or sound.
namespace engine {
namespace sdl {

/// Makes the SDL back end the engine's (engine::Backend::install); calling it again is harmless.
void install();

}  // namespace sdl
}  // namespace engine
