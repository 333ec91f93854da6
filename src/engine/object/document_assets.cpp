/*
 * Keeps a list of asset resolvers and asks them in the order they were added until one returns an
 * object.
 */
#include "engine/object/document_assets.h"

#include <vector>

namespace engine {
namespace {

struct Entry {
  int id;
  DocumentContext::AssetResolver resolve;
};

std::vector<Entry>& Finders() {
  static std::vector<Entry> finders;
  return finders;
}

}  // namespace

int DocumentAssets::Add(DocumentContext::AssetResolver resolver) {
  // Ids start at 1 and are not reused after Remove, so an old id cannot remove a newer resolver.
  static int nextId = 1;
  Finders().push_back({nextId, std::move(resolver)});
  return nextId++;
}

void DocumentAssets::Remove(int id) {
  std::erase_if(Finders(), [id](const Entry& e) { return e.id == id; });
}

Object* DocumentAssets::Resolve(const Json& reference) {
  for (const Entry& e : Finders())
    if (Object* found = e.resolve(reference)) return found;
  return nullptr;
}

}  // namespace engine
