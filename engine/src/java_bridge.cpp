#include "engine/java_bridge.h"

#include "jvm_library.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log.h"

#if STACKYARD_JAVA_BRIDGE
#include <dlfcn.h>
#include <jni.h>
#endif

namespace eng {

// Reads and makes the references inside JavaObject and JavaClass.
struct JavaRefs;

namespace {

struct BridgeState {
  std::mutex mutex;
  std::condition_variable ended;  // the start has ended, with a JVM or without
  std::condition_variable released;  // a held start may begin
  bool held = false;                 // the background start waits for ReleaseStart
  JavaBridgeConfig config;
  bool tried = false;   // a start has begun (later configuration changes nothing)
  bool done = false;    // and has ended
  std::string failure;  // why there is no JVM, once tried
  // The main thread's tasks that wait for a start under way, in the order they came.
  std::deque<std::function<void()>> afterStart;
  std::atomic<bool> afterStartQueued{false};  // afterStart is not empty: the frame's cheap test
#if STACKYARD_JAVA_BRIDGE
  JavaVM* vm = nullptr;
  std::thread starter;
#endif
};

BridgeState& State() {
  // Never destroyed: JavaObjects in static storage release their references during exit.
  static BridgeState* state = new BridgeState;
  return *state;
}

// Adds what is not there yet: start-up code and every test fixture may configure the same.
void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  // Order is kept and empty strings are dropped: adding {"b", "", "a"} to {"a"} gives {"a", "b"}.
  for (const std::string& s : from)
    if (!s.empty() && std::find(to.begin(), to.end(), s) == to.end()) to.push_back(s);
}

// Lets a held background start begin (the caller holds the mutex): someone needs the JVM now.
void Release(BridgeState& s) {
  if (!s.held) return;
  s.held = false;
  s.released.notify_all();
}

}  // namespace

bool JavaBridge::Configure(const JavaBridgeConfig& config) {
  BridgeState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.tried) return false;
  if (!config.jvmLibrary.empty()) s.config.jvmLibrary = config.jvmLibrary;
  Append(s.config.classPath, config.classPath);
  Append(s.config.options, config.options);
  Append(s.config.preloadClasses, config.preloadClasses);
  return true;
}

// Empty before the first attempt and after a successful one. A thread that fails to attach to a
// running JVM is not recorded here; that reason goes only into the JavaError of the call.
std::string JavaBridge::unavailableReason() {
  BridgeState& s = State();
  std::lock_guard lock(s.mutex);
  return s.failure;
}

bool JavaBridge::Starting() {
  BridgeState& s = State();
  std::lock_guard lock(s.mutex);
  return s.tried && !s.done;
}

void JavaBridge::AfterStart(std::function<void()> task) {
  BridgeState& s = State();
  {
    std::lock_guard lock(s.mutex);
    // Behind the tasks still kept, so that they run in the order they came.
    if ((s.tried && !s.done) || !s.afterStart.empty()) {
      s.afterStart.push_back(std::move(task));
      s.afterStartQueued.store(true, std::memory_order_release);
      return;
    }
  }
  task();
}

bool JavaBridge::AfterStartQueued() { return State().afterStartQueued.load(std::memory_order_acquire); }

void JavaBridge::RunAfterStart(bool wait) {
  BridgeState& s = State();
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(s.mutex);
      if (s.afterStart.empty()) return;
      if (!s.done) {
        if (!wait) return;
        Release(s);
        s.ended.wait(lock, [&s] { return s.done; });
      }
      // One at a time: a task may keep further ones, which go behind the rest.
      task = std::move(s.afterStart.front());
      s.afterStart.pop_front();
      s.afterStartQueued.store(!s.afterStart.empty(), std::memory_order_release);
    }
    task();
  }
}

void JavaBridge::DropAfterStart() {
  BridgeState& s = State();
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(s.mutex);
    dropped.swap(s.afterStart);
    s.afterStartQueued.store(false, std::memory_order_release);
  }
}

// Turns a JavaError into a log line and false, so a caller can go on without Java. Exceptions of
// other types pass through.
bool JavaBridge::Guard(std::string_view what, const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const JavaError& e) {
    Log::Error("{}: {}", what, e.what());
    return false;
  }
}

#if !STACKYARD_JAVA_BRIDGE

// A build without the bridge (the web build): every call takes the "no JVM" path.
namespace {
constexpr const char* kNoBridge = "this build has no Java bridge";

[[noreturn]] void NoBridge() {
  BridgeState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.tried) throw JavaError(kNoBridge);
    s.tried = true;
    s.done = true;
    s.failure = kNoBridge;
  }
  Log::Warning("Java bridge: {}; calls into Java fail and the game runs on without them", kNoBridge);
  throw JavaError(kNoBridge);
}
}  // namespace

bool JavaBridge::Available() {
  try {
    NoBridge();
  } catch (const JavaError&) {
  }
  return false;
}
bool JavaBridge::Started() { return false; }
void JavaBridge::StartInBackground(bool) {}
void JavaBridge::ReleaseStart() {}
JavaClass JavaBridge::FindClass(std::string_view) { NoBridge(); }
void JavaBridge::SetStatic(const JavaClass&, std::string_view, const JavaArg&) { NoBridge(); }
std::string JavaBridge::ToString(const JavaObject&) { NoBridge(); }
JavaBridge::Value JavaBridge::GetStaticValue(const JavaClass&, std::string_view, int) { NoBridge(); }
JavaBridge::Value JavaBridge::Invoke(const JavaClass*, const JavaObject*, std::string_view, JavaArgs) { NoBridge(); }

