/*
 * Reads, writes and lists a component's saved fields by running its Transfer with a visitor. Each
 * visitor receives a field as a variant: an ObjectField for references to objects, otherwise a
 * pointer to the value, which Stack converts to or from Lua. Describer gathers names and types,
 * Pusher leaves a value on the Lua stack and Setter assigns from it.
 */
#include "engine/lua/saved_fields.h"

#include "engine/lua/stack.h"
#include "engine/lua/value_types.h"
#include "engine/object/fields.h"
#include "engine/object/type_name.h"

namespace engine::lua {
namespace {

// Stack is specialized on the value type, while the variant holds a pointer to it.
template <class T>
using Pointee = std::remove_pointer_t<T>;

class Describer final : public FieldVisitor {
 public:
  std::vector<SavedField> fields;
  void Visit(const char* name, const FieldValue& value) override {
    std::string type = std::visit(
        [](const auto& v) -> std::string {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, ObjectField>) {
            return FullTypeName(*v.type);
          } else {
            return Stack<Pointee<std::decay_t<decltype(v)>>>::Name();
          }
        },
        value);
    fields.push_back({name, std::move(type)});
  }
};

class Pusher final : public FieldVisitor {
 public:
  explicit Pusher(lua_State* L) : L_(L) {}
  // Tells PushSavedField whether a field was visited; if not, it pushes nil so that the caller
  // still gets one value.
  bool pushed = false;
  void Visit(const char*, const FieldValue& value) override {
    std::visit(
        [this](const auto& v) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, ObjectField>) {
            PushObject(L_, v.get(v.ref));
          } else {
            Stack<Pointee<std::decay_t<decltype(v)>>>::Push(L_, *v);
          }
        },
        value);
    pushed = true;
  }

 private:
  lua_State* L_;
};

class Setter final : public FieldVisitor {
 public:
  Setter(lua_State* L, int index) : L_(L), index_(index) {}
  bool set = false;
  void Visit(const char*, const FieldValue& value) override {
    std::visit(
        [this](const auto& v) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, ObjectField>) {
            // Nil and a destroyed object empty the field; anything else must be of its class.
            Object* object = ToObject(L_, index_);
            // Two cases fail: a value that is neither an object nor null, and an object that the
            // field's set refuses. A null value reaches set as a null pointer.
            if ((!object && !IsNull(L_, index_)) || !v.set(v.ref, object))
              throw ArgTypeError(index_, FullTypeName(*v.type), TypeNameAt(L_, index_));
          } else {
            *v = Stack<Pointee<std::decay_t<decltype(v)>>>::Get(L_, index_);
          }
        },
        value);
    set = true;
  }

 private:
  lua_State* L_;
  int index_;
};

}  // namespace

std::vector<SavedField> DescribeSavedFields(Component& component) {
  Describer describer;
  // No name is given here, unlike in the two functions below, which pass the one field they want.
  Fields fields(describer, false);
  component.Transfer(fields);
  // The move is written out because a member of a local object would otherwise be copied on
  // return.
  return std::move(describer.fields);
}

void PushSavedField(lua_State* L, Component& component, const std::string& name) {
  Pusher pusher(L);
  Fields fields(pusher, false, name.c_str());
  component.Transfer(fields);
  if (!pusher.pushed) lua_pushnil(L);
}

void SetSavedField(lua_State* L, Component& component, const std::string& name, int index) {
  // The visitor keeps the index as given and uses it during Transfer, so the value must stay at
  // that stack position until then.
  Setter setter(L, index);
  Fields fields(setter, true, name.c_str());
  component.Transfer(fields);
}

}  // namespace engine::lua
