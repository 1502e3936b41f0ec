/*
 * Runs an external program found on PATH with the given arguments, starting it inside a chosen
 * folder, and collects its exit code and output. A program that is not installed gives no result,
 * so tests can skip; a launch failure gives exit code -1 with the failure text in err.
 */
#include "tools.h"

#include <unistd.h>

#include "process_support/environment.h"
#include "process_support/run_to_end.h"

namespace fe::testing {

std::optional<ToolRun> run_tool(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& folder) {
  const auto found = process_support::find_on_path(program);
  // A missing program is reported as no result, not as a failed run.
  if (!found) return std::nullopt;
  // The children start in `folder`: the process's own working folder moves for the run.
  const auto previous = std::filesystem::current_path();
  // The working folder belongs to the whole process, so during the run every relative path in the
  // process resolves against `folder`.
  std::filesystem::current_path(folder);
  std::vector<std::string> argv{found->native()};
  argv.insert(argv.end(), args.begin(), args.end());
  // The run is given a limit of 120 seconds.
  auto result =
      process_support::run_to_end(argv, process_support::inherited_environment(), "", std::chrono::seconds(120));
  // Restored before the result is inspected, so both the success and failure paths return with the
  // old folder.
  std::filesystem::current_path(previous);
  if (!result) return ToolRun{-1, "", result.error()};
  return ToolRun{result->exit_code, std::move(result->out), std::move(result->err)};
}

}  // namespace fe::testing