#else

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_8;

// An unset variable and an empty one look the same to callers, so an empty value falls through to
// the next choice.
std::string EnvVar(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
// Bits of the int that getModifiers returns for methods and fields.
constexpr jint kModifierStatic = 0x0008;
constexpr jint kModifierFinal = 0x0010;

// Classes and reflection methods the bridge uses on every call, looked up once at start.
struct Reflection {
  jclass classClass, methodClass, fieldClass, stringClass, objectClass, throwableClass;
  jobject voidType, booleanType, intType, longType;  // the primitive classes (int.class, ...)
  jmethodID getMethod, getMethods, getField, getFields, isAssignableFrom, isPrimitive, className;
  jmethodID methodName, methodReturnType, methodParameterTypes, methodModifiers;
  jmethodID fieldType, fieldModifiers;
  jmethodID toString;
};

// Filled by LoadReflection under the state's lock, before the JVM pointer is published, and not
// changed after a successful start. That is why calls may read it without a lock.
Reflection gReflection;

// Text crosses as UTF-16 (JNI's modified UTF-8 differs from UTF-8 outside the basic plane and
// at NUL). Bytes that are no UTF-8 become U+FFFD, as do lone surrogates coming back.
std::u16string Utf16(std::string_view s) {
  std::u16string out(s.size(), u'\0');
  size_t n = 0;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out[n++] = c;
      ++i;
      continue;
    }
    // The lead byte gives the sequence length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4. Zero
    // marks a stray continuation byte or an invalid lead.
    size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    uint32_t cp = 0xFFFD;
    if (len == 0 || i + len > s.size()) {
      len = 1;
    } else {
      // The mask strips the length bits from the lead byte. For C3 A9, len is 2 and the mask 0x1F,
      // so v starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
      uint32_t v = c & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        ok = ok && (b >> 6) == 0x2;
        v = (v << 6) | (b & 0x3F);
      }
      // Smallest code point each length may carry, indexed by len. It rejects overlong forms: C0
      // 80 decodes to 0, below 0x80, so each of its two bytes becomes a U+FFFD of its own.
      static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
        cp = v;
      else
        len = 1;
    }
    if (cp >= 0x10000) {
      // Four bytes became two units: the buffer, one unit per byte, has room.
      cp -= 0x10000;
      // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD800 + 0x3D = 0xD83D and
      // 0xDC00 + 0x200 = 0xDE00.
      out[n++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out[n++] = static_cast<char16_t>(cp);
    }
    i += len;
  }
  out.resize(n);
  return out;
}

