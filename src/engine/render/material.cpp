/*
 * Looks up a material's named properties, kept in one map per type, so a name can hold a float, a
 * colour and a texture at once. Getters search without inserting, so reading an unset name does
 * not create it.
 */
#include "engine/render/material.h"

namespace engine {

Material* Material::Create(const std::string& shaderName) {
  Material* m = RuntimeAssets().Create<Material>(shaderName);
  m->SetName(shaderName);
  return m;
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::clear() : it->second;
}

Texture2D* Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

// A texture set to null still counts, as its entry remains.
bool Material::HasProperty(const std::string& name) const {
  return floats_.contains(name) || colors_.contains(name) || textures_.contains(name);
}

}  // namespace engine
