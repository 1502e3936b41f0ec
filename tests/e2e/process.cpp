/*
 * Starts the program under test in three ways: run to its end (run_program, and run_tool for
 * outside programs), left running in the background with its output in files, or as an automation
 * child driven line by line over pipes. program_argv builds each command line as the launcher
 * prefix, then the binary, then fixed arguments, then the caller's, and TempHome supplies the
 * environment. AutomationClient::request writes one line to the child's stdin and read_line
 * collects stdout up to a newline. While waiting it drains stderr so the child does not stall on a
 * full pipe. SocketClient does the same one-line exchange over the automation socket.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fe::e2e {
namespace {

namespace ps = process_support;

// How often a wait looks whether the child has ended.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
// How long a socket client keeps trying while the program starts.
constexpr auto kConnectPatience = std::chrono::seconds(10);
// Connection attempts are spaced 25 ms apart within the 10 s patience.
constexpr auto kConnectRetry = std::chrono::milliseconds(25);

// Example: with an empty launcher, first {"--automation"} and rest {work}, the result is {binary,
// "--automation", work}.
std::vector<std::string> program_argv(const TempHome& home, std::initializer_list<std::string> first,
                                      const std::vector<std::string>& rest) {
  std::vector<std::string> argv = home.launcher();
  argv.push_back(program_path().string());
  argv.insert(argv.end(), first.begin(), first.end());
  argv.insert(argv.end(), rest.begin(), rest.end());
  return argv;
}

// A child that cannot start fails the test by an exception, never by a result that looks like a
// program's own failure.
RunResult run_or_throw(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& stdin_data, std::chrono::milliseconds timeout) {
  auto result = ps::run_to_end(argv, env, stdin_data, timeout);
  if (!result) throw std::runtime_error(result.error());
  return *result;
}

}  // namespace

std::filesystem::path program_path() {
  // FE_BINARY_DIR must be defined by the build; the binary's path is fixed at compile time.
  return std::filesystem::path(FE_BINARY_DIR) / "bin" / "file-explorer";
}

TempDir::TempDir() : TempFolder("fe-e2e-") {
  // A TempDir never exists without its folder, so callers need not check ok().
  if (!ok()) throw std::runtime_error("mkdtemp failed");
}

// dir_ is declared before env_, so it is built first and its path is ready here; reordering those
// members would break this.
TempHome::TempHome() : env_(ps::home_variables(dir_.path())) {
  std::filesystem::create_directories(config());
  std::filesystem::create_directories(state());
  std::filesystem::create_directories(data());
}

// Built from env_ on each call, so edits made through env() before a child starts still reach it.
std::vector<std::string> TempHome::environment() const {
  return ps::child_environment(env_);
}

RunResult run_program(const std::vector<std::string>& args, const TempHome& home, const std::string& stdin_data,
                      std::chrono::milliseconds timeout) {
  return run_or_throw(program_argv(home, {}, args), home.environment(), stdin_data, timeout);
}

RunResult run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   std::chrono::milliseconds timeout) {
  // An empty argv returns a default RunResult without running anything.
  if (argv.empty()) return {};
  std::vector<std::string> resolved = argv;
  // The name is replaced by its full path only when found; otherwise run_to_end gets it unchanged.
  if (auto found = find_on_path(argv.front())) resolved.front() = found->string();
  return run_or_throw(resolved, env, {}, timeout);
}

// logs_ is declared before child_, so the log folder exists before the child's output files are
// opened in it.
BackgroundProgram::BackgroundProgram(const std::vector<std::string>& args, const TempHome& home)
    : child_(program_argv(home, {}, args), home.environment(),
             {.stdout_file = logs_.path() / "stdout", .stderr_file = logs_.path() / "stderr"}) {
  if (!child_.started()) throw std::runtime_error(child_.error());
}

BackgroundProgram::~BackgroundProgram() = default;

int BackgroundProgram::wait(std::chrono::milliseconds timeout) {
  return child_.wait(timeout, kPollInterval);
}

// Reads everything the child has written to stderr so far; the file may still grow.
std::string BackgroundProgram::err() const {
  std::ifstream in(logs_.path() / "stderr");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// All three streams are piped. stderr is made non-blocking so stderr_text can drain it without
// waiting when nothing is there.
AutomationClient::AutomationClient(const TempHome& home, std::vector<std::string> extra_args)
    : child_(program_argv(home, {"--automation"}, extra_args), home.environment(),
             {.pipe_stdin = true, .pipe_stdout = true, .pipe_stderr = true}) {
  if (!child_.started()) throw std::runtime_error(child_.error());
  ::fcntl(child_.stderr_fd(), F_SETFL, O_NONBLOCK);
}

AutomationClient::~AutomationClient() = default;

// Reads until read returns 0 (end) or -1 (nothing waiting on the non-blocking pipe), and keeps all
// text seen so far.
const std::string& AutomationClient::stderr_text() {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(child_.stderr_fd(), buf, sizeof buf);
    if (n <= 0) break;
    err_text_.append(buf, static_cast<std::size_t>(n));
  }
  return err_text_;
}

// Lines already in buffer_ are returned first, because one read can bring several answers.
std::optional<std::string> AutomationClient::read_line(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    // Recomputed on each pass so the total wait stays within the timeout; below 1 ms the cast
    // gives 0 and the wait ends.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fds[2] = {{child_.stdout_fd(), POLLIN, 0}, {child_.stderr_fd(), POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(left.count()));
    if (fds[1].revents) stderr_text();
    if (fds[0].revents) {
      char buf[65536];
      ssize_t n = ::read(child_.stdout_fd(), buf, sizeof buf);
      // 0 or -1 means stdout closed or failed; the partial line stays in buffer_.
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
  }
}

// On failure the test is marked failed and an empty string is returned, so callers keep running.
std::string AutomationClient::request_raw(const std::string& line) {
  if (!child_.write_all(line + "\n")) {
    ADD_FAILURE() << "could not write to the program";
    return {};
  }
  auto answer = read_line(std::chrono::seconds(30));
  if (!answer) {
    ADD_FAILURE() << "no answer to " << line << "\nstderr:\n" << stderr_text();
    return {};
  }
  return *answer;
}

nlohmann::json AutomationClient::request(const nlohmann::json& req) {
  // With exceptions off, bad text gives a discarded value; the empty string from a failed
  // request_raw is caught here too.
  auto answer = nlohmann::json::parse(request_raw(req.dump()), nullptr, false);
  EXPECT_FALSE(answer.is_discarded()) << "answer is not JSON";
  return answer;
}

int AutomationClient::finish(std::chrono::milliseconds timeout) {
  // Closing stdin tells the program that no more requests come.
  child_.close_stdin();
  return child_.wait(timeout, kPollInterval);
}

SocketClient::SocketClient(const std::filesystem::path& path) : line_(path, kConnectPatience, kConnectRetry) {}

nlohmann::json SocketClient::request(const nlohmann::json& req) {
  // A failed send returns null JSON.
  if (!line_.send_line(req.dump())) return {};
  // A reply cut short is parsed as it came; an empty one is not JSON.
  return nlohmann::json::parse(line_.read_line().text, nullptr, false);
}

}  // namespace fe::e2e
