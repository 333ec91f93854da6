// engine.SpriteRenderer as scripts see it; its saved fields are its properties.
#include "engine/lua/bind.h"
#include "engine/render/sprite_renderer.h"

namespace engine::lua {
namespace {

const Registration<SpriteRenderer, Behaviour> spriteRenderer("engine.SpriteRenderer");

}  // namespace
}  // namespace engine::lua