std::string Utf8(std::u16string_view s) {
  // Three bytes per unit is the worst case, for a single unit from 0x800 up. The string is cut to
  // the bytes written at the end.
  std::string out(s.size() * 3, '\0');
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp < 0x80) {
      out[n++] = static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra ++i skips the low half, which is now used up.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x800) {
      out[n++] = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
      out[n++] = static_cast<char>(0xE0 | (cp >> 12));
      out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
      // A pair of units (6 bytes of room) becomes four bytes.
      out[n++] = static_cast<char>(0xF0 | (cp >> 18));
      out[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    // The last continuation byte is the same for the two-, three- and four-byte forms, so the
    // branches above write only what comes before it.
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  out.resize(n);
  return out;
}

std::string JvmLibraryPath(const JavaBridgeConfig& config) {
  return FindJvmLibrary(config.jvmLibrary, STACKYARD_JVM_LIBRARY);
}

std::string ClassPath(const JavaBridgeConfig& config) {
  std::string joined;
  auto add = [&](const std::string& entry) {
    if (entry.empty()) return;
    if (!joined.empty()) joined += ':';
    joined += entry;
  };
  // Configured entries come before the environment's, so on a name clash their classes are found
  // first. The variable is added as one piece and may itself hold several entries joined by
  // colons.
  for (const std::string& e : config.classPath) add(e);
  add(EnvVar("STACKYARD_JAVA_CLASSPATH"));
  return joined;
}

// Global references for the reflection table; they live as long as the JVM.
jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (!local) return nullptr;
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// FindClass cannot look up a primitive by name, so its class object is read from the TYPE field of
// the box class: Integer.TYPE is int.class.
jobject PrimitiveType(JNIEnv* env, const char* box) {
  jclass c = env->FindClass(box);
  if (!c) return nullptr;
  jfieldID f = env->GetStaticFieldID(c, "TYPE", "Ljava/lang/Class;");
  jobject local = f ? env->GetStaticObjectField(c, f) : nullptr;
  jobject global = local ? env->NewGlobalRef(local) : nullptr;
  env->DeleteLocalRef(local);
  env->DeleteLocalRef(c);
  return global;
}

bool LoadReflection(JNIEnv* env) {
  Reflection& r = gReflection;
  r.classClass = GlobalClass(env, "java/lang/Class");
  r.methodClass = GlobalClass(env, "java/lang/reflect/Method");
  r.fieldClass = GlobalClass(env, "java/lang/reflect/Field");
  r.stringClass = GlobalClass(env, "java/lang/String");
  r.objectClass = GlobalClass(env, "java/lang/Object");
  r.throwableClass = GlobalClass(env, "java/lang/Throwable");
  r.voidType = PrimitiveType(env, "java/lang/Void");
  r.booleanType = PrimitiveType(env, "java/lang/Boolean");
  r.intType = PrimitiveType(env, "java/lang/Integer");
  r.longType = PrimitiveType(env, "java/lang/Long");
  if (env->ExceptionCheck() || !r.classClass || !r.methodClass || !r.fieldClass || !r.stringClass ||
      !r.objectClass || !r.throwableClass || !r.voidType || !r.booleanType || !r.intType || !r.longType) {
    env->ExceptionClear();
    return false;
  }
  r.getMethod = env->GetMethodID(r.classClass, "getMethod",
                                 "(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;");
  r.getMethods = env->GetMethodID(r.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
  r.getField = env->GetMethodID(r.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  r.getFields = env->GetMethodID(r.classClass, "getFields", "()[Ljava/lang/reflect/Field;");
  r.isAssignableFrom = env->GetMethodID(r.classClass, "isAssignableFrom", "(Ljava/lang/Class;)Z");
  r.isPrimitive = env->GetMethodID(r.classClass, "isPrimitive", "()Z");
  r.className = env->GetMethodID(r.classClass, "getName", "()Ljava/lang/String;");
  r.methodName = env->GetMethodID(r.methodClass, "getName", "()Ljava/lang/String;");
  r.methodReturnType = env->GetMethodID(r.methodClass, "getReturnType", "()Ljava/lang/Class;");
  r.methodParameterTypes = env->GetMethodID(r.methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
  r.methodModifiers = env->GetMethodID(r.methodClass, "getModifiers", "()I");
  r.fieldType = env->GetMethodID(r.fieldClass, "getType", "()Ljava/lang/Class;");
  r.fieldModifiers = env->GetMethodID(r.fieldClass, "getModifiers", "()I");
  r.toString = env->GetMethodID(r.objectClass, "toString", "()Ljava/lang/String;");
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return false;
  }
  return true;
}

// This thread's environment; a thread new to the JVM is attached as a daemon, so that it never
// holds the process open. Null when it cannot be attached.
JNIEnv* ThreadEnv(JavaVM* vm) {
  // A thread the bridge attached is detached when it ends: the JVM must not outlive its record
  // of a thread that is gone.
  struct Detacher {
    // Stays null for a thread that was attached already when it first came here. Such a thread
    // belongs to someone else, or created the JVM, and is not detached by this destructor.
    JavaVM* vm = nullptr;
    ~Detacher() {
      if (vm) vm->DetachCurrentThread();
    }
  };
  thread_local Detacher detacher;
  JNIEnv* env = nullptr;
  const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
  if (rc == JNI_EDETACHED && vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
    detacher.vm = vm;
    return env;
  }
  return rc == JNI_OK ? env : nullptr;
}

// Other stands for the primitive types the bridge does not carry, such as float and double.
enum class Kind { Void, Boolean, Int, Long, String, Object, Other };

// What the bridge reads a value of Java type `type` as; Other for a primitive it does not read.
// A pending exception (from asking whether it is primitive) is left for the caller.
Kind KindOfType(JNIEnv* env, jobject type) {
  if (env->IsSameObject(type, gReflection.voidType)) return Kind::Void;
  if (env->IsSameObject(type, gReflection.booleanType)) return Kind::Boolean;
  if (env->IsSameObject(type, gReflection.intType)) return Kind::Int;
  if (env->IsSameObject(type, gReflection.longType)) return Kind::Long;
  if (env->IsSameObject(type, gReflection.stringClass)) return Kind::String;
  return env->CallBooleanMethod(type, gReflection.isPrimitive) == JNI_TRUE ? Kind::Other : Kind::Object;
}

// A public static method of a class read at start, found before any call needs it.
struct ResolvedMethod {
  jmethodID id;
  Kind kind;  // of its return type
};

// Those methods whose parameters are all String, int or long, by "<class>.<name>(<types>)" as a
// call names itself (Signature below): a static call that finds its method here skips the
// reflection lookups, which the JVM runs interpreted at tens of microseconds a call. Filled by
// the thread that starts the JVM before the start ends and only read after it, so it needs no
// lock; a name two methods would share is left out (the call then looks it up as any other).
std::unordered_map<std::string, ResolvedMethod>& ResolvedStatics() {
  static auto* methods = new std::unordered_map<std::string, ResolvedMethod>;
  return *methods;
}

// The text of a Java string, in UTF-8; a pending exception is left for the caller.
std::string TextOf(JNIEnv* env, jstring s) {
  const jsize length = env->GetStringLength(s);
  std::u16string text(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(text.data()));
  return Utf8(text);
}

// One method of `className` for ResolvedStatics: its key, or nothing when it is not static or
// takes or returns what the table does not hold. A pending exception is left for the caller.
std::optional<std::pair<std::string, ResolvedMethod>> ResolveStatic(JNIEnv* env, const std::string& className, jobject m) {
  const jint modifiers = env->CallIntMethod(m, gReflection.methodModifiers);
  if (env->ExceptionCheck() || !(modifiers & kModifierStatic)) return std::nullopt;
  auto name = static_cast<jstring>(env->CallObjectMethod(m, gReflection.methodName));
  if (env->ExceptionCheck() || !name) return std::nullopt;
  std::string key = className + "." + TextOf(env, name) + "(";
  auto params = static_cast<jobjectArray>(env->CallObjectMethod(m, gReflection.methodParameterTypes));
  if (env->ExceptionCheck() || !params) return std::nullopt;
  const jsize n = env->GetArrayLength(params);
  for (jsize k = 0; k < n; ++k) {
    jobject p = env->GetObjectArrayElement(params, k);
    const char* type = env->IsSameObject(p, gReflection.stringClass) ? "String"
                       : env->IsSameObject(p, gReflection.intType)   ? "int"
                       : env->IsSameObject(p, gReflection.longType)  ? "long"
                                                                      : nullptr;
    env->DeleteLocalRef(p);
    if (!type) return std::nullopt;
    if (k > 0) key += ", ";
    key += type;
  }
  key += ')';
  jobject ret = env->CallObjectMethod(m, gReflection.methodReturnType);
  if (env->ExceptionCheck() || !ret) return std::nullopt;
  const Kind kind = KindOfType(env, ret);
  if (env->ExceptionCheck() || kind == Kind::Other) return std::nullopt;
  return std::pair{std::move(key), ResolvedMethod{env->FromReflectedMethod(m), kind}};
}

// Loads the configured classes and their reflection data (the public methods and fields that
// every call looks up), and resolves their static methods (ResolvedStatics), so that a call
// made later on another thread finds them ready.
void Preload(JNIEnv* env, const std::vector<std::string>& classes) {
  std::unordered_map<std::string, ResolvedMethod>& resolved = ResolvedStatics();
  std::vector<std::string> shared;  // keys two methods would have
  for (const std::string& name : classes) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '.', '/');
    jclass cls = env->FindClass(path.c_str());
    if (env->ExceptionCheck() || !cls) {
      env->ExceptionClear();
      continue;
    }
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(cls, gReflection.getMethods));
    if (env->ExceptionCheck()) env->ExceptionClear();
    const jsize n = methods ? env->GetArrayLength(methods) : 0;
    for (jsize i = 0; i < n; ++i) {
      if (env->PushLocalFrame(16) != JNI_OK) break;
      std::optional<std::pair<std::string, ResolvedMethod>> r =
          ResolveStatic(env, name, env->GetObjectArrayElement(methods, i));
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
        r.reset();
      }
      env->PopLocalFrame(nullptr);
      if (r && !resolved.emplace(r->first, r->second).second) shared.push_back(r->first);
    }
    if (methods) env->DeleteLocalRef(methods);
    jobject fields = env->CallObjectMethod(cls, gReflection.getFields);
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (fields) env->DeleteLocalRef(fields);
    env->DeleteLocalRef(cls);
  }
  for (const std::string& key : shared) resolved.erase(key);
}

