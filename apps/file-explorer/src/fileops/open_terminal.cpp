#include "fileops/open_terminal.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace fe {
namespace {

// Owns a posix_spawn setting of either kind for the length of a scope.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

void reap(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::expected<void, FileError> open_terminal(const std::filesystem::path& folder) {
  SpawnActions actions;
  if (const int error = posix_spawn_file_actions_addchdir_np(&actions.actions, folder.c_str()); error != 0) {
    return std::unexpected(FileError::system(error, folder));
  }
  // The terminal starts with default signal handling and nothing blocked, whatever the explorer's
  // threads had set for themselves.
  SpawnAttributes attributes;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes.attributes, &none);
  posix_spawnattr_setsigdefault(&attributes.attributes, &all);
  posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char program[] = "terminal";
  char* argv[] = {program, nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program, &actions.actions, &attributes.attributes, argv, environ);
      error != 0) {
    return std::unexpected(FileError::system(error, folder));
  }
  try {
    std::thread(reap, child).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the terminal runs all the same and is reaped when the explorer ends.
  }
  return {};
}

}  // namespace fe
