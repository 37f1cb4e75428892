#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace aldercore {

// The questions the resource lookup asks the operating system, in one place, so
// that tests can answer them from a temporary directory. As everywhere in the platform,
// what the system cannot tell is an empty optional and a failure to do what was asked
// throws std::system_error naming the operation and the path. Implementations are
// stateless and safe to use from several threads.
class ResourceEnvironment {
public:
  virtual ~ResourceEnvironment() = default;

  // The running program's file, absolute; nothing when the system cannot tell.
  virtual std::optional<std::filesystem::path> executablePath() const = 0;
  // The file that holds the library's own code: a shared library, or the program
  // itself when the library is linked in statically; nothing when unknown.
  virtual std::optional<std::filesystem::path> libraryCodePath() const = 0;
  // The value of the environment variable `name`; nothing when it is not set.
  virtual std::optional<std::string> variable(const std::string& name) const = 0;
  virtual bool isDirectory(const std::filesystem::path& path) const = 0;
  // The file's whole contents; throws when it cannot be read (a missing file included).
  virtual std::string readFile(const std::filesystem::path& path) const = 0;

  // This process on the real file system. Created once, on first use.
  static const ResourceEnvironment& system();
};

}  // namespace aldercore
