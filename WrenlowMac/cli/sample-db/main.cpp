#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/cli/sample-db/SampleDatabaseCommandLine.h"
#include "WrenlowMac/cli/sample-db/SampleMessagesDatabase.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  namespace CommandLine = wrenlow::SampleDatabaseCommandLine;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto command = CommandLine::parse(arguments, aldercore::Instant::now());
  if (std::holds_alternative<CommandLine::Help>(command)) {
    std::cout << CommandLine::help();
    return 0;
  }
  if (const auto* error = std::get_if<CommandLine::UsageError>(&command)) {
    std::cerr << "wrenlow-sample-db: " << error->message << "\n" << CommandLine::usage() << "\n";
    return 2;
  }
  const auto& write = std::get<CommandLine::Write>(command);
  if (const auto failure = wrenlow::writeSampleMessagesDatabase(write.output, write.options)) {
    std::cerr << "wrenlow-sample-db: " << failure->detail << "\n";
    return 1;
  }
  std::cout << "Wrote " << write.options.messageCount << " messages over " << write.options.days
            << " days to " << write.output.string() << "\n";
  return 0;
}
