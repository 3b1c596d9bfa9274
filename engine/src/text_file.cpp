#include "engine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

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
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno != ENOENT) Log::Warning("cannot read \"{}\": {}", path, ErrorText(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Warning("cannot read \"{}\": {}", path, ErrorText(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

namespace {
std::function<void(const std::string&)>& FileWrittenHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

void SetFileWrittenHook(std::function<void(const std::string& path)> hook) { FileWrittenHook() = std::move(hook); }

bool WriteTextFileAtomic(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  // A name no other writer in this process or another one uses at the same time.
  static std::atomic<unsigned> counter{0};
  const std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1));

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warning("cannot write \"{}\": {}", path, ErrorText(errno));
    return false;
  }
  bool ok = WriteAll(fd, text);
  int err = ok ? 0 : errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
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
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (const auto& hook = FileWrittenHook()) hook(path);
  return true;
}

}  // namespace eng
