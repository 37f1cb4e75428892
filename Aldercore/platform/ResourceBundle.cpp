#include "Aldercore/platform/ResourceBundle.h"

#include <string>

#if !defined(ALDERCORE_RESOURCES_FROM_EXECUTABLE) || !defined(ALDERCORE_RESOURCES_FROM_LIBRARY)
#error "the build names the resource directory relative to the program's and the library's"
#endif

namespace aldercore {

std::vector<std::filesystem::path> ResourceBundle::candidateDirectories(
    const ResourceEnvironment& environment) {
  std::vector<std::filesystem::path> candidates;
  const auto executable = environment.executablePath();
  if (executable) {
    candidates.push_back(
        (executable->parent_path() / ALDERCORE_RESOURCES_FROM_EXECUTABLE).lexically_normal());
  }
  if (const auto code = environment.libraryCodePath()) {
    candidates.push_back(
        (code->parent_path() / ALDERCORE_RESOURCES_FROM_LIBRARY).lexically_normal());
  }
  if (executable) candidates.push_back(executable->parent_path());
  return candidates;
}

std::optional<ResourceBundle> ResourceBundle::find(std::string_view name,
                                                   const ResourceEnvironment& environment) {
  const std::string directoryName = std::string(name) + ".bundle";
  for (const auto& parent : candidateDirectories(environment)) {
    auto directory = parent / directoryName;
    if (environment.isDirectory(directory)) return ResourceBundle(std::move(directory));
  }
  return std::nullopt;
}

std::filesystem::path ResourceBundle::pathForResource(std::string_view name,
                                                      std::string_view extension) const {
  std::string fileName(name);
  if (!extension.empty()) fileName.append(".").append(extension);
  return m_directory / fileName;
}

}  // namespace aldercore
