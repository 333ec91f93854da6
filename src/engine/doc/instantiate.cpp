/*
 * Copies an object by writing it to a JSON document and building that document again; a template
 * already is such a document and skips the writing. Copying a component copies its whole object
 * and then picks the matching component.
 */
#include "engine/doc/instantiate.h"

#include "engine/doc/object_document.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine {
namespace {

// Changes the document, so callers pass a copy of their own, with at least one entry in "objects".
GameObject* BuildCopy(Json& document, GameObject* parent, DocumentContext& context) {
  Json& root = document["objects"][0];
  root["name"] = root.value("name", std::string()) + "(Clone)";
  std::vector<GameObject*> roots = ObjectDocument::Build(document, parent, context);
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace

GameObject* Instantiate(const GameObject* original, GameObject* parent, bool worldPositionStays) {
  if (!original || original->destroyed()) return nullptr;
  DocumentContext context;
  context.documentName = original->name();
  context.allowHandles = true;
  Json document = ObjectDocument::Write({original}, context);
  // A context of its own keeps the copy's ids apart from the original's.
  DocumentContext reading;
  reading.documentName = context.documentName;
  reading.allowHandles = true;
  GameObject* copy = BuildCopy(document, parent, reading);
  if (copy && worldPositionStays) {
    // Build kept the local placement; position and rotation now follow the world, while scale is
    // left alone.
    copy->transform()->SetPosition(original->transform()->position());
    copy->transform()->SetRotation(original->transform()->rotation());
  }
  return copy;
}

Component* Instantiate(const Component* original, GameObject* parent, bool worldPositionStays) {
  if (!original || original->destroyed()) return nullptr;
  const GameObject* source = original->gameObject();
  // Only live components count, since destroyed ones are not written: with A destroyed, C in A, B,
  // C has index 1, and the copy holds B, C.
  std::size_t index = 0;
  for (const auto& c : source->components()) {
    if (c.get() == original) break;
    if (!c->destroyed()) ++index;
  }
  GameObject* copy = Instantiate(source, parent, worldPositionStays);
  if (!copy) return nullptr;
  std::size_t at = 0;
  for (const auto& c : copy->components()) {
    if (c->destroyed()) continue;
    if (at++ == index) return c.get();
  }
  return nullptr;
}

GameObject* Instantiate(const ObjectTemplate& original, GameObject* parent, DocumentContext::AssetResolver assets) {
  DocumentContext context;
  context.documentName = original.name();
  context.assets = std::move(assets);
  Json document = original.document();
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array() ||
      document["objects"].empty()) {
    context.Error("the template holds no object");
    return nullptr;
  }
  return BuildCopy(document, parent, context);
}

}  // namespace engine
