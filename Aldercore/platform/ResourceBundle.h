#pragma once

#include "Aldercore/platform/ResourceEnvironment.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace aldercore {

// A directory of read-only resources named "<name>.bundle" that ships with the
// library. It is looked for under these parents, in order, leaving out any the
// environment cannot name:
// 1. the application's resource directory, "../share/solvane" from the program's
//    directory (where an installed prefix keeps it);
// 2. the resource directory of the package that holds the library's code,
//    "../share/solvane" from a shared library's directory (so a program anywhere
//    finds the bundle of the installed library it loads);
// 3. the program's own directory (where the build tree keeps it).
class ResourceBundle {
public:
  // The library's own bundle, which holds the signal-processing contract.
  static constexpr std::string_view kAldercoreBundleName = "Aldercore_Aldercore";

  static std::vector<std::filesystem::path> candidateDirectories(
      const ResourceEnvironment& environment);
  // The bundle under the first candidate that holds a directory "<name>.bundle";
  // nothing when none does.
  static std::optional<ResourceBundle> find(std::string_view name,
                                            const ResourceEnvironment& environment);

  const std::filesystem::path& directory() const { return m_directory; }
  // Where the resource "<name>.<extension>" is in this bundle, whether or not it exists.
  std::filesystem::path pathForResource(std::string_view name, std::string_view extension) const;

private:
  explicit ResourceBundle(std::filesystem::path directory) : m_directory(std::move(directory)) {}

  std::filesystem::path m_directory;
};

}  // namespace aldercore