// Loads libjvm and starts (or joins) the process's JVM with `config`; says why not in `failure`.
bool CreateJvm(const JavaBridgeConfig& config, std::string& failure, JavaVM*& out) {
  const std::string path = JvmLibraryPath(config);
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = ::dlerror();
    failure = "cannot load " + path + (why ? std::string(": ") + why : std::string());
    return false;
  }
  using GetCreated = jint (*)(JavaVM**, jsize, jsize*);
  using Create = jint (*)(JavaVM**, void**, void*);
  auto getCreated = reinterpret_cast<GetCreated>(::dlsym(lib, "JNI_GetCreatedJavaVMs"));
  auto create = reinterpret_cast<Create>(::dlsym(lib, "JNI_CreateJavaVM"));
  if (!getCreated || !create) {
    failure = path + " is not a JVM library (no JNI_CreateJavaVM)";
    return false;
  }

  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jsize count = 0;
  if (getCreated(&vm, 1, &count) != JNI_OK || count == 0) {
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + ClassPath(config));
    // The game, not the JVM, answers SIGINT and SIGTERM.
    texts.push_back("-Xrs");
    // Nothing reaches into the running game from outside, and nothing is left in the temp
    // folder, killed or not: no attach listener (its socket, .java_pid<pid>, would let any
    // process of the same user dump a heap holding the publisher's credentials; -Xrs alone
    // starts it at once) and no shared performance file (hsperfdata_<user>/<pid>).
    texts.push_back("-XX:+DisableAttachMechanism");
    texts.push_back("-XX:-UsePerfData");
    Append(texts, config.options);
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = kJniVersion;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
      failure = "the JVM in " + path + " did not start (JNI_CreateJavaVM returned " + std::to_string(rc) + ")";
      return false;
    }
  } else if (!(env = ThreadEnv(vm))) {
    failure = "cannot attach to the running JVM";
    return false;
  }
  if (!LoadReflection(env)) {
    failure = "the JVM lacks the reflection classes the bridge needs";
    return false;
  }
  Preload(env, config.preloadClasses);
  out = vm;
  return true;
}

