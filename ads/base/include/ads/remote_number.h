#pragma once
// The numbers in the remote tuning texts: invariant culture (a '.' decimal point, an optional
// sign, nothing else around them but spaces), and within the range the tuning value allows, so
// that a slip on the server ("-1" seconds between interstitials) cannot reach the timers.
#include <cstdint>
#include <string_view>

enum class RemoteNumber { Ok, NotANumber, OutOfRange };

// `out` is written only when the result is Ok.
RemoteNumber ParseRemoteFloat(std::string_view text, float min, float max, float& out);
RemoteNumber ParseRemoteInt(std::string_view text, int32_t min, int32_t max, int32_t& out);
