#pragma once
// Whole-file text access for the private data directory (preferences, the save file).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The whole file, or nothing when it does not exist or cannot be read (the latter is logged as
// a warning naming the file).
std::optional<std::string> ReadTextFile(const std::string& path);

// Replaces the file so that a crash at any moment leaves either the old or the new content:
// a temporary file in the same directory is written, flushed to disk, then renamed over the
// target. The directory must exist. False, with a warning, on failure; the old file is kept
// and no temporary file is left behind.
bool WriteTextFileAtomic(const std::string& path, std::string_view text);

// Called with the path after every successful WriteTextFileAtomic, on the writer's thread. A
// platform whose files live in memory until it copies them out (the browser's storage) makes
// them durable there. One hook per process; an empty function removes it.
void SetFileWrittenHook(std::function<void(const std::string& path)> hook);

}  // namespace eng
