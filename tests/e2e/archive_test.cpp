// Archives through the real program: a ZIP opens like a folder, is read-only inside, extracts next
// to itself (toolbar button and Extract here), and a selection compresses into a ZIP that other
// tools read.

#include <fstream>

#include <gtest/gtest.h>

#include "driver.h"
#include "process.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Drives the running program through an AutomationClient against a ZIP that SetUp builds with the
// system zip tool. The tests cover browsing into the archive, refusing changes inside it,
// extracting it from the toolbar and by entry command, and compressing a folder into a ZIP that
// unzip -t accepts. Each test gets its own temporary home and client, so no state carries over
// between tests. SetUp must build the archive and delete its source tree before the client starts,
// so the program only ever sees photos.zip in work. kEffect and kView are the numeric kinds passed
// to invoke for effect and view actions.
constexpr int kEffect = 1;
constexpr int kView = 2;

class Archives : public testing::Test {
 protected:
  void SetUp() override {
    zip_ = find_on_path("zip");
    unzip_ = find_on_path("unzip");
    // Skips rather than fails when either tool is missing: zip builds the fixture and unzip checks
    // the compressed result in ExtractHereAndCompressRoundTrip.
    if (!zip_ || !unzip_) GTEST_SKIP() << "needs zip and unzip (Debian zip, unzip)";
    // The extraction checks expect each file to hold its own relative path as content, so a.txt
    // holds "a.txt" and sub/b.txt holds "sub/b.txt".
    make_tree(work() / "photos", {"sub"}, {"a.txt", "sub/b.txt"});
    // The shell's cd makes the stored entries relative, so the archive holds photos/a.txt and
    // photos/sub/b.txt. The -r flag recurses into the folder and -q silences zip's listing.
    auto made =
        run_tool({"/bin/sh", "-c", "cd '" + work().string() + "' && '" + zip_->string() + "' -q -r photos.zip photos"},
                 home_.environment());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // Only photos.zip is left in work, which InsideAnArchiveNothingChanges relies on when it lists
    // the folder.
    fs::remove_all(work() / "photos");
    // The client starts last, on work, so its first listing already contains the finished archive.
    client_ = std::make_unique<AutomationClient>(home_, std::vector<std::string>{work().string()});
  }
  fs::path work() const { return home_.home() / "work"; }
  fs::path archive() const { return work() / "photos.zip"; }
  // Returns the names in the accessible list called "Files", in the order they are displayed.
  std::vector<std::string> listed() { return child_names(node_with_name(a11y_tree(*client_), "list", "Files")); }
  // Navigates with the view action files.open; the path may point inside the archive, as archive()
  // / "photos" does.
  json open(const fs::path& path) { return invoke(*client_, kView, "files.open", path.string()); }

  TempHome home_;
  std::optional<fs::path> zip_, unzip_;
  std::unique_ptr<AutomationClient> client_;
};

TEST_F(Archives, AZipOpensLikeAFolderAndUpLeavesIt) {
  ASSERT_EQ(open(archive())["outcome"], "completed");
  EXPECT_EQ(snapshot(*client_)["directory"], archive().string());
  // The archive's root shows only the top folder that zip stored.
  EXPECT_EQ(listed(), std::vector<std::string>{"photos"});
  EXPECT_EQ(status_message(*client_), "Archives are read-only until extracted");
  ASSERT_EQ(open(archive() / "photos")["outcome"], "completed");
  EXPECT_EQ(snapshot(*client_)["directory"], (archive() / "photos").string());
  // Folders are listed before files, so sub precedes a.txt.
  EXPECT_EQ(listed(), (std::vector<std::string>{"sub", "a.txt"}));
  // A file inside is not opened: it would have to be extracted first.
  ASSERT_EQ(open(archive() / "photos" / "a.txt")["outcome"], "completed");
  EXPECT_EQ(status_message(*client_), "Extract this archive to open or edit files inside it");
  // The first Backspace climbs from photos to the archive's root and the second leaves the
  // archive, so the archive counts as one folder level.
  press_key(*client_, "Backspace");
  press_key(*client_, "Backspace");
  EXPECT_EQ(snapshot(*client_)["directory"], work().string());
}

