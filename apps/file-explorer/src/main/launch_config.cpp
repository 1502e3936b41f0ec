/*
 * Builds the launch description the toolkit uses to start the file explorer: options, usage text,
 * fixture names, window defaults and the callbacks for the live root widget and for an offscreen
 * still image. build_root opens an explorer showing a share-link status when a share link is read
 * from standard input. Otherwise it opens one showing the first positional folder, made absolute.
 * build_shot renders an explorer at the requested or default size and writes the PNG atomically to
 * the shot path. Small helpers parse sizes and find the home and config folders for these
 * callbacks.
 */
#include "main/launch_config.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files_app/file_explorer_widget.h"
#include "i18n/i18n.h"
#include "main/persistence_opener.h"
#include "main/share_stdin.h"
#include "vemo_sys/atomic_file.h"
#include "vemo_sys/sysdirs.h"
#include "vemo_ui/offscreen.h"

namespace fe {
namespace {

// Only text that is a whole decimal number fitting 32 bits gives a value. An empty string, a sign,
// trailing characters such as "12a" and overflow all give none.
std::optional<std::uint32_t> parse_u32(std::string_view text) {
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A home override takes precedence over the platform's home folder.
std::optional<std::filesystem::path> user_home() {
  if (auto over = vemo_sys::sysdirs::user_home_override()) return over;
  return vemo_sys::sysdirs::platform_home();
}

// The explorer's config folder is the vemo-files subfolder of the config root. There is none when
// no config root is known.
std::optional<std::filesystem::path> explorer_config_folder() {
  if (auto config = vemo_sys::sysdirs::config_dir()) return *config / "vemo-files";
  return std::nullopt;
}

}  // namespace

// The text is split at the first x or X, and each side must parse whole. So "1200x720" gives 1200
// by 720, while "x720", "1200x" and "12x3x4" give none. "0x0" is accepted.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_shot_size(std::string_view text) {
  auto sep = text.find_first_of("xX");
  if (sep == std::string_view::npos) return std::nullopt;
  auto w = parse_u32(text.substr(0, sep));
  auto h = parse_u32(text.substr(sep + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

std::pair<std::uint32_t, std::uint32_t> shot_size(const vemo_ui::LaunchArgs& args) {
  if (auto value = args.value("--size")) {
    if (auto size = parse_shot_size(*value)) return *size;
  }
  // An unparsable --size falls back exactly like an absent one.
  return args.window_size().value_or(kDefaultShotSize);
}

std::expected<vemo_ui::WidgetBox, vemo_ui::LaunchError> build_root(vemo_ui::LaunchArgs& args) {
  // Only the first exact "--open-share-stdin" counts; what follows it is not scanned.
  std::optional<std::expected<std::string, std::string>> share;
  for (const auto& arg : args.argv()) {
    if (arg == "--open-share-stdin") {
      share = read_share_link(STDIN_FILENO);
      break;
    }
  }

  // Any share read, valid or not, takes precedence over folder arguments. For an unreadable link,
  // the error text itself is used as the translation key.
  if (share) {
    auto explorer = std::make_unique<FileExplorerWidget>(explorer_config_folder(), user_home());
    // The received-share service client comes later; until then a readable link is not admitted.
    explorer->core().set_status(tr(share->has_value() ? "files-received-not-available" : share->error()));
    return explorer;
  }
  // The folder asked for is the only one listed: the start folder is not listed first.
  std::optional<std::filesystem::path> first_folder;
  // Only the first positional argument is used; any later ones are ignored.
  if (!args.positional().empty()) {
    const std::string& first = args.positional().front();
    if (first.empty()) return std::unexpected(vemo_ui::LaunchError{"cannot make an empty path absolute"});
    std::error_code ec;
    // A relative folder resolves against the working directory at launch.
    auto absolute = std::filesystem::absolute(first, ec);
    if (ec) return std::unexpected(vemo_ui::LaunchError{ec.message()});
    first_folder = std::move(absolute);
  }
  return std::make_unique<FileExplorerWidget>(explorer_config_folder(), user_home(), std::move(first_folder));
}

std::expected<vemo_ui::ShotOutcome, vemo_ui::LaunchError> build_shot(vemo_ui::LaunchArgs& args) {
  // A missing shot path is an outcome, not an error.
  if (!args.shot_path()) return vemo_ui::ShotOutcome::NothingToRender;
  const auto [width, height] = shot_size(args);

  // The still image uses no config folder and the platform home, ignoring the home override used
  // by build_root.
  FileExplorerWidget explorer(std::nullopt, vemo_sys::sysdirs::platform_home());
  // The result of navigate_to is not checked here.
  if (auto path = args.value("--path")) explorer.core().navigate_to(*path);

  vemo_ui::OffscreenRenderer renderer(vemo_ui::launch::shot_theme(&args), args.text_scale());
  auto frame = renderer.render_resilient(explorer, {static_cast<double>(width), static_cast<double>(height)});
  if (!frame) return std::unexpected(vemo_ui::LaunchError{frame.error().message});
  auto png = vemo_ui::OffscreenRenderer::encode_png(*frame);
  if (!png) return std::unexpected(vemo_ui::LaunchError{png.error()});

  const std::filesystem::path& out = *args.shot_path();
  std::error_code ignored;
  // Parent folders are created with errors ignored. The atomic write also creates parents, and
  // only its failure is reported.
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ignored);
  if (auto written = vemo_sys::write_file_atomic(out, *png, {vemo_sys::Replace::Yes, vemo_sys::Parents::Create});
      !written) {
    return std::unexpected(vemo_ui::LaunchError{"could not write the still image: " + written.error().message()});
  }
  // Standard output is where main sends no logs, so this line can be read as the report.
  std::printf("file-explorer: wrote shot to %s\n", out.c_str());
  std::fflush(stdout);
  return vemo_ui::ShotOutcome::Written;
}

vemo_ui::LaunchConfig make_launch_config() {
  vemo_ui::LaunchConfig config;
  config.app_id = std::string(kAppId);
  config.program_name = "file-explorer";
  config.version = FE_VERSION;
  config.usage =
      "Usage: file-explorer [OPTIONS] [FOLDER]\n"
      "The file manager of the workspace: opens FOLDER (default: the workspace, else home).\n"
      "\n"
      "  --open-share-stdin        open a received share link read from standard input\n"
      "  --size WxH                the still image's size (default: the window size, else 1200x720)\n"
      "  --path FOLDER             the folder a still image shows\n";
  // build_root scans argv for the flag, and build_shot reads --size and --path.
  config.value_options = {"--size", "--path"};
  config.flag_options = {"--open-share-stdin"};
  config.fixtures = {"archive", "archive-menu", "context-menu", "dropmove",   "error",          "grid",      "history",
                     "loading", "menu",         "pindrag",      "places",     "remote-account", "rename",    "reorder",
                     "select",  "status",       "sync",         "thumbnails", "thumbnails-fs",  "undo-trash"};
  config.history = {std::string(kAppId), {{"selected-file", "Selected file"}}};
  config.build_root = build_root;
  config.build_shot = build_shot;
  // The live window's default size, separate from the still image's size.
  config.default_window_size = [] { return std::pair<std::uint32_t, std::uint32_t>{1280, 800}; };
  config.window_setting = [] { return std::uint32_t{1}; };
  config.switches = {false, false, true, true};
  config.open_persistence = open_persistence;
  return config;
}

}  // namespace fe
