#include "Aldercore/platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace aldercore {
namespace {

[[noreturn]] void throwError(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Closes the descriptor on every path out of a scope.
class Descriptor {
public:
  explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
  ~Descriptor() {
    if (m_descriptor >= 0) ::close(m_descriptor);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return m_descriptor; }
  // Closes now, reporting the error a buffered write may only show here.
  int close() {
    const int result = ::close(m_descriptor);
    m_descriptor = -1;
    return result;
  }

private:
  int m_descriptor;
};

void writeAll(int descriptor, std::string_view contents, const std::string& what) {
  while (!contents.empty()) {
    const ssize_t written = ::write(descriptor, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throwError(errno, what);
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The temporary files of a replacement are "." + the file's name + "." + six letters or
// digits (mkstemp's).
// Built by appending: GCC 12 wrongly sees overlapping copies in `"." + string&&` once
// inlined at -O2 (-Wrestrict, its bug 105329).
std::string temporaryPrefix(const std::filesystem::path& path) {
  std::string prefix = ".";
  prefix += path.filename().string();
  prefix += '.';
  return prefix;
}
constexpr std::string_view kTemporarySuffix = "XXXXXX";

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTemporarySuffix.size() || name.rfind(prefix, 0) != 0) {
    return false;
  }
  return std::all_of(
      name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      });
}

class FileLock final : public FileSystem::Lock {
public:
  explicit FileLock(int descriptor) : m_descriptor(descriptor) {}
  // Closing the descriptor lets go of the lock.
  ~FileLock() override { ::close(m_descriptor); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  int m_descriptor;
};

class PosixFileSystem final : public FileSystem {
public:
  std::optional<std::string> readFile(const std::filesystem::path& path) override {
    const std::string what = "cannot read " + path.string();
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
      if (errno == ENOENT) return std::nullopt;
      throwError(errno, what);
    }
    std::string contents;
    std::vector<char> buffer(1 << 16);
    while (true) {
      const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
      if (count < 0) {
        if (errno == EINTR) continue;
        throwError(errno, what);
      }
      if (count == 0) return contents;
      contents.append(buffer.data(), static_cast<std::size_t>(count));
    }
  }

  void replaceFile(const std::filesystem::path& path, std::string_view contents) override {
    const std::string what = "cannot write " + path.string();
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    // A hidden name beside the file: the rename stays inside one file system.
    std::string temporary =
        (folder / (temporaryPrefix(path) + std::string(kTemporarySuffix))).string();
    // mkstemp creates the file with mode 0600.
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) throwError(errno, what);
    try {
      writeAll(file.get(), contents, what);
      if (::fsync(file.get()) != 0) throwError(errno, what);
      if (file.close() != 0) throwError(errno, what);
      if (::rename(temporary.c_str(), path.c_str()) != 0) throwError(errno, what);
    } catch (...) {
      ::unlink(temporary.c_str());
      throw;
    }
    // The rename is only durable once the folder's entry is on disk.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) {
      throwError(errno, "replaced " + path.string() + " but cannot sync its folder");
    }
  }

  void removeLeftoverTemporaries(const std::filesystem::path& path) override {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::string prefix = temporaryPrefix(path);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (isTemporaryOf(name, prefix) && entry.is_regular_file(error))
        ::unlink(entry.path().c_str());
    }
  }

  std::unique_ptr<Lock> lockFile(const std::filesystem::path& path,
                                 std::chrono::milliseconds timeout) override {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return nullptr;
    auto lock = std::make_unique<FileLock>(descriptor);
    // Polled rather than blocking, so that the wait has an end.
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
        return nullptr;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return lock;
  }

  bool removeFile(const std::filesystem::path& path) override {
    return ::unlink(path.c_str()) == 0;
  }

  bool createDirectories(const std::filesystem::path& path) override {
    std::filesystem::path partial;
    for (const auto& component : path) {
      partial /= component;
      if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    std::error_code error;
    return std::filesystem::is_directory(path, error);
  }
};

}  // namespace

std::shared_ptr<FileSystem> FileSystem::standard() {
  static const std::shared_ptr<FileSystem> shared = std::make_shared<PosixFileSystem>();
  return shared;
}

}  // namespace aldercore
