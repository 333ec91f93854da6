#pragma once
// What a renderer draws a mesh with: a shader by name and the shader's named properties (floats,
// colours, textures). The host keeps them for the renderer; nothing here compiles a shader.
//
//   engine::Material* m = engine::Material::Create("UI/Default");
//   m->SetColor("_Color", {1, 0, 0, 1});
#include <map>
#include <string>

#include "engine/asset/asset.h"
#include "engine/asset/texture2d.h"
#include "engine/math/color.h"
#include "engine/object/ref.h"

namespace engine {

class Material final : public Asset {
 public:
  explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}
  // A new material owned by the runtime store.
  static Material* Create(const std::string& shaderName);

  const std::string& shaderName() const { return shaderName_; }

  // Each getter answers the type's empty value (0, clear, null) for a property never set.
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetColor(const std::string& name, Color value) { colors_[name] = value; }
  Color GetColor(const std::string& name) const;
  void SetTexture(const std::string& name, Texture2D* texture) { textures_[name] = texture; }
  Texture2D* GetTexture(const std::string& name) const;
  // Whether a property of any kind has that name.
  bool HasProperty(const std::string& name) const;

  // The conventional "_Color" and "_MainTex" properties.
  Color color() const { return GetColor("_Color"); }
  void SetMainColor(Color value) { SetColor("_Color", value); }
  Texture2D* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Texture2D* texture) { SetTexture("_MainTex", texture); }

 private:
  std::string shaderName_;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Ref<Texture2D>> textures_;
};

}  // namespace engine
