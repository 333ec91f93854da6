/*
 * Builds a per-language path and loads a picture from it.
 */
#include "platform/i18n/i18n_manager.h"

#include <fmt/format.h>

#include "resources/loader/resource_manager.h"

// The language is read at each call, so changing it affects later lookups only.
std::string I18nManager::LocalisedPath(const std::string& path) {
  return fmt::format("Textures/Txt/{0}/{1}", curLanguage, path);
}

engine::Sprite* I18nManager::GetSprite(const std::string& path) {
  return Quill::ResourceManager::LoadSprite(LocalisedPath(path));
}

engine::Texture2D* I18nManager::GetTexture(const std::string& path) {
  return Quill::ResourceManager::LoadTexture(LocalisedPath(path));
}
