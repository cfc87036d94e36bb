#pragma once
/// The stack of render-texture targets: between RenderTexture::begin and end, Node::visit()
/// draws into the top one.
namespace engine {
class Renderer;
namespace sdl {

void pushRenderTarget(Renderer* target);
void popRenderTarget(Renderer* target);
/// The innermost open target, or null outside begin/end.
Renderer* currentRenderTarget();

}  // namespace sdl
}  // namespace engine
