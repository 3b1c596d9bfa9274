#pragma once
// Whole-file text access for the private data directory (preferences, the save file), and the
// steps every reader of such a file shares: a bounded read, keeping an unusable file aside, and
// clearing the temporary files of writes that were killed.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The one size bound of every file read from outside (the save file, preferences, level and
// boot files, the ad profile, the remote configuration, the settings asset): larger ones are
// refused as unreadable. Ours stay far below it, and a reader must not hold hundreds of
// megabytes because an outside file grew or names a device.
inline constexpr size_t kMaxStoredFileBytes = size_t{1} << 20;

// Kept-aside copies of one file that survive; older ones are removed as new ones arrive.
inline constexpr size_t kKeptAsideCopies = 5;

struct StoredFileRead {
  enum class Status { Ok, Missing, Unreadable, TooLarge };
  Status status = Status::Missing;
  std::string text;     // the content when Ok
  std::string problem;  // what went wrong when Unreadable or TooLarge, for a message
};

// Reads a stored file of at most `maxBytes`. Missing is not an error and logs nothing; the
// caller decides what Unreadable and TooLarge mean (usually: keep the file aside).
StoredFileRead ReadStoredFile(const std::string& path, size_t maxBytes = kMaxStoredFileBytes);

// Renames an unusable file to "<path>.bad-<UTC date>-<time>" (then "-002", "-003", ... within
// the same second), so that every bad file met is kept and none overwrites an earlier one, then
// removes the oldest kept copies beyond kKeptAsideCopies. Returns the kept name, or nothing
// with the reason in `error` when the file could not be renamed.
std::optional<std::string> KeepFileAside(const std::string& path, std::string* error = nullptr);

// `kept as "<name>"` or "could not be set aside: <reason>", for the caller's warning.
std::string KeepFileAsideText(const std::string& path);

// Removes the temporary files that WriteTextFileAtomic left beside `path` when its process
// was killed mid-write: those whose writer process no longer runs.
void RemoveStaleTempFiles(const std::string& path);

// The whole file, or nothing when it does not exist, cannot be read or is over
// kMaxStoredFileBytes (the latter two are logged as a warning naming the file).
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
