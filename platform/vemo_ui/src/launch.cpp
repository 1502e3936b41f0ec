/*
 * Parses the command line and takes one of several paths: help or version text, one still image, a
 * headless automation loop, or a window. Before a run it opens optional view-state persistence,
 * builds the root widget and a shared request queue, and may start a socket server that feeds that
 * queue. In headless mode requests from standard input or the socket go to an AutomationSession,
 * and idle frames are painted between them at the runtime's wake deadline. After either loop the
 * socket is removed, the root is destroyed and only then is the state saved.
 */
#include "vemo_ui/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "automation.h"
#include "backend/window_loop.h"
#include "runtime.h"
#include "vemo_ui/diag.h"
#include "vemo_ui/services.h"

namespace vemo_ui {
namespace detail {
namespace {

// Sends the answer and a newline with raw write calls. It loops over partial writes and retries on
// EINTR, and gives up silently on any other error or a zero-byte write. The static mutex keeps
// lines from concurrent callers from interleaving.
void write_stdout_line(const std::string& answer) {
  static std::mutex stdout_mutex;
  std::lock_guard lock(stdout_mutex);
  std::string line = answer + "\n";
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The headless loop: requests answered as they arrive; at the widgets' deadlines an idle frame,
// which paints only what changed and nothing at all when nothing did.
void run_headless(Runtime& runtime, RequestQueue& queue, bool end_with_input) {
  AutomationSession session(runtime);
  // The first full frame is painted before any request is read; a failure is only logged and the
  // loop still runs.
  if (auto first = runtime.frame(); !first) diag::write_line("file-explorer: " + first.error().message);
  for (;;) {
    auto deadline = runtime.wake_deadline(Clock::now());
    // When nothing arrives before the runtime's next deadline the result is empty, and that empty
    // result is what triggers an idle frame.
    auto request = queue.wait_pop(deadline);
    if (!request) {
      if (auto f = runtime.idle_frame(); !f) diag::write_line(f.error().message);
      continue;
    }
    // The end of input stops the loop only when end_with_input is set, which is the standard-input
    // case; otherwise the loop keeps waiting.
    if (request->end_of_input) {
      if (end_with_input) return;
      continue;
    }
    auto answer = session.handle_line(request->line);
    // The reply goes back through the request's own callback, so answers return on the channel the
    // request came from.
    request->reply(answer.json);
    // A quit answer ends the loop only after its reply has been handed back.
    if (answer.quit) return;
  }
}

}  // namespace
}  // namespace detail

namespace {

// The toolkit's own options follow the program's usage text directly, with no separator added.
std::string help_text(const LaunchConfig& config) {
  return config.usage +
         "  --shot PATH               render one still image as PNG to PATH and exit\n"
         "  --fixture NAME            stage a demonstration scene for the still image\n"
         "  --window-size WxH         the window size (default 1280x800)\n"
         "  --text-scale X            scale all text (0.5 to 4)\n"
         "  --automation              run without a window; JSON lines on standard input and output\n"
         "  --automation-socket PATH  the same protocol on a Unix socket at PATH\n"
         "  --help, -h                print this help and exit\n"
         "  --version                 print the version and exit\n";
}

}  // namespace

namespace launch {

// The arguments are ignored; every still image uses the light theme.
Theme shot_theme(const LaunchArgs*) {
  return Theme::light();
}

// Bad arguments, a failed shot, an unavailable window, a failed socket server, a failed root or a
// failed window run are returned as errors. Failing to open or save the view state is only logged.
std::expected<void, LaunchError> run(LaunchConfig config, int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  auto parsed = LaunchArgs::parse(arguments, config.value_options, config.flag_options, config.fixtures);
  if (!parsed) return std::unexpected(parsed.error());
  LaunchArgs& args = *parsed;

  // Parsing already makes help win over version, so only one of the two is printed.
  switch (args.request()) {
    case LaunchArgs::Request::Help:
      std::fputs(help_text(config).c_str(), stdout);
      return {};
    case LaunchArgs::Request::Version:
      std::printf("%s %s\n", config.program_name.c_str(), config.version.c_str());
      return {};
    case LaunchArgs::Request::Run:
      break;
  }

  // A still image takes precedence over automation and the window; build_shot does all the work,
  // and no persistence, root or queue is set up for it.
  if (args.shot_path()) {
    auto shot = config.build_shot(args);
    if (!shot) return std::unexpected(shot.error());
    return {};
  }

  // Fail at once, before any folder is listed, when the window could never be seen.
  if (!args.automation()) {
    if (auto reason = detail::window_unavailable()) return std::unexpected(LaunchError{*reason});
  }

  std::optional<persist::Document> state;
  if (config.open_persistence) {
    auto opened = config.open_persistence(persist::OpenArgs{config.app_id, {}});
    if (opened) {
      state = std::move(*opened);
    } else {
      diag::write_line(fmt::format("{}: view state is not kept: {}", config.app_id, opened.error()));
    }
  }
  Services services;
  // Services keeps a pointer into the optional, so the state must outlive everything that uses
  // services, which is why it is saved only after the root is reset.
  if (state) services.set_state(&*state);

  auto root = config.build_root(args);
  if (!root) return std::unexpected(root.error());

  // The size is 1280x800 unless the program supplies its own default, and --window-size overrides
  // either.
  auto [default_w, default_h] =
      config.default_window_size ? config.default_window_size() : std::pair<std::uint32_t, std::uint32_t>{1280, 800};
  auto [width, height] = args.window_size().value_or(std::pair{default_w, default_h});

  // Shared with the detached readers, which may still push after the loop has ended.
  auto queue = std::make_shared<detail::RequestQueue>();
  std::optional<std::uint64_t> socket_inode;
  if (args.automation_socket()) {
    // The number returned is kept and handed back to remove_socket together with the path at
    // shutdown.
    auto served = detail::start_socket_server(*args.automation_socket(), queue);
    if (!served) return std::unexpected(LaunchError{served.error()});
    socket_inode = *served;
  }

  std::expected<void, LaunchError> result;
  if (args.automation()) {
    detail::Runtime runtime(**root, Theme::light(), services, args.text_scale(), 1.0);
    runtime.set_viewport({static_cast<double>(width), static_cast<double>(height)});
    // Standard input is read only when no socket is given, so the two channels are never served
    // together.
    const bool from_stdin = !args.automation_socket();
    if (from_stdin) detail::start_line_reader(STDIN_FILENO, queue, detail::write_stdout_line, true);
    detail::run_headless(runtime, *queue, from_stdin);
  } else {
    // The window receives the queue only when a socket feeds it; otherwise it gets a null pointer.
    detail::WindowOptions options{config.app_id, static_cast<int>(width), static_cast<int>(height),
                                  args.automation_socket() ? queue.get() : nullptr};
    auto shown = detail::run_window(**root, Theme::light(), services, args.text_scale(), options);
    if (!shown) result = std::unexpected(LaunchError{shown.error()});
  }
  // Runs on both paths, including after a window error, because no early return follows the
  // socket's start.
  if (socket_inode) detail::remove_socket(*args.automation_socket(), *socket_inode);
  // The root goes before the state it may write to.
  root->reset();
  if (state) {
    if (auto saved = state->save(); !saved) {
      diag::write_line(fmt::format("{}: could not save view state: {}", config.app_id, saved.error()));
    }
  }
  return result;
}

}  // namespace launch
}  // namespace vemo_ui
