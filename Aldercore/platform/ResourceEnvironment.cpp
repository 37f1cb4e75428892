/*
 * Answers the resource lookup's questions from the running Linux process: /proc for the program's
 * path, the dynamic loader for the file holding this code, and the standard library for the rest.
 * A query that fails gives nothing or false, while a failed read throws with the system's error
 * code.
 */
#include "Aldercore/platform/ResourceEnvironment.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <system_error>

namespace aldercore {
namespace {

// Any function of the library will do: its address tells which loaded file holds
// the library's code.
void codeMarker() {}

class SystemResourceEnvironment final : public ResourceEnvironment {
public:
  std::optional<std::filesystem::path> executablePath() const override {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
  }

  std::optional<std::filesystem::path> libraryCodePath() const override {
    Dl_info info{};
    link_map* map = nullptr;
    // Zero means no loaded object contains the address. The link map is requested because its
    // empty name marks the main program below.
    if (dladdr1(reinterpret_cast<void*>(&codeMarker), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 ||
        map == nullptr) {
      return std::nullopt;
    }
    // The program's own entry has no name (the loader would report its argv[0],
    // which may be relative or a bare name found on PATH).
    if (map->l_name == nullptr || map->l_name[0] == '\0') return executablePath();
    std::error_code error;
    // Resolves symbolic links, so folders relative to the library are taken from where the file
    // really is, not from a link to it.
    auto path = std::filesystem::canonical(map->l_name, error);
    if (error) return std::nullopt;
    return path;
  }

  bool isDirectory(const std::filesystem::path& path) const override {
    std::error_code error;
    // The error overload makes a missing or inaccessible path read as false instead of throwing.
    return std::filesystem::is_directory(path, error);
  }

  std::optional<std::string> variable(const std::string& name) const override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return value;
  }

  std::string readFile(const std::filesystem::path& path) const override {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    }
    std::string contents;
    char buffer[64 * 1024];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, count);
    // A zero count from fread means either the end or an error; only ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may overwrite errno.
    const int error = errno;
    std::fclose(file);
    if (failed) {
      throw std::system_error(error, std::generic_category(), "cannot read " + path.string());
    }
    return contents;
  }
};

}  // namespace

const ResourceEnvironment& ResourceEnvironment::system() {
  // Initialization of a local static is thread-safe, so concurrent first calls share one instance.
  static const SystemResourceEnvironment shared;
  return shared;
}

}  // namespace aldercore