TEST_F(Archives, InsideAnArchiveNothingChanges) {
  ASSERT_EQ(open(archive())["outcome"], "completed");
  ASSERT_EQ(open(archive() / "photos")["outcome"], "completed");
  // Refused effect actions carry the same read-only text that the status shows for the keyboard
  // route below.
  auto refused = invoke(*client_, kEffect, "files.new-folder", "New");
  EXPECT_EQ(refused["outcome"], "failed");
  EXPECT_EQ(refused["error"], "Archives are read-only until extracted");
  // The keyboard shortcut is refused with the same status text as the action.
  press_key(*client_, "n", {"ctrl", "shift"});
  EXPECT_EQ(status_message(*client_), "Archives are read-only until extracted");
  const std::string inner = (archive() / "photos" / "a.txt").string();
  // Entry commands on a path inside the archive fail with the generic error, not the read-only
  // text.
  EXPECT_EQ(invoke(*client_, kEffect, "files.entry-command", json::array({"trash", inner}))["error"],
            "file operation could not be applied");
  EXPECT_EQ(invoke(*client_, kEffect, "files.entry-command", json::array({"extract", inner}))["error"],
            "file operation could not be applied")
      << "extracting items chosen inside the archive is refused";
  // After all the refusals, work still holds only photos.zip, so nothing was created beside the
  // archive.
  EXPECT_EQ(std::vector<std::string>({"photos.zip"}), [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(work())) out.push_back(e.path().filename());
    return out;
  }());
}

TEST_F(Archives, TheToolbarExtractsTheBrowsedArchiveNextToItself) {
  ASSERT_EQ(open(archive())["outcome"], "completed");
  ASSERT_EQ(open(archive() / "photos")["outcome"], "completed");
  // Presses the toolbar control through the generic control-invoke action while inside photos.
  // Extraction still covers the whole archive, not just the folder being browsed.
  auto pressed = invoke(*client_, kEffect, "vemo.ui.control.invoke", "files.archive.extract");
  EXPECT_EQ(pressed["outcome"], "completed") << pressed.dump();
  // The count of 4 covers the two files plus the two folder entries that zip -r stores, photos/
  // and photos/sub/.
  EXPECT_EQ(status_message(*client_), "Extracted 4 files");
  // The archive unpacks into a folder named after it without ".zip", so its own photos folder ends
  // up nested as photos/photos.
  EXPECT_EQ(read_text(work() / "photos" / "photos" / "sub" / "b.txt"), "sub/b.txt");
}

TEST_F(Archives, ExtractHereAndCompressRoundTrip) {
  // Because work/photos already exists, the extraction must take the next free name, "photos 2".
  fs::create_directories(work() / "photos");  // the name the archive would take is in use
  auto extracted = invoke(*client_, kEffect, "files.entry-command", json::array({"extract", archive().string()}));
  ASSERT_EQ(extracted["outcome"], "completed") << extracted.dump();
  EXPECT_EQ(read_text(work() / "photos 2" / "photos" / "a.txt"), "a.txt");

  // Compressing a folder names the archive after the folder with ".zip" appended.
  auto compressed =
      invoke(*client_, kEffect, "files.entry-command", json::array({"compress", (work() / "photos 2").string()}));
  ASSERT_EQ(compressed["outcome"], "completed") << compressed.dump();
  EXPECT_EQ(status_message(*client_), "Created “photos 2.zip”");
  // No "photos 2.zip.part" may remain once compression reports completion.
  EXPECT_FALSE(fs::exists(work() / "photos 2.zip.part"));
  // unzip -t tests every entry without extracting, and exit code 0 means it found no errors.
  auto test = run_tool({unzip_->string(), "-t", (work() / "photos 2.zip").string()}, home_.environment());
  EXPECT_EQ(test.exit_code, 0) << test.out << test.err;
  // The compressed folder is the archive's top entry, so every path inside starts with "photos
  // 2/".
  EXPECT_NE(test.out.find("photos 2/photos/sub/b.txt"), std::string::npos) << test.out;
}

}  // namespace
}  // namespace fe::e2e
