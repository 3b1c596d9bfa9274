/*
 * Reads whole files up to a size limit, replaces files in one step, and looks after the copies and
 * leftovers that this makes. A write goes to a temporary file beside its target and is then
 * renamed over it; the process id in the temporary name later lets RemoveStaleTempFiles tell an
 * abandoned file from one still being written. KeepFileAside renames a file to a time-stamped copy
 * and drops the oldest copies. Failed system calls are reported through return values, with log
 * lines from some of the functions, and errno is read before a later call can change it.
 */
#include "engine/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/log.h"

namespace eng {
namespace {

std::string ErrorText(int err) { return std::strerror(err); }

// Retries the short writes and interruptions that POSIX allows.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is still the one write set; WriteTextFileAtomic reads it right after this returns.
      return false;
    }
    // A short write is normal: if 4096 of 10000 bytes were taken, the loop goes on with the other
    // 5904.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The temporary name of one atomic write: "<target>.tmp-<pid>-<serial>".
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::string_view kAsideInfix = ".bad";

int OpenForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The UTC time as "YYYYMMDD-HHMMSS".
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // Fixed-width fields from year down to second make the text sort by time, which KeepFileAside
  // relies on.
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

bool ProcessIsGone(long pid) {
  // kill gives zero and negative ids a meaning of their own (process groups), so they are never
  // passed on.
  if (pid <= 0) return false;
  if (pid == static_cast<long>(::getpid())) return false;
  // Signal 0 sends nothing and only checks that the process exists. Only ESRCH counts as gone:
  // EPERM means it runs under another user. An id that has been reused reads as running, so the
  // file is kept.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

StoredFileRead ReadStoredFile(const std::string& path, size_t maxBytes) {
  StoredFileRead result;
  const int fd = OpenForReading(path);
  if (fd < 0) {
    // A file that is not there is an ordinary outcome: the result goes back as constructed, with
    // no problem text.
    if (errno != ENOENT) {
      result.status = StoredFileRead::Status::Unreadable;
      result.problem = std::string("cannot be read: ") + ErrorText(errno);
    }
    return result;
  }
  struct stat info {};
  // Turns an oversized file away before reading any of it; exactly maxBytes is still accepted.
  // Only a regular file's size can be relied on, so anything else is left to the check inside the
  // loop.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    result.status = StoredFileRead::Status::TooLarge;
    result.problem = fmt::format("{} bytes, more than the {} a file we read may have", info.st_size, maxBytes);
    return result;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A directory can end up here: it opens for reading, but read then fails.
      result.status = StoredFileRead::Status::Unreadable;
      result.problem = std::string("cannot be read: ") + ErrorText(errno);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    // A file that grows while it is read (or a device) is held to the same bound.
    if (text.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      result.status = StoredFileRead::Status::TooLarge;
      result.problem = fmt::format("more than the {} bytes a file we read may have", maxBytes);
      return result;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  result.status = StoredFileRead::Status::Ok;
  result.text = std::move(text);
  return result;
}

// The new name is in the same directory, so the rename stays on one file system. Old copies are
// removed only after it succeeds; if it fails, nothing has changed and `error`, when given, holds
// the reason.
std::optional<std::string> KeepFileAside(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // Copies are "<name>.bad-<stamp>" then "<stamp>-002", "-003", ... within one second, so that
  // names sort oldest first (a plain "<name>.bad" of an older build sorts before them all).
  const std::string prefix = target.filename().string() + std::string(kAsideInfix);
  const std::string stamped = prefix + "-" + TimeStamp();
  std::vector<std::string> copies;
  bool stampTaken = false;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For "save.json" this takes "save.json.bad" and "save.json.bad-...", but not
    // "save.json.badge".
    if (name.rfind(prefix, 0) != 0 || (name.size() != prefix.size() && name[prefix.size()] != '-')) continue;
    copies.push_back(name);
    if (name.rfind(stamped, 0) == 0) stampTaken = true;
  }
  std::sort(copies.begin(), copies.end());
  std::string name = stamped;
  if (stampTaken) {
    // The plain stamped name counts as 1, so the next is "-002". The highest serial is used, not
    // the number of copies, because older ones may have been removed: with only -004 and -005 left
    // the new one is -006 and still sorts last.
    int serial = 1;
    for (const std::string& copy : copies) {
      if (copy.rfind(stamped + "-", 0) != 0) continue;
      int n = 0;
      const char* first = copy.data() + stamped.size() + 1;
      if (std::from_chars(first, copy.data() + copy.size(), n).ec == std::errc{}) serial = std::max(serial, n);
    }
    name = fmt::format("{}-{:03}", stamped, serial + 1);
  }
  const std::string kept = (dir / name).string();
  if (std::rename(path.c_str(), kept.c_str()) != 0) {
    if (error) *error = ErrorText(errno);
    return std::nullopt;
  }
  copies.push_back(name);
  // The sizes are unsigned, so a plain subtraction would wrap round when there are fewer copies
  // than the limit.
  const size_t excess = copies.size() > kKeptAsideCopies ? copies.size() - kKeptAsideCopies : 0;
  // The list is sorted with the new copy at its end, so the oldest go first. A copy that cannot be
  // removed is passed over; the file has been kept all the same.
  for (size_t i = 0; i < excess; ++i) fs::remove(dir / copies[i], ec);
  return kept;
}

std::string KeepFileAsideText(const std::string& path) {
  std::string error;
  if (std::optional<std::string> kept = KeepFileAside(path, &error)) return "kept as \"" + *kept + "\"";
  return "could not be set aside: " + error;
}

void RemoveStaleTempFiles(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const std::string prefix = target.filename().string() + std::string(kTempInfix);
  std::error_code ec;
  // Collected first and removed after the walk, as it is unspecified whether a directory iterator
  // notices entries removed under it.
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // "<pid>-<serial>": only a writer that no longer runs leaves its file for good.
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    const auto [end_, err] = std::from_chars(first, last, pid);
    // "save.json.tmp-1234-0" gives pid 1234 and stops at the '-'. A name without a number there,
    // or with nothing or something else after it, is left alone.
    if (err != std::errc{} || end_ == last || *end_ != '-') continue;
    if (ProcessIsGone(pid)) stale.push_back(it->path());
  }
  for (const fs::path& file : stale) {
    // False as well when the file has already gone, so only a removal made here is logged.
    if (fs::remove(file, ec))
      Log::Info("removed \"{}\", left by a write that did not finish", file.string());
  }
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  StoredFileRead file = ReadStoredFile(path);
  if (file.status == StoredFileRead::Status::Ok) return std::move(file.text);
  // A missing file gives nullopt without a log line; one that is there but unreadable or too large
  // is named.
  if (file.status != StoredFileRead::Status::Missing) Log::Warning("\"{}\" {}", path, file.problem);
  return std::nullopt;
}

namespace {
std::function<void(const std::string&)>& FileWrittenHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

// The hook is read without a lock, so set it while no other thread is writing files. An empty
// function turns it off.
void SetFileWrittenHook(std::function<void(const std::string& path)> hook) { FileWrittenHook() = std::move(hook); }

bool WriteTextFileAtomic(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  // A name no other writer in this process or another one uses at the same time.
  static std::atomic<unsigned> counter{0};
  // Beside the target, because rename cannot cross file systems. Process 1234 writing "save.json"
  // first uses "save.json.tmp-1234-0".
  const std::string temp = path + std::string(kTempInfix) + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1));

  // O_EXCL makes the open fail if the name exists, instead of writing into a file left there.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warning("cannot write \"{}\": {}", path, ErrorText(errno));
    return false;
  }
  bool ok = WriteAll(fd, text);
  int err = ok ? 0 : errno;
  // Synced before the rename: otherwise a crash could leave the new name on disk without its
  // contents.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  // close can report a late write error; it counts only if nothing failed earlier, so the first
  // error is the one logged.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // Replaces the target in one step, so a reader opening the path finds either the old text or the
  // new, never a part.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Warning("cannot write \"{}\": {}", path, ErrorText(err));
    return false;
  }
  // The rename itself is durable only once the directory entry is on disk.
  std::string dir = fs::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  // Best effort: the new file is already in place, so a failure here does not change the result.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  // Reached only after a successful rename, on the writing thread and before the caller gets its
  // result.
  if (const auto& hook = FileWrittenHook()) hook(path);
  return true;
}

}  // namespace eng
