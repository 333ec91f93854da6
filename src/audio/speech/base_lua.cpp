// Vell.BaiduAip.Speech.Base and TokenFetchStatus as scripts see them. The endpoints are static
// settings; the keys and the token are readable, never printed by the host.
#include "audio/speech/base.h"
#include "core/singleton/coroutine.h"
#include "engine/lua/bind.h"

namespace {

using Vell::BaiduAip::Speech::Base;
using Vell::BaiduAip::Speech::TokenFetchStatus;

struct TokenFetchStatusClass {};
auto status = [](TokenFetchStatus s) { return [s] { return static_cast<std::int32_t>(s); }; };

const engine::lua::Registration<TokenFetchStatusClass> tokenFetchStatus(
    "Vell.BaiduAip.Speech.TokenFetchStatus", [](engine::lua::ClassBuilder<TokenFetchStatusClass>& cls) {
      cls.StaticProperty("NotFetched", status(TokenFetchStatus::NotFetched))
          .StaticProperty("Fetching", status(TokenFetchStatus::Fetching))
          .StaticProperty("Success", status(TokenFetchStatus::Success))
          .StaticProperty("Failed", status(TokenFetchStatus::Failed));
    });

template <std::string* Setting>
void Bind(engine::lua::ClassBuilder<Base>& cls, const std::string& name) {
  cls.StaticProperty(name, [] { return *Setting; }, [](std::string value) { *Setting = std::move(value); });
}

const engine::lua::Registration<Base> base("Vell.BaiduAip.Speech.Base", [](engine::lua::ClassBuilder<Base>& cls) {
  Bind<&Base::TokenUrl>(cls, "TokenUrl");
  Bind<&Base::UrlAsr>(cls, "UrlAsr");
  Bind<&Base::UrlTts>(cls, "UrlTts");
  cls.Constructor<std::string, std::string>()
      .Property("APIKey", [](const Base& b) { return b.APIKey(); })
      .Property("SecretKey", [](const Base& b) { return b.SecretKey(); })
      .Property("Token", [](const Base& b) { return b.Token(); })
      // Scripts start it on the process's routine runner.
      .Method("GetAccessToken", [](Base& b) { COROUTINE::Active(b.GetAccessToken()); });
});

}  // namespace
