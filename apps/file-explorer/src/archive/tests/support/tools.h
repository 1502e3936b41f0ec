#pragma once
// Running the independent archive programs (zip, unzip, bsdtar) from tests.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fe::testing {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `program` (looked up on PATH) with `args` in `folder`; none when the program is missing.
std::optional<ToolRun> run_tool(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& folder);

}  // namespace fe::testing