// Loads libjvm and starts (or joins) the process's JVM, once, on the first thread that needs it.
// The lock is let go meanwhile, so that the main thread may ask whether the JVM runs and go on
// while a start beside it takes its time; other threads that need the JVM wait for the end.
bool Start(BridgeState& s, std::unique_lock<std::mutex>& lock) {
  s.tried = true;
  const JavaBridgeConfig config = s.config;
  lock.unlock();
  std::string failure;
  JavaVM* vm = nullptr;
  const bool ok = CreateJvm(config, failure, vm);
  lock.lock();
  s.failure = std::move(failure);
  s.vm = ok ? vm : nullptr;
  s.done = true;
  s.ended.notify_all();
  return ok;
}

void WarnNoJvm(const std::string& why) {
  Log::Warning("Java bridge: no JVM ({}); calls into Java fail and the game runs on without them", why);
}

// The calling thread's JNI environment, starting the JVM on first use; null without a JVM.
JNIEnv* CurrentEnv(std::string* why) {
  BridgeState& s = State();
  JavaVM* vm = nullptr;
  bool failedNow = false;
  {
    std::unique_lock lock(s.mutex);
    if (!s.tried) {
      failedNow = !Start(s, lock);
    } else {
      Release(s);
      s.ended.wait(lock, [&s] { return s.done; });
    }
    vm = s.vm;
    if (!vm) *why = s.failure;
  }
  if (failedNow) WarnNoJvm(*why);
  if (!vm) return nullptr;
  JNIEnv* env = ThreadEnv(vm);
  if (!env) *why = "cannot attach this thread to the JVM";
  return env;
}

// The environment for releasing a reference: never starts anything.
JNIEnv* EnvIfRunning() {
  // Null when no JVM has been started or the start failed. Otherwise it may attach the calling
  // thread, because the last owner of a reference can go away on a thread new to the JVM.
  BridgeState& s = State();
  JavaVM* vm;
  {
    std::lock_guard lock(s.mutex);
    vm = s.vm;
  }
  return vm ? ThreadEnv(vm) : nullptr;
}

// One bridge call: its JNI environment and a local frame popped when the call ends, however it
// ends, so none of the local references made on the way survive it.
class JniCall {
 public:
  // Keeps only a view of `what`, so the caller's string must outlive this object. If the
  // constructor throws, the destructor does not run, so no frame is popped that was not pushed.
  explicit JniCall(std::string_view what) : what_(what) {
    std::string why;
    env_ = CurrentEnv(&why);
    if (!env_) throw JavaError("no JVM: " + why);
    if (env_->PushLocalFrame(32) != JNI_OK) {
      env_->ExceptionClear();
      throw JavaError(std::string(what_) + ": out of memory for JNI references");
    }
  }
  ~JniCall() { env_->PopLocalFrame(nullptr); }
  JniCall(const JniCall&) = delete;
  JniCall& operator=(const JniCall&) = delete;

  JNIEnv* operator->() const { return env_; }
  JNIEnv* env() const { return env_; }

  // Turns a pending Java exception into a JavaError with the exception's text.
  void Check() const {
    // Needed after JNI calls that can run Java code or allocate: with an exception pending, most
    // further JNI calls are not allowed.
    if (!env_->ExceptionCheck()) return;
    jthrowable t = env_->ExceptionOccurred();
    // Cleared before Describe, which calls toString on the exception and may not do so while one
    // is pending.
    env_->ExceptionClear();
    Fail(Describe(t));
  }
  [[noreturn]] void Fail(const std::string& why) const { throw JavaError(std::string(what_) + ": " + why); }

  jstring NewString(std::string_view utf8) const {
    const std::u16string text = Utf16(utf8);
    jstring s = env_->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    Check();
    return s;
  }
  std::string Text(jstring s) const {
    if (!s) return {};
    std::string text = TextOf(env_, s);
    Check();
    return text;
  }
  std::string ClassName(jobject cls) const {
    auto name = static_cast<jstring>(env_->CallObjectMethod(cls, gReflection.className));
    Check();  // no JNI call may follow a pending exception
    return Text(name);
  }
  bool IsPrimitive(jobject cls) const {
    const bool p = env_->CallBooleanMethod(cls, gReflection.isPrimitive) == JNI_TRUE;
    Check();
    return p;
  }
  bool Assignable(jobject to, jobject from) const {
    const bool a = env_->CallBooleanMethod(to, gReflection.isAssignableFrom, from) == JNI_TRUE;
    Check();
    return a;
  }

 private:
  // The exception's own toString may throw or return null; a fixed text then stands in, so that
  // reporting an error cannot raise another.
  std::string Describe(jthrowable t) const {
    auto text = static_cast<jstring>(env_->CallObjectMethod(t, gReflection.toString));
    if (env_->ExceptionCheck() || !text) {
      env_->ExceptionClear();
      return "a Java exception";
    }
    return Text(text);
  }

  std::string_view what_;
  JNIEnv* env_ = nullptr;
};

