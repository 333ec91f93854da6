// I18nManager and I18nHelper as scripts see them (the helper's text is its saved field).
#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"
#include "engine/lua/bind.h"
#include "platform/i18n/i18n_helper.h"
#include "platform/i18n/i18n_manager.h"

namespace {

using M = I18nManager;

const engine::lua::Registration<M> i18nManager("I18nManager", [](engine::lua::ClassBuilder<M>& cls) {
  cls.StaticProperty("curLanguage", [] { return M::curLanguage; }, [](std::string language) { M::curLanguage = std::move(language); })
      .Static("GetSprite", &M::GetSprite)
      .Static("GetTexture", &M::GetTexture);
});

const engine::lua::Registration<I18nHelper, engine::Behaviour> i18nHelper("I18nHelper");

}  // namespace
