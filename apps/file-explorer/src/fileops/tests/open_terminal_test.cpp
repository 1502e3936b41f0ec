// Opening a terminal: a fake "terminal" on a search path of the test's own records where it ran.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "fileops/open_terminal.h"
#include "fs_fixtures.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::ScopedEnv;
using test_support::TempDir;
using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits until this process has no child left, not even one that ended and was not reaped, without
// reaping anything itself. False when one is still there after `limit`.
bool no_children_within(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

bool file_within(const fs::path& path, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(OpenTerminal, StartsTerminalInTheFolderWithoutArgumentsAndReapsIt) {
  TempDir dir;
  const fs::path bin = dir.folder("bin");
  const fs::path folder = dir.folder("work folder");
  const fs::path record = dir / "record";
  // Written whole and then renamed, so that the test never reads half a record.
  write_file(bin / "terminal",
             "#!/bin/sh\n"
             "{ pwd; echo \"$#\"; } > \"$FE_TERMINAL_RECORD.part\"\n"
             "mv \"$FE_TERMINAL_RECORD.part\" \"$FE_TERMINAL_RECORD\"\n",
             0755);
  ScopedEnv path("PATH", (dir / "empty").native() + ":" + bin.native() + ":/usr/bin:/bin");
  ScopedEnv out("FE_TERMINAL_RECORD", record.native());

  const auto started = open_terminal(folder);
  ASSERT_TRUE(started.has_value()) << started.error();
  ASSERT_TRUE(file_within(record, 10s)) << "the terminal never ran";
  EXPECT_EQ(read_file(record), folder.native() + "\n0\n");
  EXPECT_TRUE(no_children_within(10s)) << "the ended terminal was left as a zombie";
}

TEST(OpenTerminal, FailuresToStartAreTheSystemsErrors) {
  TempDir dir;
  const fs::path bin = dir.folder("bin");
  const fs::path folder = dir.folder("folder");
  write_file(dir.folder("not executable") / "terminal", "#!/bin/sh\n", 0644);
  write_file(bin / "terminal", "#!/bin/sh\n", 0755);
  struct Case {
    const char* what;
    std::string path;
    fs::path folder;
    int error;
  };
  const Case cases[] = {
      {"no terminal on the search path", (dir / "empty").native(), folder, ENOENT},
      {"only one that cannot be executed", (dir / "not executable").native(), folder, EACCES},
      {"a folder that does not exist", bin.native(), dir / "missing", ENOENT},
  };
  for (const Case& c : cases) {
    ScopedEnv path("PATH", c.path);
    const auto started = open_terminal(c.folder);
    ASSERT_FALSE(started.has_value()) << c.what;
    EXPECT_EQ(started.error(), FileError::system(c.error, c.folder)) << c.what;
  }
  EXPECT_TRUE(no_children_within(10s));
}

}  // namespace
}  // namespace fe
