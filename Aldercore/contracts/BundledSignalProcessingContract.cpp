#include "Aldercore/contracts/BundledSignalProcessingContract.h"

#include "Aldercore/platform/ResourceBundle.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace aldercore::BundledSignalProcessingContract {
namespace {

[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string listed(const std::vector<std::filesystem::path>& directories) {
  if (directories.empty()) return "nowhere (the program's location is unknown)";
  std::string text;
  for (const auto& directory : directories) {
    if (!text.empty()) text += ", ";
    text += directory.string();
  }
  return text;
}

}  // namespace

SignalProcessingContract load(const ResourceEnvironment& environment) {
  const auto bundle = ResourceBundle::find(ResourceBundle::kAldercoreBundleName, environment);
  if (!bundle) {
    stop("unable to find bundle named " + std::string(ResourceBundle::kAldercoreBundleName) +
         "\nlooked in " + listed(ResourceBundle::candidateDirectories(environment)));
  }
  const auto path = bundle->pathForResource(kResourceName, kResourceExtension);
  std::string failure;
  const auto text = environment.readFile(path, failure);
  if (!text) stop("unable to read the contract resource " + path.string() + ": " + failure);
  try {
    return JSONCoders::decoder().decode<SignalProcessingContract>(*text);
  } catch (const DecodingError& error) {
    stop("unable to decode the contract resource " + path.string() + ": " + error.what());
  }
}

const SignalProcessingContract& value() {
  static const SignalProcessingContract loaded = load(ResourceEnvironment::system());
  return loaded;
}

}  // namespace aldercore::BundledSignalProcessingContract
