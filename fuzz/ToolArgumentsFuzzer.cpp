// The aldercore tool's argument documents: the first byte picks the subcommand
// (modulo their number), and the quotient whether it runs with --jsonl (its lowest
// bit) and with which of its options (the rest: 0 for none, k for the k-th); the
// rest of the input is the document. Any input must end in an exit status, never in
// an uncaught exception, an abort or a sanitizer report.
#include "Aldercore/tool/Subcommand.h"
#include "Aldercore/tool/Tool.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const auto all = aldercore::tool::subcommands();
  const std::size_t pick = data[0] % all.size();
  const std::size_t flags = data[0] / all.size();
  const aldercore::tool::Subcommand& subcommand = *all[pick];

  std::vector<std::string_view> arguments;
  std::string_view name = subcommand.name;
  for (std::size_t space; (space = name.find(' ')) != std::string_view::npos;) {
    arguments.push_back(name.substr(0, space));
    name.remove_prefix(space + 1);
  }
  arguments.push_back(name);
  const std::size_t option = flags / 2;
  if (option > 0 && option <= subcommand.options.size()) {
    arguments.push_back(subcommand.options[option - 1].name);
  }
  if ((flags & 1) != 0) arguments.push_back("--jsonl");

  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::ostringstream out;
  std::ostringstream err;
  const int status = aldercore::tool::run(arguments, in, out, err);
  // A status the tool does not document is a fault.
  if (status != 0 && status != 1 && status != 2) __builtin_trap();
  return 0;
}
