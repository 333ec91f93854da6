// LoopScrollPrefabSource and the list's return hook as scripts see them.
#include "engine/lua/bind.h"
#include "resources/prefab/loop_scroll_prefab_source.h"

namespace {

// Lets Lua scripts fill a scroll list from a pool of reusable items. A script constructs a source,
// sets its template, takes items with GetObject and hands them back with ReturnObject, naming the
// list they came from.
const engine::lua::Registration<LoopScrollRect, engine::Behaviour> loopScrollRect("LoopScrollRect", [](engine::lua::ClassBuilder<LoopScrollRect>& cls) {
  // Reading this property yields only whether a hook is set, as a boolean, so a script that wants
  // to restore or chain an earlier hook must keep that function itself.
  cls.Property("ReturnItem", [](const LoopScrollRect& r) { return static_cast<bool>(r.ReturnItem); },
               [](LoopScrollRect& r, std::function<void(int)> hook) { r.ReturnItem = std::move(hook); });
});

// Scripts hold a source by value; copies share one pool of waiting items.
struct Source {
  // Every newly constructed source starts with a pool of its own, so the bindings below follow the
  // pointer without testing it.
  std::shared_ptr<LoopScrollPrefabSource> source = std::make_shared<LoopScrollPrefabSource>();
};

const engine::lua::Registration<Source> loopScrollPrefabSource("LoopScrollPrefabSource", [](engine::lua::ClassBuilder<Source>& cls) {
  cls.Constructor<>()
      .Property("Template", [](const Source& s) { return s.source->Template.get(); },
                [](Source& s, engine::ObjectTemplate* t) { s.source->Template = t; })
      .Method("GetObject", [](Source& s) { return s.source->GetObject(); })
      .Method("ReturnObject", [](Source& s, LoopScrollRect* scrollRect, engine::GameObject* item) {
        s.source->ReturnObject(scrollRect, item);
      })
      .Method("Clear", [](Source& s) { s.source->Clear(); })
      .Static("DoWithReturnObject", &LoopScrollPrefabSource::DoWithReturnObject);
});

}  // namespace