// The Java name of an argument's type, for messages.
std::string TypeName(const JavaArg& a) {
  // The numbers are the positions of JavaArg's alternatives: string, 32-bit int, 64-bit int,
  // object. ArgumentClass, ArgumentValue and SetStatic switch on the same order, so a change to it
  // must reach all of them.
  switch (a.index()) {
    case 0: return "String";
    case 1: return "int";
    case 2: return "long";
    default: return "Object";
  }
}

}  // namespace

struct JavaRefs {
  // Lends the reference without taking ownership: it is valid only while the JavaObject holds it.
  static jobject Get(const JavaObject& o) { return static_cast<jobject>(o.ref_.get()); }
  static jclass Get(const JavaClass& c) { return static_cast<jclass>(Get(c.class_)); }
  // Promotes a local reference of the current call to a global one.
  static JavaObject Keep(JNIEnv* env, jobject local) {
    JavaObject o;
    // A Java null becomes an empty JavaObject, with no global reference to release.
    if (!local) return o;
    jobject global = env->NewGlobalRef(local);
    if (!global) throw JavaError("out of memory for a JNI global reference");
    // The deleter runs on whichever thread drops the last owner, so it looks up that thread's
    // environment instead of keeping `env`, which is valid on the current thread only.
    o.ref_ = std::shared_ptr<void>(global, [](void* p) {
      if (JNIEnv* e = EnvIfRunning()) e->DeleteGlobalRef(static_cast<jobject>(p));
    });
    return o;
  }
  static JavaClass MakeClass(JavaObject ref, std::string name) {
    JavaClass c;
    c.class_ = std::move(ref);
    c.name_ = std::move(name);
    return c;
  }
};

namespace {

// The class a method is looked for under: the argument's type as the bridge maps it. Null for a
// null object, which fits any object parameter.
jobject ArgumentClass(const JniCall& call, const JavaArg& a) {
  switch (a.index()) {
    case 0: return gReflection.stringClass;
    case 1: return gReflection.intType;
    case 2: return gReflection.longType;
    default: {
      jobject o = JavaRefs::Get(std::get<JavaObject>(a));
      return o ? call->GetObjectClass(o) : nullptr;
    }
  }
}

jvalue ArgumentValue(const JniCall& call, const JavaArg& a) {
  jvalue v{};
  switch (a.index()) {
    // Makes a local reference, which lasts until the JniCall's frame is popped and so outlives the
    // Java call that uses it.
    case 0: v.l = call.NewString(std::get<std::string>(a)); break;
    case 1: v.i = std::get<int32_t>(a); break;
    case 2: v.j = std::get<int64_t>(a); break;
    default: v.l = JavaRefs::Get(std::get<JavaObject>(a)); break;
  }
  return v;
}

// For messages only: method "show" with a string and an int gives "show(String, int)".
std::string Signature(std::string_view method, JavaArgs args) {
  std::string s(method);
  s += '(';
  bool first = true;
  for (const JavaArg& a : args) {
    if (!first) s += ", ";
    s += TypeName(a);
    first = false;
  }
  s += ')';
  return s;
}

// A public method of `cls` named `name` for these argument classes: the exact match first, else
// the one method whose object parameters accept the object arguments.
jobject FindMethod(const JniCall& call, jclass cls, std::string_view name, const std::vector<jobject>& types,
                   bool anyObject) {
  JNIEnv* env = call.env();
  const auto count = static_cast<jsize>(types.size());
  bool exact = true;
  for (jobject t : types) exact = exact && t != nullptr;
  if (exact) {
    jobjectArray array = env->NewObjectArray(count, gReflection.classClass, nullptr);
    call.Check();
    for (jsize i = 0; i < count; ++i) env->SetObjectArrayElement(array, i, types[static_cast<size_t>(i)]);
    jstring jname = call.NewString(name);
    jobject m = env->CallObjectMethod(cls, gReflection.getMethod, jname, array);
    if (!env->ExceptionCheck()) return m;
    env->ExceptionClear();
  }
  if (!anyObject) return nullptr;
  auto methods = static_cast<jobjectArray>(env->CallObjectMethod(cls, gReflection.getMethods));
  call.Check();
  jobject found = nullptr;
  const jsize n = env->GetArrayLength(methods);
  for (jsize i = 0; i < n; ++i) {
    jobject m = env->GetObjectArrayElement(methods, i);
    auto methodName = static_cast<jstring>(env->CallObjectMethod(m, gReflection.methodName));
    call.Check();
    const bool named = call.Text(methodName) == name;
    env->DeleteLocalRef(methodName);
    if (!named) {
      env->DeleteLocalRef(m);
      continue;
    }
    auto params = static_cast<jobjectArray>(env->CallObjectMethod(m, gReflection.methodParameterTypes));
    call.Check();
    bool fits = env->GetArrayLength(params) == count;
    for (jsize k = 0; fits && k < count; ++k) {
      jobject p = env->GetObjectArrayElement(params, k);
      jobject a = types[static_cast<size_t>(k)];
      fits = a ? call.Assignable(p, a) : !call.IsPrimitive(p);
      env->DeleteLocalRef(p);
    }
    env->DeleteLocalRef(params);
    if (!fits) {
      env->DeleteLocalRef(m);
      continue;
    }
    if (found) call.Fail("more than one method fits these arguments");
    found = m;
  }
  return found;
}

Kind KindOf(const JniCall& call, jobject type) {
  const Kind kind = KindOfType(call.env(), type);
  call.Check();
  return kind;
}

// A public field of `cls`, static; its id and type.
std::pair<jfieldID, jobject> FindStaticField(const JniCall& call, jclass cls, std::string_view field,
                                            std::string_view className, bool forWriting) {
  JNIEnv* env = call.env();
  jobject f = env->CallObjectMethod(cls, gReflection.getField, call.NewString(field));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    call.Fail("no public field \"" + std::string(field) + "\" in " + std::string(className));
  }
  const jint modifiers = env->CallIntMethod(f, gReflection.fieldModifiers);
  call.Check();
  if (!(modifiers & kModifierStatic)) call.Fail("the field is not static");
  // Writes through JNI do not respect final by themselves, so the check is made here.
  if (forWriting && (modifiers & kModifierFinal)) call.Fail("the field is final");
  jobject type = env->CallObjectMethod(f, gReflection.fieldType);
  call.Check();
  // The type is a local reference, usable only while the caller's JniCall lives.
  return {env->FromReflectedField(f), type};
}

}  // namespace

