#pragma once
// A list of listeners that can be added and removed while the event is raised.
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int Add(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void Remove(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.run = nullptr;
    dirty_ = true;
  }
  void Clear() { listeners_.clear(); }
  // Listeners added while raising wait for the next time.
  void Invoke(Args... args) {
    for (std::size_t i = 0, n = listeners_.size(); i < n; ++i)
      if (auto run = listeners_[i].run) run(args...);
    if (dirty_) {
      std::erase_if(listeners_, [](const Entry& e) { return !e.run; });
      dirty_ = false;
    }
  }

 private:
  struct Entry {
    int id;
    Listener run;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace engine
