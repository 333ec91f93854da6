#pragma once
// A list of listeners that a control calls (a button's click, a slider's new value). Copies of
// an event share one list, so an event handed from one control to another is the same event:
// a listener added through either runs for both.
//
//   int id = button->onClick().AddListener([] { ... });
//   other->SetOnClick(button->onClick());   // both buttons now call the same listeners
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

template <class... A>
class UIEvent {
 public:
  using Listener = std::function<void(A...)>;

  // `key` names the listener for `RemoveListener(key)` (a script's function); returns an id.
  int AddListener(Listener listener, const void* key = nullptr) {
    int id = ++list_->next;
    list_->entries.push_back({id, key, std::move(listener)});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(list_->entries, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveListener(const void* key) {
    std::erase_if(list_->entries, [key](const Entry& e) { return key && e.key == key; });
  }
  void RemoveAllListeners() { list_->entries.clear(); }
  int listenerCount() const { return static_cast<int>(list_->entries.size()); }
  bool SharesListenersWith(const UIEvent& other) const { return list_ == other.list_; }

  // Listeners added or removed by a listener take effect from the next call.
  void Invoke(A... args) const {
    std::vector<Listener> now;
    now.reserve(list_->entries.size());
    for (const Entry& e : list_->entries) now.push_back(e.listener);
    for (const Listener& l : now)
      if (l) l(args...);
  }

 private:
  struct Entry {
    int id;
    const void* key;
    Listener listener;
  };
  struct List {
    std::vector<Entry> entries;
    int next = 0;
  };
  std::shared_ptr<List> list_ = std::make_shared<List>();
};

using ButtonClickedEvent = UIEvent<>;
using ToggleEvent = UIEvent<bool>;
using SliderEvent = UIEvent<float>;
using InputFieldEvent = UIEvent<std::string>;
using ScrollRectEvent = UIEvent<Vector2>;

}  // namespace engine
