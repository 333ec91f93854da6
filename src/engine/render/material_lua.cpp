// engine.Material as scripts see it.
#include "engine/lua/bind.h"
#include "engine/render/material.h"

namespace engine::lua {
namespace {

// `color` and `mainTexture` write to the same maps as SetColor and SetTexture, so a script that
// sets `color` reads it back with GetColor("_Color"). `shaderName` has no setter because the name
// is given once, when the material is made.
const Registration<Material, Object> material("engine.Material", [](ClassBuilder<Material>& cls) {
  cls.Static("New", &Material::Create)
      .Property("shaderName", [](const Material& m) { return m.shaderName(); })
      .Property("color", &Material::color, &Material::SetMainColor)
      .Property("mainTexture", &Material::mainTexture, [](Material& m, Texture2D* t) { m.SetMainTexture(t); })
      .Method("SetFloat", &Material::SetFloat)
      .Method("GetFloat", &Material::GetFloat)
      .Method("SetColor", &Material::SetColor)
      .Method("GetColor", &Material::GetColor)
      .Method("SetTexture", [](Material& m, const std::string& name, Texture2D* t) { m.SetTexture(name, t); })
      .Method("GetTexture", &Material::GetTexture)
      .Method("HasProperty", &Material::HasProperty);
});

}  // namespace
}  // namespace engine::lua
