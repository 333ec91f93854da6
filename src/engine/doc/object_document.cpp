/*
 * Turns object trees into a JSON document and back. Writing walks the trees twice, first to number
 * everything and then to write it. Reading creates the objects and components and binds their ids,
 * then applies the fields, and only then moves the roots to their parent, where they may wake.
 * Both directions use the components' own `Transfer`, and the `DocumentContext` carries ids and
 * errors. A wrong header gives no objects at all, while a bad entry inside is reported and left
 * out.
 */
#include "engine/doc/object_document.h"

#include "engine/object/component_types.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"

namespace engine {
namespace {

bool IsRect(const GameObject* go) { return dynamic_cast<const RectTransform*>(go->transform()) != nullptr; }

// One writer serves the whole document, as `next_` must run on across the roots to keep ids
// unique. `Number` has to finish for every root before the first `Node`, which looks the ids up.
class Writer {
 public:
  explicit Writer(DocumentContext& context) : context_(context) {}

  // Every object and component gets its local id before any field is written, so references
  // may point forwards.
  void Number(const GameObject* go) {
    // Parent before children: an object with a transform and one more component takes 1, 2 and 3,
    // and its first child takes 4.
    context_.SetLocalId(go, next_++);
    for (const auto& c : go->components())
      if (!c->destroyed()) context_.SetLocalId(c.get(), next_++);
    for (std::size_t i = 0; i < go->childCount(); ++i) Number(go->GetChild(i));
  }

  Json Node(const GameObject* go) {
    Json node = Json::object();
    node["name"] = go->name();
    node["id"] = context_.LocalId(go);
    node["active"] = go->activeSelf();
    node["layer"] = go->layer;
    node["tag"] = go->tag;
    Transform* t = go->transform();
    node["transform"] = Json{{"type", IsRect(go) ? "RectTransform" : "Transform"},
                             {"id", context_.LocalId(t)},
                             {"fields", FieldsOf(*t)}};
    Json components = Json::array();
    for (const auto& c : go->components()) {
      // The transform is among the components but has its own member in the node, because an
      // object is created with one and not given it later.
      if (c.get() == t || c->destroyed()) continue;
      const ComponentType* registered = ComponentTypes::Of(*c);
      // Only this component is lost; the rest of the object is still written.
      if (!registered) {
        context_.Error("a component of an unregistered class on '" + go->name() + "' is not saved");
        continue;
      }
      Json entry{{"type", registered->name}, {"id", context_.LocalId(c.get())}};
      if (auto* b = dynamic_cast<const Behaviour*>(c.get())) entry["enabled"] = b->enabled();
      entry["fields"] = FieldsOf(*c);
      components.push_back(std::move(entry));
    }
    node["components"] = std::move(components);
    Json children = Json::array();
    for (std::size_t i = 0; i < go->childCount(); ++i) children.push_back(Node(go->GetChild(i)));
    node["children"] = std::move(children);
    return node;
  }

 private:
  // The last argument of `Fields` picks the direction: false writes what `Transfer` visits into
  // the JSON, true reads it back in `ApplyFields`.
  Json FieldsOf(Component& c) {
    Json fields = Json::object();
    Fields writer(fields, context_, false);
    c.Transfer(writer);
    return fields;
  }

  DocumentContext& context_;
  int next_ = 1;
};

// Holds pointers into the document, which must therefore stay alive and unchanged until
// `ApplyFields` is done.
class Reader {
 public:
  explicit Reader(DocumentContext& context) : context_(context) {}

  GameObject* Node(const Json& node, GameObject* parent, int depth) {
    // Roots count as depth 1, so a tree of exactly kMaxDepth levels passes. A deeper object is
    // dropped with all below it, and its siblings and parents remain.
    if (depth > ObjectDocument::kMaxDepth) {
      context_.Error("objects are nested deeper than " + std::to_string(ObjectDocument::kMaxDepth));
      return nullptr;
    }
    if (!node.is_object()) {
      context_.Error("an object entry is not a JSON object");
      return nullptr;
    }
    // The kind of transform is fixed when the object is created, so its type is read before
    // anything else.
    const Json* transform = Member(node, "transform", Json::value_t::object);
    std::string transformType = transform ? Text(*transform, "type", "Transform") : "Transform";
    GameObject* go = GameObject::Create(Text(node, "name", "GameObject"), parent, transformType == "RectTransform");
    if (const Json* layer = Member(node, "layer", Json::value_t::number_integer)) go->layer = layer->get<int>();
    go->tag = Text(node, "tag", go->tag);
    BindId(node, go);
    if (transform) {
      BindId(*transform, go->transform());
      Defer(go->transform(), *transform);
    }
    if (const Json* components = Member(node, "components", Json::value_t::array)) {
      for (const Json& entry : *components) Add(go, entry);
    }
    if (const Json* children = Member(node, "children", Json::value_t::array)) {
      for (const Json& child : *children) Node(child, go, depth + 1);
    }
    // The tree sits under an inactive parent, so this wakes nothing yet.
    if (const Json* active = Member(node, "active", Json::value_t::boolean)) go->SetActive(active->get<bool>());
    return go;
  }

