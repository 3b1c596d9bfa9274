#pragma once
// Plain (non-component) singleton: T derives from BaseManager<T> and has a public constructor
// without arguments. The instance is made on first access and lives until the process ends.
template <class T>
class BaseManager {
 public:
  // Main thread only: no lock, and the common path is one test and a return.
  static T* GetInstance() {
    if (instance == nullptr) instance = new T();
    return instance;
  }

 protected:
  BaseManager() = default;
  ~BaseManager() = default;

  // Owned here and never released, so nothing can reach a destroyed singleton during shut-down.
  static inline T* instance = nullptr;
};
