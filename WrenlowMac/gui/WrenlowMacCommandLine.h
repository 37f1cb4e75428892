#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace wrenlow {

// What the WrenlowMac program does with its command line before and after Qt takes its
// own options (-platform, -style, …): --help and --version answer without a display,
// and with no display to show the window on it says so in one sentence instead of
// letting Qt abort. Nothing here touches Qt.
namespace WrenlowMacCommandLine {

inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoDisplay = 1;

// The program's usage text.
std::string usage();

// Reads an environment variable; absent when unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;
// Whether an X server answers at `display` (an X display name such as ":0").
using DisplayProbe = std::function<bool(const std::string& display)>;

// Runs before QApplication exists. Returns the exit status when the program should end
// now (after --help, --version, or without a display), nothing when the window may open.
std::optional<int> beforeWindow(const std::vector<std::string_view>& arguments,
                                const Environment& environment, const DisplayProbe& probe,
                                std::ostream& out, std::ostream& err);

// Runs once Qt removed its own options: anything left is not ours either. Returns the
// exit status when the program should end now.
std::optional<int> afterQt(const std::vector<std::string_view>& remaining, std::ostream& err);

}  // namespace WrenlowMacCommandLine
}  // namespace wrenlow