bool JavaBridge::Available() {
  // Not a passive query: it starts the JVM if that has not been tried. It is also false when only
  // the calling thread cannot attach.
  std::string why;
  return CurrentEnv(&why) != nullptr;
}

void JavaBridge::StartInBackground(bool held) {
  BridgeState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.tried) return;
  // Under way from now on, before the thread runs: Starting() and AfterStart see it at once.
  s.tried = true;
  s.held = held;
  // Kept in the never-destroyed state: a run that ends at once leaves it running, not aborted.
  s.starter = std::thread([] {
    BridgeState& state = State();
    std::unique_lock starting(state.mutex);
    state.released.wait(starting, [&state] { return !state.held; });
    JavaVM* vm = Start(state, starting) ? state.vm : nullptr;
    const std::string why = state.failure;
    starting.unlock();
    if (!vm) {
      WarnNoJvm(why);
      return;
    }
    // The thread that created the JVM was attached to it as its main thread; it ends here.
    vm->DetachCurrentThread();
  });
}

void JavaBridge::ReleaseStart() {
  BridgeState& s = State();
  std::lock_guard lock(s.mutex);
  Release(s);
}

bool JavaBridge::Started() {
  // Does not start anything, but waits for the lock, so during a start it returns only once that
  // has ended.
  BridgeState& s = State();
  std::lock_guard lock(s.mutex);
  return s.vm != nullptr;
}

JavaClass JavaBridge::FindClass(std::string_view qualifiedName) {
  JniCall call("FindClass");
  std::string path(qualifiedName);
  // JNI wants slashes: "java.lang.String" is looked up as "java/lang/String". The dotted name is
  // kept for messages.
  for (char& c : path)
    if (c == '.') c = '/';
  jclass cls = call->FindClass(path.c_str());
  if (call->ExceptionCheck() || !cls) {
    call->ExceptionClear();
    throw JavaError("class " + std::string(qualifiedName) + " not found");
  }
  return JavaRefs::MakeClass(JavaRefs::Keep(call.env(), cls), std::string(qualifiedName));
}

JavaBridge::Value JavaBridge::GetStaticValue(const JavaClass& cls, std::string_view field, int wanted) {
  if (!cls) throw JavaError("read of the static field " + std::string(field) + " on no class");
  // Declared before the JniCall, which only views it.
  const std::string what = cls.name() + "." + std::string(field);
  JniCall call(what);
  jclass c = JavaRefs::Get(cls);
  auto [id, type] = FindStaticField(call, c, field, cls.name(), false);
  const Kind kind = KindOf(call, type);
  // `wanted` selects the type: 2 is int, 3 is long, 4 is String, and other values mean an object.
  // Nothing is converted, so an int field read as long fails.
  switch (wanted) {
    case 2:
      if (kind != Kind::Int) call.Fail("the field is not an int");
      return static_cast<int32_t>(call->GetStaticIntField(c, id));
    case 3:
      if (kind != Kind::Long) call.Fail("the field is not a long");
      return static_cast<int64_t>(call->GetStaticLongField(c, id));
    case 4:
      if (kind != Kind::String) call.Fail("the field is not a String");
      return call.Text(static_cast<jstring>(call->GetStaticObjectField(c, id)));
    default:
      // A String field may also be read as a plain object. Unlike the String read above, this
      // keeps null apart from empty text.
      if (kind != Kind::Object && kind != Kind::String) call.Fail("the field is not an object");
      return JavaRefs::Keep(call.env(), call->GetStaticObjectField(c, id));
  }
}

