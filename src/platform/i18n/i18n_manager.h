#pragma once
// Pictures that carry text, one copy per language: a language-neutral path is looked up under
// the current language's folder, with no fallback to another language.
#include <string>

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class I18nManager {
 public:
  static inline std::string curLanguage = "multi_language";

  // "Textures/Txt/{curLanguage}/{path}".
  static std::string LocalisedPath(const std::string& path);
  static engine::Sprite* GetSprite(const std::string& path);
  static engine::Texture2D* GetTexture(const std::string& path);
};
