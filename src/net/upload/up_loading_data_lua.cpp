// UpLoadingData as scripts see it: a record made with New(name, time, token, bytes, callBack).
#include "engine/lua/bind.h"
#include "net/upload/up_loading_data.h"

namespace {

const engine::lua::Registration<UpLoadingData> upLoadingData("UpLoadingData", [](engine::lua::ClassBuilder<UpLoadingData>& cls) {
  cls.Constructor<std::string, std::int32_t, std::string, std::vector<std::uint8_t>, std::function<void(std::string)>>()
      .Property("ClipName", &UpLoadingData::ClipName)
      .Property("time", &UpLoadingData::time)
      .Property("token", &UpLoadingData::token)
      .Property("Bytes", &UpLoadingData::Bytes);
});

}  // namespace
