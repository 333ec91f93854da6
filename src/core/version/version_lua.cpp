// Version, the comparison results and Quill.Version's integer form as scripts see them
// (GameUtility, with the comparisons, is bound with the hot update's operations).
#include <memory>
#include <new>

#include "core/version/compare_value.h"
#include "core/version/version.h"
#include "core/version/version_integer.h"
#include "engine/lua/bind.h"

namespace {

// A script's view of Version.Series: the version's own four numbers, so that writing through the
// view changes the version. It keeps the numbers alive on its own, whatever becomes of the
// version's userdata.
struct SeriesView {
  std::shared_ptr<Version::SeriesArray> series;
};

}  // namespace

namespace engine::lua {

// The view is a userdata that indexes 1 to 4, takes integers of 32 bits and has length 4. Its
// metamethods touch only the array and raise errors with no native object alive.
template <>
struct Stack<SeriesView> {
  static constexpr const char* kMetatable = "Version.Series";
  static std::string Name() { return "{integer} (the version's own)"; }
  static void Push(lua_State* L, const SeriesView& view) {
    void* memory = lua_newuserdata(L, sizeof(SeriesView));
    new (memory) SeriesView(view);
    if (luaL_newmetatable(L, kMetatable)) {
      luaL_Reg functions[] = {{"__index", Index}, {"__newindex", NewIndex}, {"__len", Length},
                              {"__gc", Collect}, {"__tostring", Text}, {nullptr, nullptr}};
      luaL_setfuncs(L, functions, 0);
    }
    lua_setmetatable(L, -2);
  }

 private:
  static Version::SeriesArray& Array(lua_State* L) {
    return *static_cast<SeriesView*>(luaL_checkudata(L, 1, kMetatable))->series;
  }
  // 0 for a key that is not a position of the array.
  static lua_Integer Position(lua_State* L) {
    int ok = 0;
    lua_Integer k = lua_tointegerx(L, 2, &ok);
    return ok && k >= 1 && k <= 4 ? k : 0;
  }
  static int Index(lua_State* L) {
    Version::SeriesArray& array = Array(L);
    lua_Integer k = Position(L);
    if (k == 0) {
      lua_pushnil(L);
    } else {
      lua_pushinteger(L, array[static_cast<std::size_t>(k - 1)]);
    }
    return 1;
  }
  static int NewIndex(lua_State* L) {
    Version::SeriesArray& array = Array(L);
    lua_Integer k = Position(L);
    if (k == 0) return luaL_error(L, "Version.Series has the positions 1 to 4 only");
    int ok = 0;
    lua_Integer value = lua_tointegerx(L, 3, &ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX) return luaL_error(L, "Version.Series holds 32-bit integers");
    array[static_cast<std::size_t>(k - 1)] = static_cast<std::int32_t>(value);
    return 0;
  }
  static int Length(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(Array(L).size()));
    return 1;
  }
  static int Collect(lua_State* L) {
    static_cast<SeriesView*>(luaL_checkudata(L, 1, kMetatable))->~SeriesView();
    return 0;
  }
  static int Text(lua_State* L) {
    const Version::SeriesArray& a = Array(L);
    lua_pushfstring(L, "{%d, %d, %d, %d}", a[0], a[1], a[2], a[3]);
    return 1;
  }
};

}  // namespace engine::lua

namespace {

template <class E>
std::vector<std::pair<std::string, lua_Integer>> CompareValues() {
  return {{"equal", static_cast<lua_Integer>(E::equal)}, {"greater", static_cast<lua_Integer>(E::greater)},
          {"less", static_cast<lua_Integer>(E::less)}};
}

struct CompareValueClass {};
struct ResultOfCompareClass {};

const engine::lua::Registration<Version> version("Version", [](engine::lua::ClassBuilder<Version>& cls) {
  cls.Static("New", [](std::string text) { return Version(text); })
      .Static("New", [](std::vector<std::int32_t> series) { return Version(std::span<const std::int32_t>(series)); })
      .Static("New", [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) { return Version(a, b, c, d); })
      .Property("Series", [](const Version& v) { return SeriesView{v.SharedSeries()}; })
      .Property("Name", &Version::Name)
      .Method("ToString", &Version::ToString)
      .Method("Same", [](const Version& self, std::optional<Version> other) { return self.Same(other ? &*other : nullptr); })
      .Method("Larger", &Version::Larger);
});

const engine::lua::Registration<CompareValueClass> compareValue("CompareValue", [](engine::lua::ClassBuilder<CompareValueClass>& cls) {
  for (const auto& [name, value] : CompareValues<CompareValue>()) cls.StaticProperty(name, [value = value] { return value; });
});

const engine::lua::Registration<ResultOfCompareClass> resultOfCompare("ResultOfCompare", [](engine::lua::ClassBuilder<ResultOfCompareClass>& cls) {
  for (const auto& [name, value] : CompareValues<ResultOfCompare>()) cls.StaticProperty(name, [value = value] { return value; });
});

const engine::lua::Registration<Quill::VersionInteger> versionInteger("Quill.Version", [](engine::lua::ClassBuilder<Quill::VersionInteger>& cls) {
  cls.Static("ToInt", [](std::optional<std::string> version) {
    return Quill::VersionInteger::ToInt(version ? std::optional<std::string_view>(*version) : std::nullopt);
  });
});

}  // namespace