void JavaBridge::SetStatic(const JavaClass& cls, std::string_view field, const JavaArg& value) {
  if (!cls) throw JavaError("write of the static field " + std::string(field) + " on no class");
  const std::string what = cls.name() + "." + std::string(field);
  JniCall call(what);
  jclass c = JavaRefs::Get(cls);
  auto [id, type] = FindStaticField(call, c, field, cls.name(), true);
  const Kind kind = KindOf(call, type);
  switch (value.index()) {
    case 0:
      // Besides a String field, one of a wider type such as Object or CharSequence will do.
      if (kind != Kind::String && !(kind == Kind::Object && call.Assignable(type, gReflection.stringClass)))
        call.Fail("the field does not take a String");
      call->SetStaticObjectField(c, id, call.NewString(std::get<std::string>(value)));
      break;
    case 1:
      if (kind != Kind::Int) call.Fail("the field is not an int");
      call->SetStaticIntField(c, id, std::get<int32_t>(value));
      break;
    case 2:
      if (kind != Kind::Long) call.Fail("the field is not a long");
      call->SetStaticLongField(c, id, std::get<int64_t>(value));
      break;
    default: {
      jobject o = JavaRefs::Get(std::get<JavaObject>(value));
      if (kind == Kind::Other || kind == Kind::Void || kind == Kind::Boolean || kind == Kind::Int ||
          kind == Kind::Long)
        call.Fail("the field is not an object");
      // JNI does not check the type of a stored object, so a wrong one has to be stopped here. A
      // null object passes and sets the field to null.
      if (o && !call.Assignable(type, call->GetObjectClass(o)))
        call.Fail("the field does not take a " + call.ClassName(call->GetObjectClass(o)));
      call->SetStaticObjectField(c, id, o);
      break;
    }
  }
  call.Check();
}

JavaBridge::Value JavaBridge::Invoke(const JavaClass* cls, const JavaObject* target, std::string_view method,
                                     JavaArgs args) {
  const std::string signature = Signature(method, args);
  if (cls && !*cls) throw JavaError("call of " + signature + " on no class");
  if (target && !*target) throw JavaError("call of " + signature + " on null");
  const std::string what = cls ? cls->name() + "." + signature : signature;
  JniCall call(what);
  JNIEnv* env = call.env();
  jobject self = target ? JavaRefs::Get(*target) : nullptr;
  jclass c = cls ? JavaRefs::Get(*cls) : env->GetObjectClass(self);

  std::vector<jobject> types;
  types.reserve(args.size());
  bool anyObject = false;
  for (const JavaArg& a : args) {
    types.push_back(ArgumentClass(call, a));
    anyObject = anyObject || std::holds_alternative<JavaObject>(a);
  }
  bool isStatic = true;
  Kind kind;
  jmethodID id;
  const auto& resolved = ResolvedStatics();
  if (const auto found = cls && !anyObject ? resolved.find(what) : resolved.end(); found != resolved.end()) {
    kind = found->second.kind;
    id = found->second.id;
  } else {
    jobject m = FindMethod(call, c, method, types, anyObject);
    if (!m) call.Fail("no public method of these argument types in " + (cls ? cls->name() : call.ClassName(c)));
    const jint modifiers = env->CallIntMethod(m, gReflection.methodModifiers);
    call.Check();
    isStatic = (modifiers & kModifierStatic) != 0;
    if (cls && !isStatic) call.Fail("the method is not static");
    if (target && isStatic) call.Fail("the method is static: call it on its class");
    jobject returnType = env->CallObjectMethod(m, gReflection.methodReturnType);
    call.Check();
    kind = KindOf(call, returnType);
    if (kind == Kind::Other) call.Fail("the method returns a type the bridge does not read");
    id = env->FromReflectedMethod(m);
  }

  std::vector<jvalue> values;
  values.reserve(args.size());
  for (const JavaArg& a : args) values.push_back(ArgumentValue(call, a));
  const jvalue* v = values.data();

  Value result;
  jobject object = nullptr;
  switch (kind) {
    case Kind::Void:
      isStatic ? env->CallStaticVoidMethodA(c, id, v) : env->CallVoidMethodA(self, id, v);
      break;
    case Kind::Boolean:
      result = (isStatic ? env->CallStaticBooleanMethodA(c, id, v) : env->CallBooleanMethodA(self, id, v)) == JNI_TRUE;
      break;
    case Kind::Int:
      result = static_cast<int32_t>(isStatic ? env->CallStaticIntMethodA(c, id, v) : env->CallIntMethodA(self, id, v));
      break;
    case Kind::Long:
      result = static_cast<int64_t>(isStatic ? env->CallStaticLongMethodA(c, id, v) : env->CallLongMethodA(self, id, v));
      break;
    case Kind::String:
    case Kind::Object:
    case Kind::Other:
      object = isStatic ? env->CallStaticObjectMethodA(c, id, v) : env->CallObjectMethodA(self, id, v);
      break;
  }
  call.Check();
  if (kind == Kind::String) result = call.Text(static_cast<jstring>(object));
  if (kind == Kind::Object) result = JavaRefs::Keep(env, object);
  return result;
}

std::string JavaBridge::ToString(const JavaObject& object) {
  // Answers without a JVM, and so does not start one, when the object is empty.
  if (!object) return "null";
  JniCall call("toString");
  // The method id is Object's, but the call is virtual, so an override in the object's class runs.
  auto text = static_cast<jstring>(call->CallObjectMethod(JavaRefs::Get(object), gReflection.toString));
  call.Check();
  return text ? call.Text(text) : std::string("null");
}

#endif

}  // namespace eng
