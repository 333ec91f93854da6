#pragma once
// One instance per process of a plain class, made on first use and kept until the end.
namespace Quill {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    // Never destroyed: services may still be reached from other statics' destructors.
    static T* instance = new T();
    return *instance;
  }
  static T& Ins() { return Instance(); }

 protected:
  Singleton() = default;
};

}  // namespace Quill
