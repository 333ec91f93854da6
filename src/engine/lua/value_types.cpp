/*
 * Implements vectors, quaternions, colours and rectangles as plain Lua tables whose behaviour
 * comes from metatables built by an embedded Lua chunk. `OpenValueTypes` runs that chunk once per
 * state and keeps the two tables it returns in the registry: one maps type names to metatables,
 * the other to their getters, methods and statics. `PushValueMetatable` reads the first and
 * `DescribeValueTypes` reads both, so they depend on `OpenValueTypes` having succeeded. Quaternion
 * work that the chunk does not do itself goes through the small native functions, which convert
 * arguments and results with `Stack<T>`.
 */
#include "engine/lua/value_types.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine::lua {
namespace {

// Only the address matters: it is the registry key of the metatable map. An address cannot collide
// with the string keys or integer references of other registry users.
char kValueMetatables;
// Registry key of the second table, where "engine.Vector3", for example, leads to its `getters`,
// `methods` and `statics`.
char kValueDocs;

// Operators and members in Lua itself: they raise their own errors with no native frame in
// between. Rotations use the engine's own quaternion code through `native`.
constexpr const char* kPrelude = R"lua(
local engine, native = ...
local sqrt, abs, fmt, setmetatable, type, rawget = math.sqrt, math.abs, string.format, setmetatable, type, rawget
local metas, docs = {}, {}

local function valueclass(name, getters, methods, statics)
  local mt = {}
  mt.__index = function(v, k)
    local g = getters[k]
    if g then return g(v) end
    return methods[k]
  end
  metas["engine." .. name] = mt
  local cls = statics or {}
  docs["engine." .. name] = {getters = getters, methods = methods, statics = cls}
  engine[name] = setmetatable(cls, {__index = function(_, k)
    local constants = rawget(cls, "constants")
    local make = constants and constants[k]
    if make then return make() end
  end, __call = function(_, ...)
    -- engine.Vector3(1, 2, 3) is engine.Vector3.New(1, 2, 3).
    return rawget(cls, "New")(...)
  end})
  return mt, cls
end

local V2, V3, V4, Q, C, R
local v2mt, v3mt, v4mt, qmt, cmt, rmt

local function num(x) return x or 0 end
V2 = function(x, y) return setmetatable({x = x, y = y}, v2mt) end
V3 = function(x, y, z) return setmetatable({x = x, y = y, z = z}, v3mt) end
V4 = function(x, y, z, w) return setmetatable({x = x, y = y, z = z, w = w}, v4mt) end
Q = function(x, y, z, w) return setmetatable({x = x, y = y, z = z, w = w}, qmt) end
C = function(r, g, b, a) return setmetatable({r = r, g = g, b = b, a = a}, cmt) end
R = function(x, y, w, h) return setmetatable({x = x, y = y, width = w, height = h}, rmt) end

local function scaled(make, keys)
  return function(a, b)
    if type(a) == "number" then a, b = b, a end
    local out = {}
    for i, k in ipairs(keys) do out[i] = type(b) == "number" and a[k] * b or a[k] * b[k] end
    return make(table.unpack(out, 1, #keys))
  end
end

local function arith(make, keys, mt)
  mt.__add = function(a, b) local o = {} for i, k in ipairs(keys) do o[i] = a[k] + b[k] end return make(table.unpack(o, 1, #keys)) end
  mt.__sub = function(a, b) local o = {} for i, k in ipairs(keys) do o[i] = a[k] - b[k] end return make(table.unpack(o, 1, #keys)) end
  mt.__unm = function(a) local o = {} for i, k in ipairs(keys) do o[i] = -a[k] end return make(table.unpack(o, 1, #keys)) end
  mt.__div = function(a, s) local o = {} for i, k in ipairs(keys) do o[i] = a[k] / s end return make(table.unpack(o, 1, #keys)) end
  mt.__mul = scaled(make, keys)
  mt.__eq = function(a, b) for _, k in ipairs(keys) do if a[k] ~= b[k] then return false end end return true end
end

local function vectorgetters(keys, make)
  local g = {}
  g.sqrMagnitude = function(v) local s = 0 for _, k in ipairs(keys) do s = s + v[k] * v[k] end return s end
  g.magnitude = function(v) return sqrt(g.sqrMagnitude(v)) end
  g.normalized = function(v)
    local m = g.magnitude(v)
    if m <= 1e-5 then return make(0, 0, 0, 0) end
    local o = {} for i, k in ipairs(keys) do o[i] = v[k] / m end
    return make(table.unpack(o, 1, #keys))
  end
  return g
end

local function vectorstatics(make, keys, g)
  local s = {}
  s.New = function(...) local a = {...} for i = 1, #keys do a[i] = num(a[i]) end return make(table.unpack(a, 1, #keys)) end
  s.Dot = function(a, b) local d = 0 for _, k in ipairs(keys) do d = d + a[k] * b[k] end return d end
  s.Lerp = function(a, b, t) t = t < 0 and 0 or (t > 1 and 1 or t) return a + (b - a) * t end
  s.Distance = function(a, b) return g.magnitude(a - b) end
  s.Scale = function(a, b) local o = {} for i, k in ipairs(keys) do o[i] = a[k] * b[k] end return make(table.unpack(o, 1, #keys)) end
  return s
end

local function vectorclass(name, keys, make)
  local g = vectorgetters(keys, make)
  local s = vectorstatics(make, keys, g)
  local mt = valueclass(name, g, {}, s)
  arith(make, keys, mt)
  return mt, s
end

local s2, s3, s4
v2mt, s2 = vectorclass("Vector2", {"x", "y"}, V2)
v2mt.__tostring = function(v) return fmt("(%.1f, %.1f)", v.x, v.y) end
s2.constants = {zero = function() return V2(0, 0) end, one = function() return V2(1, 1) end,
  up = function() return V2(0, 1) end, down = function() return V2(0, -1) end,
  left = function() return V2(-1, 0) end, right = function() return V2(1, 0) end}

v3mt, s3 = vectorclass("Vector3", {"x", "y", "z"}, V3)
v3mt.__tostring = function(v) return fmt("(%.1f, %.1f, %.1f)", v.x, v.y, v.z) end
s3.Cross = function(a, b) return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x) end
s3.constants = {zero = function() return V3(0, 0, 0) end, one = function() return V3(1, 1, 1) end,
  up = function() return V3(0, 1, 0) end, down = function() return V3(0, -1, 0) end,
  left = function() return V3(-1, 0, 0) end, right = function() return V3(1, 0, 0) end,
  forward = function() return V3(0, 0, 1) end, back = function() return V3(0, 0, -1) end}

v4mt, s4 = vectorclass("Vector4", {"x", "y", "z", "w"}, V4)
v4mt.__tostring = function(v) return fmt("(%.1f, %.1f, %.1f, %.1f)", v.x, v.y, v.z, v.w) end
s4.constants = {zero = function() return V4(0, 0, 0, 0) end, one = function() return V4(1, 1, 1, 1) end}

local qs = {
  New = function(x, y, z, w) return Q(num(x), num(y), num(z), w or 1) end,
  Euler = function(x, y, z) if type(x) == "table" then x, y, z = x.x, x.y, x.z end return native.euler(x, y, z) end,
  AngleAxis = native.angleAxis,
  Slerp = native.slerp,
  Inverse = function(q) return Q(-q.x, -q.y, -q.z, q.w) end,
  Dot = function(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end,
  constants = {identity = function() return Q(0, 0, 0, 1) end},
}
qmt = valueclass("Quaternion", {eulerAngles = native.eulerAngles}, {}, qs)
qmt.__mul = function(a, b)
  if b.w == nil then return native.rotate(a, b) end
  return Q(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
qmt.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
qmt.__tostring = function(q) return fmt("(%.1f, %.1f, %.1f, %.1f)", q.x, q.y, q.z, q.w) end

local cs = {
  New = function(r, g, b, a) return C(num(r), num(g), num(b), a or 1) end,
  Lerp = function(a, b, t) t = t < 0 and 0 or (t > 1 and 1 or t) return a + (b - a) * t end,
  constants = {white = function() return C(1, 1, 1, 1) end, black = function() return C(0, 0, 0, 1) end,
    clear = function() return C(0, 0, 0, 0) end, red = function() return C(1, 0, 0, 1) end,
    green = function() return C(0, 1, 0, 1) end, blue = function() return C(0, 0, 1, 1) end},
}
cmt = valueclass("Color", {}, {}, cs)
arith(C, {"r", "g", "b", "a"}, cmt)
cmt.__tostring = function(c) return fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end

local rg = {
  xMin = function(r) return r.x end, yMin = function(r) return r.y end,
  xMax = function(r) return r.x + r.width end, yMax = function(r) return r.y + r.height end,
  center = function(r) return V2(r.x + r.width / 2, r.y + r.height / 2) end,
  position = function(r) return V2(r.x, r.y) end, size = function(r) return V2(r.width, r.height) end,
}
local rm = {Contains = function(r, p) return p.x >= r.x and p.x < r.x + r.width and p.y >= r.y and p.y < r.y + r.height end}
rmt = valueclass("Rect", rg, rm, {New = function(x, y, w, h) return R(num(x), num(y), num(w), num(h)) end})
rmt.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height end
rmt.__tostring = function(r) return fmt("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height) end

return metas, docs
)lua";

// `Stack<T>` reports bad arguments by throwing, and a C++ exception must not travel through Lua's
// C frames, so each body below runs inside `Trampoline`. The body returns how many results it left
// on the stack, as a `lua_CFunction` does.
template <class Body>
int Native(lua_State* L, Body body) {
  return Trampoline(L, [&] { return body(); });
}

// The chunk's `Quaternion.Euler` unpacks a vector argument first, so three separate numbers arrive
// here. None has a default: `Euler(0, 90)` passes nil as the third and raises an argument error.
int Euler(lua_State* L) {
  return Native(L, [&] {
    Stack<Quaternion>::Push(L, Quaternion::Euler(Stack<float>::Get(L, 1), Stack<float>::Get(L, 2), Stack<float>::Get(L, 3)));
    return 1;
  });
}
// Installed as the getter behind `q.eulerAngles`: the metatable's `__index` calls it with the
// quaternion as argument 1, and the angles are computed anew at each read.
int EulerAngles(lua_State* L) {
  return Native(L, [&] {
    Stack<Vector3>::Push(L, Stack<Quaternion>::Get(L, 1).eulerAngles());
    return 1;
  });
}
// Placed in the class table without a Lua wrapper, so script arguments arrive unchanged: the angle
// first, then the axis.
int AngleAxis(lua_State* L) {
  return Native(L, [&] {
    Stack<Quaternion>::Push(L, Quaternion::AngleAxis(Stack<float>::Get(L, 1), Stack<Vector3>::Get(L, 2)));
    return 1;
  });
}
// Also called directly by scripts. The `Lerp` functions in the chunk clamp t to 0..1 in Lua; here
// t goes to `Quaternion::Slerp` as given.
int Slerp(lua_State* L) {
  return Native(L, [&] {
    Stack<Quaternion>::Push(L, Quaternion::Slerp(Stack<Quaternion>::Get(L, 1), Stack<Quaternion>::Get(L, 2),
                                                 Stack<float>::Get(L, 3)));
    return 1;
  });
}
// Reached from the quaternion's `__mul` when the right operand has no `w` field, which is how `q *
// v` is told from `q1 * q2`; the product of two quaternions is worked out in Lua.
int Rotate(lua_State* L) {
  return Native(L, [&] {
    Stack<Vector3>::Push(L, Stack<Quaternion>::Get(L, 1) * Stack<Vector3>::Get(L, 2));
    return 1;
  });
}

}  // namespace

// Leaves exactly one value on the stack: the metatable, or nil for a name that is not in the map.
// Names carry the prefix, as in "engine.Vector3". The map must already be in the registry, since
// `lua_rawget` needs a table to read from.
void PushValueMetatable(lua_State* L, const char* name) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kValueMetatables);
  lua_pushstring(L, name);
  lua_rawget(L, -2);
  // Takes the map out from under the result, so the caller sees only the metatable.
  lua_remove(L, -2);
}

// Needs the standard libraries open, because the chunk reads `math`, `string` and `table`. In it,
// `valueclass` makes a metatable that tries getters and then methods, and a class table that
// builds constants on demand: each read of `engine.Vector3.zero` returns a new table, so a script
// may change it without affecting others. `vectorclass` adds the shared arithmetic: `2 * v` scales
// like `v * 2`, and (1, 2) * (3, 4) multiplies by component to (3, 8). On failure the error is
// logged, the stack is restored and nothing is stored in the registry.
void OpenValueTypes(lua_State* L) {
  // The leading "=" makes Lua show the rest of the chunk name as it stands in error messages.
  if (luaL_loadbuffer(L, kPrelude, std::char_traits<char>::length(kPrelude), "=engine.values") != LUA_OK) {
    Debug::LogError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  // An existing `engine` table is reused, so what is already in it is kept; the value types are
  // added beside it.
  lua_getglobal(L, "engine");
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    // `lua_setglobal` pops what it stores, so a copy goes to the global and the original stays as
    // the chunk's first argument.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "engine");
  }
  // The names must match the `native.` fields used in the chunk. Some are read while the chunk
  // runs and others only when a script calls the operation, so a misspelt name may show up late.
  // It has to stay a true array, because `luaL_newlib` takes its size from it.
  const luaL_Reg native[] = {{"euler", Euler}, {"eulerAngles", EulerAngles}, {"angleAxis", AngleAxis},
                             {"slerp", Slerp}, {"rotate", Rotate}, {nullptr, nullptr}};
  luaL_newlib(L, native);
  // The two arguments are the `engine` table and the native functions; the two results are the
  // metatables and, on top, the docs.
  if (lua_pcall(L, 2, 2, 0) != LUA_OK) {
    Debug::LogError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  // The docs are on top and so are stored first; each `lua_rawsetp` pops its value, which uncovers
  // the metatables for the next line.
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kValueDocs);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kValueMetatables);
}

namespace {

// The string keys of the table at `index`, sorted; `functions` keeps only those holding one.
std::vector<std::string> Keys(lua_State* L, int index, bool functions) {
  std::vector<std::string> keys;
  // Fixed before the nil key is pushed, as a relative index would then point at another slot.
  index = lua_absindex(L, index);
  lua_pushnil(L);
  while (lua_next(L, index)) {
    // The key's type is tested before `lua_tostring`, which would turn a number key into a string
    // in place and confuse `lua_next`. The function filter keeps the `constants` table out of the
    // list of statics.
    if (lua_type(L, -2) == LUA_TSTRING && (!functions || lua_type(L, -1) == LUA_TFUNCTION))
      keys.emplace_back(lua_tostring(L, -2));
    lua_pop(L, 1);
  }
  // `lua_next` gives no fixed order, so sorting makes the result the same from run to run.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Joins two sources: name and fields come from the C++ `ValueLayout<T>`, the rest from the tables
// built in Lua. The layout's name must equal the key used by the chunk. `docs` has to be an
// absolute index, since the stack grows while it is in use.
template <class T>
ValueTypeDoc Describe(lua_State* L, int docs) {
  ValueTypeDoc doc;
  doc.name = ValueLayout<T>::name;
  for (const auto& [field, member] : ValueLayout<T>::fields) doc.fields.emplace_back(field);
  lua_getfield(L, docs, doc.name.c_str());
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_getfield(L, -1, "getters");
    doc.getters = Keys(L, -1, true);
    // The fetched tables pile up, so the type's entry sinks by one each time: it is at -1 for the
    // getters, -2 for the methods and -3 for the statics.
    lua_getfield(L, -2, "methods");
    doc.methods = Keys(L, -1, true);
    lua_getfield(L, -3, "statics");
    doc.statics = Keys(L, -1, true);
    lua_pushliteral(L, "constants");
    // Read raw, because the class table has an `__index` function of its own. Only the names are
    // collected; the constant functions are not called. `Rect` has no constants and gets an empty
    // list.
    if (lua_rawget(L, -2) == LUA_TTABLE) doc.constants = Keys(L, -1, true);
    // Drops getters, methods, statics and the `constants` slot, which is filled even when the
    // lookup gave nil; the entry itself goes with the pop after the block.
    lua_pop(L, 4);
  }
  lua_pop(L, 1);
  PushValueMetatable(L, doc.name.c_str());
  if (lua_type(L, -1) == LUA_TTABLE)
    for (const char* op : {"__add", "__sub", "__mul", "__div", "__unm", "__eq", "__tostring"}) {
      // Pushes a value even for a missing operator, so the pop that follows is unconditional. A
      // `Rect` ends up with `__eq` and `__tostring`, while `Vector3` has all seven.
      if (lua_getfield(L, -1, op) == LUA_TFUNCTION) doc.operators.emplace_back(op);
      lua_pop(L, 1);
    }
  lua_pop(L, 1);
  return doc;
}

}  // namespace

// Returns an empty list when the docs table is not in the registry, for example after a failed
// `OpenValueTypes`.
std::vector<ValueTypeDoc> DescribeValueTypes(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kValueDocs);
  std::vector<ValueTypeDoc> out;
  // The docs and the metatable map are stored together, so this test also covers the map that
  // `Describe` reads through `PushValueMetatable`.
  if (lua_type(L, -1) == LUA_TTABLE) {
    int docs = lua_gettop(L);
    // `Describe` leaves the stack at the height it found, so `docs` stays valid from one call to
    // the next. The types are listed by name in alphabetical order, like the keys inside each
    // entry.
    out = {Describe<Color>(L, docs), Describe<Quaternion>(L, docs), Describe<Rect>(L, docs),
           Describe<Vector2>(L, docs), Describe<Vector3>(L, docs), Describe<Vector4>(L, docs)};
  }
  lua_pop(L, 1);
  return out;
}

}  // namespace engine::lua
