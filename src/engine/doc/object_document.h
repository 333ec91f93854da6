#pragma once
// Object documents: a JSON description of object trees with their components and field values,
// used for scenes and object templates. The format is described in docs/formats.md.
//
// Building a document makes the whole tree inactive first, sets every field, and only then
// places it, so each component wakes with its fields and its references already set.
#include <vector>

#include "engine/object/fields.h"

namespace engine {

class GameObject;

class ObjectDocument {
 public:
  static constexpr const char* kFormat = "quill-objects";
  static constexpr int kVersion = 1;
  static constexpr int kMaxDepth = 128;

  // The document of these trees (each root with all it holds).
  static Json Write(const std::vector<const GameObject*>& roots, DocumentContext& context);
  // Makes the document's trees under `parent` (as roots of the active scene when null) and
  // returns their roots. A document that is not one gives an error and makes nothing; a bad
  // part (an unknown component, a field of the wrong kind) is logged and skipped.
  static std::vector<GameObject*> Build(const Json& document, GameObject* parent, DocumentContext& context);
};

}  // namespace engine
