// The data records and PKG as scripts see them.
#include "engine/lua/bind.h"
#include "resources/records/data_record.h"
#include "resources/records/pkg.h"

namespace {

// Binds the same two read-only fields for each of the data record classes, which differ only in
// their type and name; PKG is bound separately with writable fields. Scripts get the whole of
// `datas`, not cut to `num`, so applying the count is left to them.
template <class T>
void DataFields(engine::lua::ClassBuilder<T>& cls) {
  cls.Property("datas", [](const T& a) {
       auto bytes = a.datas();
       // The explicit length keeps zero bytes inside the data, and the string is a copy that no
       // longer depends on the record.
       return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
     })
      .Property("num", [](const T& a) { return a.num(); });
}

const engine::lua::Registration<USMAsset, engine::Object> usm("USMAsset", DataFields<USMAsset>);
const engine::lua::Registration<BinaryAsset, engine::Object> binary("BinaryAsset", DataFields<BinaryAsset>);
const engine::lua::Registration<ACBAsset, engine::Object> acb("ACBAsset", DataFields<ACBAsset>);
const engine::lua::Registration<ACFAsset, engine::Object> acf("ACFAsset", DataFields<ACFAsset>);
const engine::lua::Registration<AWBAsset, engine::Object> awb("AWBAsset", DataFields<AWBAsset>);

const engine::lua::Registration<PKG> pkg("PKG", [](engine::lua::ClassBuilder<PKG>& cls) {
  // The numbers must follow the order of BuildType, because `type` is cast straight between int
  // and enum: Android is 2 on both sides.
  cls.Constructor<>()
      .Enum("BuildType", {{"StandaloneWindows", 0}, {"StandaloneLinux", 1}, {"Android", 2}, {"iOS", 3}})
      .Property("type", [](const PKG& p) { return static_cast<int>(p.type); },
                [](PKG& p, int type) { p.type = static_cast<BuildType>(type); })
      .Property("name", &PKG::name)
      .Property("TDID", &PKG::TDID)
      .Property("host", &PKG::host)
      .Property("channel", &PKG::channel);
});

}  // namespace
