/*
 * Fills the settings component from the package's streaming assets: the app ID when Initialize
 * runs, the two pictures when GetLogo or GetLoginBG is called. Each read delivers its bytes to a
 * callback, which holds the component through a Ref and writes only if that Ref still yields one.
 * ParseAppID decides what the ID text is worth, and Transfer hands the fields to the engine by
 * name.
 */
#include "core/settings/builder_helper.h"

#include <fmt/format.h>

#include <charconv>

#include "core/package/package_picture.h"
#include "core/package/streaming_assets.h"
#include "engine/asset/sprite.h"
#include "engine/app/application.h"
#include "engine/object/fields.h"
#include "engine/log/log.h"

namespace {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(blanks);
  // Blank text must leave here, because substr throws std::out_of_range when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

int BuilderHelper::ParseAppID(std::string_view text, int current) {
  std::string_view number = Trim(text);
  // A missing file gives no bytes: nothing to decode, nothing to report.
  if (number.empty()) return current;
  // std::from_chars accepts a minus sign but no plus, so "+7" has to lose its sign to read as 7.
  if (number.front() == '+') number.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Both tests are needed: "12a" parses as 12 without an error but stops before the end, while a
  // number too large for int sets the error.
  if (error != std::errc() || end != number.data() + number.size()) {
    engine::Debug::LogError("Get AppID Error");
    engine::Debug::LogWarning(fmt::format("appID.txt: '{}' is not a whole number; appID stays {}", number, current));
    return current;
  }
  // A 0 keeps the current ID without a log line.
  return value != 0 ? value : current;
}

void BuilderHelper::Initialize() {
  engine::Ref<BuilderHelper> self(this);
  STREAMINGASSETS::Get(engine::Application::streamingAssetsPath() + "/appID.txt", [self](Bytes bytes) {
    if (BuilderHelper* settings = self.get())
      settings->appID = ParseAppID(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                   settings->appID);
  });
}

namespace {

// Reads a package picture into one of the settings' sprite fields, then calls back.
void LoadPicture(BuilderHelper* settings, const char* file, int width, int height,
                 engine::Ref<engine::Sprite> BuilderHelper::*field, std::function<void()> callback) {
  engine::Ref<BuilderHelper> self(settings);
  STREAMINGASSETS::Get(engine::Application::streamingAssetsPath() + "/" + file,
                       [self, width, height, field, callback = std::move(callback)](Bytes bytes) {
                         // The member pointer selects which sprite to replace, so both pictures
                         // share this path.
                         if (BuilderHelper* s = self.get()) s->*field = Quill::PackagePicture(bytes, width, height);
                         // Runs even when the component is gone, so a caller waiting for the load
                         // still continues. Calling an empty std::function would throw, hence the
                         // test.
                         if (callback) callback();
                       });
}

}  // namespace

void BuilderHelper::GetLogo(std::function<void()> callback) {
  LoadPicture(this, "logo.png", 1024, 512, &BuilderHelper::logoSprite, std::move(callback));
}

void BuilderHelper::GetLoginBG(std::function<void()> callback) {
  LoadPicture(this, "loginbg.png", 1024, 576, &BuilderHelper::loginBGSprite, std::move(callback));
}

// The names are separate strings, so renaming a member does not rename its field. OnInited is not
// transferred.
void BuilderHelper::Transfer(engine::Fields& f) {
  f.Field("logoSprite", logoSprite);
  f.Field("supportLoginBGSprite", supportLoginBGSprite);
  f.Field("loginBGSprite", loginBGSprite);
  f.Field("Index", Index);
  f.Field("appID", appID);
  f.Field("openDebug", openDebug);
  f.Field("openLog", openLog);
  f.Field("SkipBattle", SkipBattle);
  f.Field("skipPrelude", skipPrelude);
  f.Field("skipGuider", skipGuider);
  f.Field("InvalidSDK", InvalidSDK);
  f.Field("version", version);
  f.Field("isLoginSDKShare", isLoginSDKShare);
  f.Field("sharePlatforms", sharePlatforms);
  f.Field("EditorLoadBundle", EditorLoadBundle);
  f.Field("ABHeadInfo", ABHeadInfo);
  f.Field("strKeyPrefix", strKeyPrefix);
  f.Field("rgbIV", rgbIV);
}
