#pragma once
// A list of listeners that can be added and removed while the event is raised, also by the
// listener being called.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int Add(Listener listener) {
    listeners_.push_back({nextId_, std::make_shared<const Listener>(std::move(listener))});
    return nextId_++;
  }
  void Remove(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.run.reset();
    dirty_ = true;
  }
  void Clear() {
    for (auto& l : listeners_) l.run.reset();
    dirty_ = true;
  }
  bool empty() const { return listeners_.empty(); }
  // Listeners added while raising wait for the next time. Each call holds its listener, so one
  // removed meanwhile finishes safely.
  void Invoke(Args... args) {
    for (std::size_t i = 0, n = listeners_.size(); i < n; ++i)
      if (std::shared_ptr<const Listener> run = listeners_[i].run) (*run)(args...);
    if (dirty_) {
      std::erase_if(listeners_, [](const Entry& e) { return !e.run; });
      dirty_ = false;
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<const Listener> run;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace engine
