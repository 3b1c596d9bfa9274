#pragma once
// The Java bridge: calls into the platform's Java classes through JNI, in a JVM embedded in the
// process (on a phone, the app's own).
//
// Rules:
// - The JVM is loaded (dlopen of libjvm) and started on the first call that needs it, with the
//   configured class path and options; there is one per process and it is never shut down. A
//   machine without a JVM, or a build without the bridge (STACKYARD_JAVA_BRIDGE=OFF), takes the
//   same path as any other bridge error: the reason is logged once as a warning, and every call
//   throws JavaError.
// - Every call throws JavaError when Java throws (the text is the Java exception's), when a class,
//   field or method is missing, or when a type does not fit. The error ends the operation that
//   made the call; Guard() at the hook that started it logs it, and the game runs on.
// - Each call runs in a JNI local frame that is popped before it returns, so no local reference
//   outlives a call however long the game runs. Objects handed back (JavaObject, JavaClass) hold
//   global references, released with their last copy.
// - Methods and fields are found by reflection on name and argument types: a String argument
//   maps to String, int32_t to int, int64_t to long (so the overload is chosen by the C++ type
//   passed), a JavaObject to its runtime class or a declared supertype of it. A method is
//   resolved anew on every call (the bridge serves a few calls at start and quit, not frames),
//   except the static ones of the classes read at start (JavaBridgeConfig::preloadClasses) that
//   take only String, int and long: those are resolved once, beside the game, as the JVM starts.
// - Main thread first; another thread is attached as a daemon on its first call.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A Java object held by a global reference; copies share it. Empty means Java's null.
class JavaObject {
 public:
  JavaObject() = default;
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  friend struct JavaRefs;
  std::shared_ptr<void> ref_;  // a JNI global reference, deleted with the last copy
};

// A Java class found by its fully qualified name ("com.example.Name").
class JavaClass {
 public:
  JavaClass() = default;
  const std::string& name() const { return name_; }
  explicit operator bool() const { return static_cast<bool>(class_); }

 private:
  friend struct JavaRefs;
  JavaObject class_;
  std::string name_;
};

// An argument or a field value: String, int, long, or an object (empty: null).
using JavaArg = std::variant<std::string, int32_t, int64_t, JavaObject>;
using JavaArgs = std::initializer_list<JavaArg>;

struct JavaBridgeConfig {
  // Path of libjvm.so. Empty: $STACKYARD_JVM_LIBRARY, else the JDK the build found, else
  // $JAVA_HOME/lib/server/libjvm.so, else Debian's default JVM (src/jvm_library.h).
  std::string jvmLibrary;
  // Entries of java.class.path; $STACKYARD_JAVA_CLASSPATH (':'-separated) is appended.
  std::vector<std::string> classPath;
  // Further JVM options, e.g. "-Xmx64m" or "-Dname=value".
  std::vector<std::string> options;
  // Classes ("com.example.Name") loaded as soon as the JVM is up, by the thread that started it,
  // with their public members looked up once: the first class read from a jar costs
  // milliseconds, which a start beside the game then spends there instead of in the frame of
  // the main thread's first call. Loading runs a class's static initialiser on that thread, so
  // list only classes whose initialiser calls nothing of the game's. One that cannot be loaded
  // is skipped: the call that needs it says why.
  std::vector<std::string> preloadClasses;
};

class JavaBridge {
 public:
  // The engine's player class; its static "currentActivity" is the activity the game runs in.
  static constexpr std::string_view kPlayerClass = "com.stackyard.engine.GamePlayer";

  // Takes effect when the JVM starts; after that it changes nothing and returns false. Class
  // path entries and options already configured are kept (start-up code and tests may both add).
  static bool Configure(const JavaBridgeConfig& config);
  // Starts the JVM if it is not running. False when there is none (see unavailableReason).
  static bool Available();
  // Starts the JVM on a thread of its own, so that the front-end's own start-up (window, levels)
  // runs meanwhile; the first call that needs the JVM waits for it. Configure first.
  // Held, the thread waits before it starts the JVM until ReleaseStart, or until a call or
  // RunAfterStart(wait) needs the JVM, so that a window's first frame does not share the machine
  // with the JVM's start; it counts as under way meanwhile (Starting, AfterStart keeps tasks).
  static void StartInBackground(bool held = false);
  static void ReleaseStart();
  // The JVM runs (this never starts it, and never waits for a start under way).
  static bool Started();
  // A start begun by StartInBackground is under way.
  static bool Starting();

