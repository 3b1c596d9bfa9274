#pragma once
#include <cstdint>

// Keys of the event center. No members yet: a system that uses the event center adds its own,
// until then callers cast integers.
enum class EventTypes : int32_t {};
