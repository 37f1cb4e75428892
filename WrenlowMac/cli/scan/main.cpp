#include "WrenlowMac/cli/scan/ScanCommand.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return wrenlow::ScanCommand::run(arguments, std::cout, std::cerr);
}
