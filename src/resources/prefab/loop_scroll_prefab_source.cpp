/*
 * Hands out list items from a queue of returned ones and builds a new copy only when the queue has
 * none left alive. The queue belongs to one source, while the holder that parked items sit under
 * is shared by all sources.
 */
#include "resources/prefab/loop_scroll_prefab_source.h"

#include <charconv>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_manager.h"

engine::GameObject* LoopScrollPrefabSource::GetObject() {
  engine::GameObject* item = nullptr;
  while (!item && cachedObjs && !cachedObjs->empty()) {
    // A waiting copy destroyed by someone else is passed over.
    item = cachedObjs->front().get();
    cachedObjs->pop_front();
  }
  if (!item) {
    engine::ObjectTemplate* prefab = Template.get();
    if (!prefab) {
      engine::Debug::LogError("LoopScrollPrefabSource has no template");
      return nullptr;
    }
    item = engine::Instantiate(*prefab);
    if (!item) return nullptr;
  }
  // Parked copies were deactivated on return, so the item is switched on whichever way it was
  // obtained.
  item->SetActive(true);
  return item;
}

void LoopScrollPrefabSource::ReturnObject(LoopScrollRect* scrollRect, engine::GameObject* item) {
  if (!item) return;
  if (!cachedObjs) cachedObjs = std::make_unique<std::deque<engine::Ref<engine::GameObject>>>();
  cachedObjs->push_back(item);
  DoWithReturnObject(item);
  // The item is already parked here, so a missing callback or a bad name below loses only the
  // notice.
  if (!scrollRect || !scrollRect->ReturnItem) return;
  const std::string& name = item->name();
  int index = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  // The whole name has to be a number: "12" gives 12, while "12a" stops early and an empty name
  // fails at once.
  if (error != std::errc() || end != name.data() + name.size()) {
    engine::Debug::LogError("LoopScrollPrefabSource: item name '" + name + "' is not a list index");
    return;
  }
  scrollRect->ReturnItem(index);
}

void LoopScrollPrefabSource::Clear() {
  if (!cachedObjs) return;
  for (const auto& item : *cachedObjs) engine::Object::Destroy(item.get());
  cachedObjs->clear();
}

void LoopScrollPrefabSource::DoWithReturnObject(engine::GameObject* item) {
  if (!item) return;
  if (!pool_) {
    engine::GameObject* pool = engine::GameObject::Create("LoopScrollPool");
    engine::SceneManager::DontDestroyOnLoad(pool);
    pool_ = pool;
  }
  item->SetParent(pool_.get(), false);
  item->SetActive(false);
}
