#pragma once
/// The SDL back end of the engine: images through SDL_image, fonts through SDL_ttf, render
/// textures on SDL's software renderer, sound through SDL_mixer, and the application package
/// read through SDL's file access where it is not a folder (engine/sdl/PackageFiles.h). Programs
/// install it once at start-up, before the first file, texture, label or sound.
namespace engine {
namespace sdl {

/// Makes the SDL back end the engine's (engine::Backend::install) and SDL's file access its
/// package source (engine::Files::setPackageSource); calling it again is harmless.
void install();

}  // namespace sdl
}  // namespace engine
