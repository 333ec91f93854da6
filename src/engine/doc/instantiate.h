#pragma once
// Copies of objects and of object templates. References between parts of the copied tree
// point into the copy; references to anything outside it stay as they were.
#include "engine/asset/asset.h"
#include "engine/object/fields.h"

namespace engine {

class Component;
class GameObject;

// An object tree kept as a document, to be instantiated (a bundle's "prefab").
class ObjectTemplate final : public Asset {
 public:
  // How bundles store it: the document's JSON text.
  static constexpr const char* kTypeTag = "ObjectTemplate";

  ObjectTemplate(std::string name, Json document) : Asset(std::move(name)), document_(std::move(document)) {}
  const Json& document() const { return document_; }

 private:
  Json document_;
};

// The copy is named like the original with "(Clone)" and goes under `parent` (the active
// scene's root when null). `worldPositionStays` keeps the original's world placement instead
// of its local one.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr, bool worldPositionStays = false);
// The component of the same place in a copy of the component's object.
Component* Instantiate(const Component* original, GameObject* parent = nullptr, bool worldPositionStays = false);
// The template's first root object, built under `parent`; `assets` finds the assets it names.
GameObject* Instantiate(const ObjectTemplate& original, GameObject* parent = nullptr,
                        DocumentContext::AssetResolver assets = {});

}  // namespace engine
