#include "Aldercore/tool/tests/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

// One "$ ..." line of the README's tool section and the lines it shows after it.
struct Example {
  std::string command;
  std::string output;
};

// The examples of the ```console block under "## The aldercore tool".
std::vector<Example> readmeExamples(const std::string& path) {
  std::ifstream readme(path);
  std::vector<Example> examples;
  bool inSection = false;
  bool inBlock = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) inSection = line == "## The aldercore tool";
    if (!inSection) continue;
    if (line.starts_with("```")) {
      inBlock = line == "```console";
      continue;
    }
    if (!inBlock) continue;
    if (line.starts_with("$ ")) {
      examples.push_back({line.substr(2), ""});
    } else if (!examples.empty()) {
      examples.back().output += line + "\n";
    }
  }
  return examples;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> result;
  for (std::string word; stream >> word;) result.push_back(word);
  return result;
}

// The standard input a command's pipe gives: `echo '<text>'` or `printf '%s\n' '<a>' '<b>'`.
std::string standardInput(const std::string& producer) {
  std::string input;
  const bool lines = producer.starts_with("printf '%s\\n' ");
  for (std::size_t open = producer.find('\'', lines ? 13 : 0); open != std::string::npos;
       open = producer.find('\'', producer.find('\'', open + 1) + 1)) {
    const std::size_t close = producer.find('\'', open + 1);
    input += producer.substr(open + 1, close - open - 1) + "\n";
  }
  return input;
}

// The three runs the README shows print exactly what it shows.
TEST(ReadmeExamplesTest, PrintWhatTheReadmeShows) {
  const std::vector<Example> examples = readmeExamples(SOLVANE_README);
  ASSERT_EQ(examples.size(), 3u);
  for (const Example& example : examples) {
    SCOPED_TRACE(example.command);
    const auto pipe = example.command.find(" | aldercore ");
    const std::string producer = pipe == std::string::npos ? "" : example.command.substr(0, pipe);
    const std::string tool =
        pipe == std::string::npos ? example.command : example.command.substr(pipe + 3);
    ASSERT_TRUE(tool.starts_with("aldercore "));
    const std::vector<std::string> arguments = words(tool.substr(10));
    const ToolRun run = runTool(std::vector<std::string_view>(arguments.begin(), arguments.end()),
                                standardInput(producer));
    EXPECT_EQ(run.out, example.output);
    const bool showsAnError = example.output.find("{\"error\":") != std::string::npos;
    EXPECT_EQ(run.status, showsAnError ? 2 : 0) << run.err;
  }
}

}  // namespace
}  // namespace aldercore::tool