  // Work for the main thread that needs the JVM but must not hold the game up while it starts:
  // run at once when no start is under way (the JVM runs, or failed, or was never asked for, in
  // which case the task's first call starts it), else kept, in the order given, until
  // RunAfterStart after the start has ended, with the JVM or without (the task's calls then
  // throw JavaError as any call does). The engine runs what is kept at the beginning of a frame,
  // and before the quit hooks, waiting for the start there; an engine that goes drops the rest.
  static void AfterStart(std::function<void()> task);
  static bool AfterStartQueued();
  // Runs the kept tasks once the start has ended; with `wait`, waits for that end first.
  static void RunAfterStart(bool wait);
  static void DropAfterStart();
  // Why the JVM cannot run; empty while it runs or has not been tried.
  static std::string unavailableReason();

  static JavaClass FindClass(std::string_view qualifiedName);

  // Static fields. The C++ type must fit the field's: int64_t a long, int32_t an int,
  // std::string a String (null reads as ""), JavaObject any object field.
  template <class T>
  static T GetStatic(const JavaClass& cls, std::string_view field);
  static void SetStatic(const JavaClass& cls, std::string_view field, const JavaArg& value);

  // Calls. R is void, bool, int32_t, int64_t, std::string (a null String gives "") or
  // JavaObject, and must fit the method's return type.
  template <class R = void>
  static R CallStatic(const JavaClass& cls, std::string_view method, JavaArgs args = {});
  template <class R = void>
  static R Call(const JavaObject& target, std::string_view method, JavaArgs args = {});

  // The object's text form (its toString); "null" for null.
  static std::string ToString(const JavaObject& object);

  // Runs `operation`; a JavaError thrown in it is logged as an error naming `what`, and false
  // is returned. This is where an operation that a bridge error ended stops.
  static bool Guard(std::string_view what, const std::function<void()>& operation);

  // What a call hands back before it is converted to the caller's type.
  using Value = std::variant<std::monostate, bool, int32_t, int64_t, std::string, JavaObject>;

 private:
  static Value GetStaticValue(const JavaClass& cls, std::string_view field, int wanted);
  static Value Invoke(const JavaClass* cls, const JavaObject* target, std::string_view method, JavaArgs args);
  template <class R>
  static R Convert(Value v, std::string_view what);
};

template <class R>
R JavaBridge::Convert(Value v, std::string_view what) {
  if constexpr (std::is_void_v<R>) {
    (void)v;
    (void)what;
  } else {
    if (auto* r = std::get_if<R>(&v)) return std::move(*r);
    throw JavaError(std::string(what) + ": the Java type does not fit the one asked for");
  }
}

template <class T>
T JavaBridge::GetStatic(const JavaClass& cls, std::string_view field) {
  constexpr int wanted = std::is_same_v<T, int32_t>       ? 2
                         : std::is_same_v<T, int64_t>     ? 3
                         : std::is_same_v<T, std::string> ? 4
                         : std::is_same_v<T, JavaObject>  ? 5
                                                          : -1;
  static_assert(wanted > 0, "a static field reads as int32_t, int64_t, std::string or JavaObject");
  return Convert<T>(GetStaticValue(cls, field, wanted), field);
}

template <class R>
R JavaBridge::CallStatic(const JavaClass& cls, std::string_view method, JavaArgs args) {
  return Convert<R>(Invoke(&cls, nullptr, method, args), method);
}

template <class R>
R JavaBridge::Call(const JavaObject& target, std::string_view method, JavaArgs args) {
  return Convert<R>(Invoke(nullptr, &target, method, args), method);
}

}  // namespace eng
