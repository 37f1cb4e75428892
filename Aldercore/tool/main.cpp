#include "Aldercore/tool/Tool.h"

#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  // The tool reads and writes through the C++ streams only.
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return aldercore::tool::run(arguments, std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1);
}
