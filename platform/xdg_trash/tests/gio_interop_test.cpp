// Interoperability with GLib's independent implementation of the same Trash: what we trash, `gio
// list trash://` (gvfs's trash backend on a private session bus) lists with the same original paths
// and dates; what `gio trash` trashed, we list. Skipped with the reason when the tools are missing.

#include <unistd.h>

#include <chrono>
#include <set>

#include <gtest/gtest.h>

#include "process_support/environment.h"
#include "process_support/run_to_end.h"
#include "process_support/temp_folder.h"
#include "trash_test_support.h"
#include "xdg_trash/trash.h"

namespace xdg_trash {
namespace {

namespace fs = std::filesystem;
using namespace fe::process_support;
using namespace xdg_trash::testing;

// gio prints byte strings with "\xHH" for bytes outside printable ASCII.
std::string unescape_gio(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs all four characters of \xHH inside the text, so a short "\x4" at the end, or a
    // backslash not followed by x, is copied as is. std::stoi with base 16 turns the two digits
    // into the byte.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      // Skips the x and both digits; the loop's ++i then steps past the last of them.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One item as gio reports it. The defaulted ordering lets entries go into a std::set, so the two
// listings compare regardless of order.
struct GioEntry {
  std::string original_path;
  std::string deletion_date;
  friend auto operator<=>(const GioEntry&, const GioEntry&) = default;
};

class GioInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.ok());
    gio_ = find_on_path("gio");
    bus_ = find_on_path("dbus-run-session");
    if (!gio_) GTEST_SKIP() << "needs `gio` (Debian libglib2.0-bin)";
    fs::create_directories(home_);
    // Children run with variables derived from the temporary home, and the tests expect gio to use
    // home_trash_ as its home trash.
    env_ = child_environment(home_variables(home_));
  }

  bool can_list() const { return bus_ && fs::exists("/usr/libexec/gvfsd-trash"); }

  std::string run(std::vector<std::string> argv) const {
    // Failures are recorded with EXPECT so the test continues. The returned output is then empty,
    // and gio_list finds no entries in it.
    auto result = run_to_end(argv, env_, "", std::chrono::seconds(60));
    EXPECT_TRUE(result.has_value()) << result.error();
    if (!result) return {};
    EXPECT_EQ(result->exit_code, 0) << argv[0] << " " << argv[1] << ": " << result->err;
    return result->out;
  }

  // What `gio list trash://` shows, from a session bus of its own (gvfs serves trash:// over D-Bus).
  std::set<GioEntry> gio_list() const {
    const std::string out =
        run({bus_->string(), "--", gio_->string(), "list", "-a", "trash::orig-path,trash::deletion-date", "trash://"});
    static constexpr std::string_view kPath = "trash::orig-path=";
    static constexpr std::string_view kDate = " trash::deletion-date=";
    std::set<GioEntry> entries;
    // Each entry is found by its orig-path attribute. The date is the 19 characters after the next
    // deletion-date attribute, the same length that format_deletion_date produces.
    for (std::size_t at = out.find(kPath); at != std::string::npos; at = out.find(kPath, at + 1)) {
      const std::size_t start = at + kPath.size();
      const std::size_t date = out.find(kDate, start);
      // A path with no date after it ends the parsing.
      if (date == std::string::npos) break;
      entries.insert(
          {unescape_gio(std::string_view(out).substr(start, date - start)), out.substr(date + kDate.size(), 19)});
    }
    return entries;
  }

  TempFolder root_{"trash-gio-"};
  fs::path home_ = root_.path() / "home";
  fs::path home_trash_ = home_ / ".local/share/Trash";
  std::optional<fs::path> gio_;
  std::optional<fs::path> bus_;
  std::vector<std::string> env_;
};

// Names that need escaping in records or in gio's output: a space, a literal '%', bytes outside
// ASCII, and a newline.
const std::string kOddNames[] = {"plain.txt", "with space.txt", "100%", "caf\xc3\xa9", "bad\xff\xfe", "new\nline"};

TEST_F(GioInterop, GioListsWhatWeTrashed) {
  if (!can_list()) GTEST_SKIP() << "needs dbus-run-session (Debian dbus-daemon) and gvfsd-trash (Debian gvfs)";
  std::vector<fs::path> paths;
  for (const std::string& name : kOddNames) {
    paths.push_back(home_ / "docs" / name);
    fs::create_directories(paths.back().parent_path());
    write_file(paths.back(), name);
  }
  fs::create_directories(home_ / "docs" / "a folder" / "inner");
  paths.push_back(home_ / "docs" / "a folder");
  // The same name twice: the second is stored under another name, but keeps its original path.
  fs::create_directories(home_ / "other");
  write_file(home_ / "other" / "plain.txt", "again");
  paths.push_back(home_ / "other" / "plain.txt");

  ASSERT_TRUE(move_to_trash(paths, home_trash_).has_value());
  std::set<GioEntry> ours;
  auto items = list_trash(TrashScope{home_trash_, std::vector<fs::path>{}});
  ASSERT_TRUE(items.has_value()) << items.error();
  // Dates are compared as formatted text because gio prints deletion-date in the same form.
  for (const TrashItem& item : *items) ours.insert({item.original_path, format_deletion_date(item.deleted)});
  // Each path must have produced its own item, including the second plain.txt.
  ASSERT_EQ(ours.size(), paths.size());
  EXPECT_EQ(gio_list(), ours);
}

TEST_F(GioInterop, WeListWhatGioTrashed) {
  std::vector<std::string> argv = {gio_->string(), "trash"};
  std::set<fs::path> originals;
  for (const std::string& name : kOddNames) {
    const fs::path path = home_ / "gio" / name;
    fs::create_directories(path.parent_path());
    write_file(path, name);
    argv.push_back(path.string());
    originals.insert(path);
  }
  fs::create_directories(home_ / "gio" / "folder" / "inner");
  argv.push_back((home_ / "gio" / "folder").string());
  originals.insert(home_ / "gio" / "folder");
  // One second of slack on either side of the gio run, because deletion dates have whole-second
  // precision and gio stamps each item itself.
  const auto before = local_deletion_date(std::time(nullptr) - 1);
  run(argv);
  const auto after = local_deletion_date(std::time(nullptr) + 1);

  auto items = list_trash(TrashScope{home_trash_, std::vector<fs::path>{}});
  ASSERT_TRUE(items.has_value()) << items.error();
  std::set<fs::path> listed;
  for (const TrashItem& item : *items) {
    SCOPED_TRACE(item.id);
    listed.insert(item.original_path);
    EXPECT_EQ(item.name, item.original_path.filename());
    EXPECT_TRUE(exists_no_follow(item.stored_path));
    // Each record must sit in the info folder of home_trash_, which confirms that gio wrote into
    // the trash this library reads.
    EXPECT_EQ(item.id.parent_path(), home_trash_ / "info");
    EXPECT_GE(item.deleted, before);
    EXPECT_LE(item.deleted, after);
  }
  EXPECT_EQ(listed, originals);
}

}  // namespace
}  // namespace xdg_trash
