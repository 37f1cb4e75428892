#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace aldercore::tool {

// What one run of the tool printed and returned.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool in this process with `arguments` and `input` as standard input.
ToolRun runTool(const std::vector<std::string_view>& arguments, const std::string& input = "");

}  // namespace aldercore::tool
