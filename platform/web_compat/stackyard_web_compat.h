#pragma once
// What the web toolchain (emscripten 3.1.6: clang 14 with libc++ 13) lacks of C++20, bridged in
// one place. The web build force-includes this header in every file and puts this folder first
// on the include path, so that `#include <coroutine>` lands here as well. Nothing here is used
// by the desktop or ARM builds, whose libstdc++ has all of it.
#if defined(__EMSCRIPTEN__)

// <cstring> first: it defines _LIBCPP_VERSION, which the tests below read.
#include <cstring>
#include <type_traits>
// After <cstring>: the version test below needs _LIBCPP_VERSION.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#endif

// libc++ 13 ships the coroutine library under std::experimental only; clang 14 itself looks the
// traits up there, so aliasing the names into std is enough.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
// std::bit_cast came with libc++ 14; this is its definition for trivially copyable types.
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
namespace std {
// Floating-point from_chars came with libc++ 17. This one reads what from_chars reads in the
// general format (no leading spaces, no '+', no "0x"), through strtod in the C locale, which is
// the only locale a page has.
template <class F>
  requires(is_same_v<F, float> || is_same_v<F, double>)
from_chars_result from_chars(const char* first, const char* last, F& value, chars_format = chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !(*p == '.' || (*p >= '0' && *p <= '9') || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, errc::invalid_argument};
  std::string text(first, last);
  // "0x1" is a zero followed by other text in the general format.
  const size_t digits = static_cast<size_t>(p - first);
  if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
    text.resize(digits + 1);
  char* end = nullptr;
  errno = 0;
  const F v = is_same_v<F, float> ? static_cast<F>(std::strtof(text.c_str(), &end)) : static_cast<F>(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc{}};
}
}  // namespace std
#endif

#endif  // __EMSCRIPTEN__
