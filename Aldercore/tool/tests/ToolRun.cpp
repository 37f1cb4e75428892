/*
 * Drives the tool through in-memory streams, so a test sees its status and both outputs without
 * starting a process.
 */
#include "Aldercore/tool/tests/ToolRun.h"

#include "Aldercore/tool/Tool.h"

#include <sstream>

namespace aldercore::tool {

ToolRun runTool(const std::vector<std::string_view>& arguments, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run(arguments, in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace aldercore::tool
