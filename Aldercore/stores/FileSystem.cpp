#include "Aldercore/stores/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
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
    std::string hiddenName = ".";
    hiddenName += path.filename().string();
    hiddenName += ".XXXXXX";
    std::string temporary = (folder / hiddenName).string();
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