  // Runs once after every node is built, when all ids are bound, so a field may refer to an object
  // that comes later in the document.
  void ApplyFields() {
    for (const auto& [ref, fields] : pending_) {
      Component* c = ref.get();
      // The component may have been destroyed since it was queued.
      if (!c) continue;
      // `Fields` takes mutable JSON for both directions, hence the cast; reading must leave the
      // document as it is.
      Fields reader(const_cast<Json&>(*fields), context_, true);
      c->Transfer(reader);
    }
  }

 private:
  void Add(GameObject* go, const Json& entry) {
    if (!entry.is_object()) {
      context_.Error("a component entry of '" + go->name() + "' is not a JSON object");
      return;
    }
    std::string type = Text(entry, "type", "");
    std::unique_ptr<Component> made = ComponentTypes::Make(type);
    if (!made) {
      context_.Error("unknown component type '" + type + "' on '" + go->name() + "'");
      return;
    }
    Component* c = go->AddComponent(std::move(made));
    // When the object does not take the component, its id stays unbound and its fields unread.
    if (!c) return;
    // Set while the tree is still inactive, so a behaviour saved as disabled is already disabled
    // when the tree wakes.
    if (auto* b = dynamic_cast<Behaviour*>(c))
      if (const Json* enabled = Member(entry, "enabled", Json::value_t::boolean)) b->SetEnabled(enabled->get<bool>());
    BindId(entry, c);
    Defer(c, entry);
  }

  void Defer(Component* c, const Json& entry) {
    auto it = entry.find("fields");
    // Without fields the component keeps its defaults, which is no error.
    if (it == entry.end()) return;
    if (!it->is_object()) {
      context_.Error("the fields of a component are not a JSON object");
      return;
    }
    pending_.emplace_back(Ref<Component>(c), &*it);
  }

  // The first object to use an id keeps it. A later one is reported and still built, but
  // references to that id lead to the first.
  void BindId(const Json& entry, Object* object) {
    const Json* id = Member(entry, "id", Json::value_t::number_integer);
    if (!id) return;
    int local = id->get<int>();
    if (context_.ByLocalId(local)) {
      context_.Error("local id " + std::to_string(local) + " is used twice");
      return;
    }
    context_.Bind(local, object);
  }

  // The member of that kind, or null (an unsigned number counts as an integer).
  static const Json* Member(const Json& node, const char* name, Json::value_t kind) {
    auto it = node.find(name);
    if (it == node.end()) return nullptr;
    bool integer = kind == Json::value_t::number_integer;
    // A member of the wrong kind is treated as missing, without an error.
    if (integer ? !it->is_number_integer() : it->type() != kind) return nullptr;
    // Callers read the value as int, so 3000000000, which does not fit, counts as missing as well.
    if (integer && (it->get<std::int64_t>() < INT32_MIN || it->get<std::int64_t>() > INT32_MAX)) return nullptr;
    return &*it;
  }
  static std::string Text(const Json& node, const char* name, const std::string& fallback) {
    auto it = node.find(name);
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
  }

  DocumentContext& context_;
  std::vector<std::pair<Ref<Component>, const Json*>> pending_;
};

}  // namespace

Json ObjectDocument::Write(const std::vector<const GameObject*>& roots, DocumentContext& context) {
  Writer writer(context);
  for (const GameObject* root : roots) writer.Number(root);
  Json objects = Json::array();
  for (const GameObject* root : roots) objects.push_back(writer.Node(root));
  return Json{{"format", kFormat}, {"version", kVersion}, {"objects", std::move(objects)}};
}

std::vector<GameObject*> ObjectDocument::Build(const Json& document, GameObject* parent, DocumentContext& context) {
  // A missing member reads as null here and so fails like a wrong one; the version check below
  // works the same way.
  if (!document.is_object() || document.value("format", Json()) != kFormat) {
    context.Error("not an object document (its \"format\" is not \"" + std::string(kFormat) + "\")");
    return {};
  }
  if (document.value("version", Json()) != kVersion) {
    context.Error("unsupported version " + document.value("version", Json()).dump());
    return {};
  }
  auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array()) {
    context.Error("\"objects\" is not a list");
    return {};
  }
  GameObject* staging = GameObject::Create("(building)", parent);
  // Must come before the first node is built: under an inactive parent nothing wakes with its
  // fields still unread.
  staging->SetActive(false);
  Reader reader(context);
  std::vector<Ref<GameObject>> made;
  for (const Json& node : *objects)
    if (GameObject* go = reader.Node(node, staging, 1)) made.emplace_back(go);
  reader.ApplyFields();
  // An active root can wake as it leaves the staging object, so this follows `ApplyFields`.
  // Passing false keeps the local placement the document gave.
  for (const auto& ref : made)
    if (GameObject* go = ref.get()) go->SetParent(parent, false);
  // Only now, with the roots moved out, can the staging object go without taking them along.
  Object::DestroyImmediate(staging);
  // Waking may have destroyed some of them.
  std::vector<GameObject*> roots;
  for (const auto& ref : made)
    if (GameObject* go = ref.get()) roots.push_back(go);
  return roots;
}

}  // namespace engine
