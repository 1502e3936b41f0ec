// File operations through the real program: copy, cut and paste with keys and the paste action; the
// Trash with undo, restore, permanent delete and Empty Trash behind their confirmation sheets; new
// files from templates and the terminal. Real folders under a temporary HOME.

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "driver.h"
#include "process.h"
#include "process_support/scratch_mount.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The kind numbers sent with each invoke; these tests pass kEffect for commands that change files
// (paste, trash, templates, terminal) and kView for files.open.
constexpr int kEffect = 1;
constexpr int kView = 2;

class Operations : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work() / "Docs");
    write_text(work() / "a.txt", "alpha");
    write_text(work() / "b.txt", "beta");
  }
  // With no arguments the program opens the work folder. Every helper below dereferences client_,
  // so start must come first.
  void start(std::vector<std::string> args = {}) {
    if (args.empty()) args.push_back(work().string());
    client_ = std::make_unique<AutomationClient>(home_, std::move(args));
  }

  fs::path work() const { return home_.home() / "work"; }
  // Trashed items land under the home's XDG data folder: Trash/files holds them and Trash/info
  // their .trashinfo records, as the tests check.
  fs::path trash_files() const { return home_.data() / "Trash" / "files"; }
  // Selects one entry alone through its row.
  void select(const std::string& name) {
    // Rows are found by the accessibility id "file_row:<name>"; a failed ASSERT here returns only
    // from this helper, so the test goes on and fails at its next check.
    const auto r = rect_of(*client_, "file_row:" + name);
    ASSERT_TRUE(r) << name;
    const auto c = centre_of_rect(*r);
    click(*client_, c[0], c[1]);
  }
  // Sent with kView; the tests assert "completed" before they act in the newly shown folder.
  json open(const fs::path& path) { return invoke(*client_, kView, "files.open", path.string()); }
  // The payload is the pair [command, path]; tests read "outcome" and "error" from the answer.
  json entry(const std::string& command, const fs::path& path) {
    return invoke(*client_, kEffect, "files.entry-command", json::array({command, path.string()}));
  }
  json folder(const std::string& command, int kind = kEffect) {
    return invoke(*client_, kind, "files.folder-command", command);
  }
  // A confirmation sheet is the first node with role "dialog"; a null result means no sheet is
  // shown.
  json sheet() {
    return find_node(a11y_tree(*client_), [](const json& n) { return n.value("role", "") == "dialog"; });
  }

  TempHome home_;
  std::unique_ptr<AutomationClient> client_;
};

// A copy pasted into its own folder gets " 2" before the extension; pasting again finds "a 2.txt"
// taken and goes on to " 3".
TEST_F(Operations, CopyAndPasteWithKeysTakeTheNextFreeName) {
  start();
  select("a.txt");
  press_key(*client_, "c", {"ctrl"});
  EXPECT_EQ(status_message(*client_), "Copied 1 item");
  press_key(*client_, "v", {"ctrl"});
  EXPECT_EQ(status_message(*client_), "Pasted 1 item");
  EXPECT_EQ(read_text(work() / "a 2.txt"), "alpha");
  EXPECT_EQ(read_text(work() / "a.txt"), "alpha") << "a copy never replaces";
  // Pasting a copy again makes another copy.
  press_key(*client_, "v", {"ctrl"});
  EXPECT_EQ(read_text(work() / "a 3.txt"), "alpha");
}

// The cut happens in work, then the view moves into Docs so the paste lands there; a completed
// move clears the clipboard, so the second paste fails.
TEST_F(Operations, CutAndPasteMovesAndEmptiesTheClipboard) {
  start();
  select("b.txt");
  press_key(*client_, "x", {"ctrl"});
  ASSERT_EQ(open(work() / "Docs")["outcome"], "completed");
  press_key(*client_, "v", {"ctrl"});
  EXPECT_EQ(sorted_names(work() / "Docs"), std::vector<std::string>{"b.txt"});
  EXPECT_FALSE(fs::exists(work() / "b.txt"));
  auto again = invoke(*client_, kEffect, "files.paste", nullptr);
  EXPECT_EQ(again["outcome"], "failed");
  EXPECT_EQ(again["error"], "The clipboard is empty") << "moved items leave the clipboard";
}

// a.txt is clicked and b.txt added with ctrl-click, so both are cut. b.txt then vanishes outside
// the program: a.txt still arrives in Docs, the error names b's path with the system error text,
// and a second paste retries b alone.
TEST_F(Operations, APasteThatFailsForOneItemKeepsOnlyThatOneAfterACut) {
  start();
  select("a.txt");
  const auto b = rect_of(*client_, "file_row:b.txt");
  ASSERT_TRUE(b);
  modified_click(*client_, centre_of_rect(*b)[0], centre_of_rect(*b)[1], {"ctrl"});
  press_key(*client_, "x", {"ctrl"});
  ASSERT_EQ(open(work() / "Docs")["outcome"], "completed");
  fs::remove(work() / "b.txt");  // another program takes one of them away
  auto pasted = invoke(*client_, kEffect, "files.paste", nullptr);
  EXPECT_EQ(pasted["outcome"], "failed");
  EXPECT_EQ(pasted["error"], "paste failed: " + (work() / "b.txt").string() + ": No such file or directory");
  EXPECT_EQ(sorted_names(work() / "Docs"), std::vector<std::string>{"a.txt"});
  // Only the failed item is still on the clipboard.
  pasted = invoke(*client_, kEffect, "files.paste", nullptr);
  EXPECT_EQ(pasted["error"], "paste failed: " + (work() / "b.txt").string() + ": No such file or directory");
}

// Another file system: a cut folder is copied over and its source removed; a copy that does not fit
// fails, leaves nothing half-made behind and keeps the source.
TEST_F(Operations, PastingOntoAnotherFileSystemMovesWholeTreesAndFailsCleanlyWhenFull) {
  // A nested folder and a relative symlink make the cross-file-system move copy a whole tree;
  // read_symlink later checks that the link stays a link with the same target.
  fs::create_directories(work() / "Docs" / "inner");
  write_text(work() / "Docs" / "inner" / "deep.txt", "deep");
  fs::create_symlink("inner/deep.txt", work() / "Docs" / "link");
  fs::create_directories(work() / "disk");
  // The tmpfs holds 1 << 20 bytes (1 MiB) while big.bin is 2 << 20 bytes (2 MiB), so that paste
  // cannot fit; the test is skipped when the mount fails.
  auto disk = process_support::ScratchMount::tmpfs(work() / "disk", 1 << 20);
  if (!disk) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
  write_text(work() / "big.bin", std::string(2 << 20, 'x'));
  start();

  select("Docs");
  press_key(*client_, "x", {"ctrl"});
  ASSERT_EQ(open(work() / "disk")["outcome"], "completed");
  press_key(*client_, "v", {"ctrl"});
  EXPECT_EQ(status_message(*client_), "Pasted 1 item");
  EXPECT_FALSE(fs::exists(work() / "Docs"));
  EXPECT_EQ(read_text(work() / "disk" / "Docs" / "inner" / "deep.txt"), "deep");
  EXPECT_EQ(fs::read_symlink(work() / "disk" / "Docs" / "link"), "inner/deep.txt");

  // Alt+Up returns the view to work, where big.bin is, before it is selected.
  press_key(*client_, "Up", {"alt"});
  select("big.bin");
  press_key(*client_, "x", {"ctrl"});
  ASSERT_EQ(open(work() / "disk")["outcome"], "completed");
  const json pasted = invoke(*client_, kEffect, "files.paste", nullptr);
  EXPECT_EQ(pasted["outcome"], "failed");
  EXPECT_TRUE(pasted["error"].get<std::string>().starts_with("paste failed: ")) << pasted["error"];
  // Only the earlier Docs is left on the small disk, so a failed copy removes whatever it began
  // writing.
  EXPECT_EQ(sorted_names(work() / "disk"), std::vector<std::string>{"Docs"}) << "no staging or partial file is left";
  EXPECT_EQ(fs::file_size(work() / "big.bin"), std::uintmax_t{2 << 20}) << "the source stays whole";
}

// Delete writes both the trashed file and its a.txt.trashinfo record. Ctrl+Z restores it, and a
// second Ctrl+Z is refused because the restore itself changed the Trash.
TEST_F(Operations, DeleteMovesToTrashAndUndoBringsItBack) {
  start();
  select("a.txt");
  press_key(*client_, "Delete");
  EXPECT_EQ(status_message(*client_), "Moved 1 item to Trash");
  EXPECT_FALSE(fs::exists(work() / "a.txt"));
  EXPECT_EQ(sorted_names(trash_files()), std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(fs::exists(home_.data() / "Trash" / "info" / "a.txt.trashinfo"));

  press_key(*client_, "z", {"ctrl"});
  EXPECT_EQ(status_message(*client_), "Restored 1 item");
  EXPECT_EQ(read_text(work() / "a.txt"), "alpha");
  EXPECT_TRUE(sorted_names(trash_files()).empty());
  press_key(*client_, "z", {"ctrl"});
  EXPECT_EQ(status_message(*client_), "Undo is no longer available because Trash changed");
}

TEST_F(Operations, TheTrashAsksBeforeDeletingForGood) {
  start();
  // Items are trashed through the entry command rather than keys; trashing something already in
  // Trash/files is refused and points to permanent delete.
  ASSERT_EQ(entry("trash", work() / "a.txt")["outcome"], "completed");
  ASSERT_EQ(entry("trash", work() / "b.txt")["outcome"], "completed");
  ASSERT_EQ(open(trash_files())["outcome"], "completed");
  EXPECT_EQ(entry("trash", trash_files() / "a.txt")["error"],
            "Use the separately confirmed permanent-delete action for items already in Trash");

  // Delete in the Trash opens the question; Escape keeps everything.
  select("a.txt");
  press_key(*client_, "Delete");
  json dialog = sheet();
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["name"], "Permanently delete 1 item?");
  EXPECT_TRUE(has_state(dialog, "modal"));
  press_key(*client_, "Escape");
  EXPECT_TRUE(sheet().is_null());
  EXPECT_EQ(sorted_names(trash_files()), (std::vector<std::string>{"a.txt", "b.txt"}));

  // Enter confirms.
  press_key(*client_, "Delete");
  // The second Delete relies on a.txt still being selected after Escape; Enter accepts the sheet
  // and removes the file and its .trashinfo.
  press_key(*client_, "Enter");
  EXPECT_EQ(status_message(*client_), "Permanently deleted 1 item");
  EXPECT_EQ(sorted_names(trash_files()), std::vector<std::string>{"b.txt"});
  EXPECT_FALSE(fs::exists(home_.data() / "Trash" / "info" / "a.txt.trashinfo"));

  // Empty Trash asks too, and counts what it removed.
  ASSERT_EQ(folder("empty-trash")["outcome"], "completed");
  dialog = sheet();
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["name"], "Empty Trash?");
  press_key(*client_, "Enter");
  EXPECT_EQ(status_message(*client_), "Emptied Trash (1)");
  EXPECT_TRUE(sorted_names(trash_files()).empty());
  ASSERT_EQ(folder("empty-trash")["outcome"], "completed");
  press_key(*client_, "Enter");
  EXPECT_EQ(status_message(*client_), "Trash is already empty");
}

TEST_F(Operations, RestoreAndPurgeWorkOnlyInTheTrash) {
  start();
  ASSERT_EQ(entry("trash", work() / "a.txt")["outcome"], "completed");
  ASSERT_EQ(entry("trash", work() / "b.txt")["outcome"], "completed");
  // A restore outside the Trash answers "not_handled", which differs from "failed".
  EXPECT_EQ(entry("restore", work() / "Docs")["outcome"], "not_handled");
  ASSERT_EQ(open(trash_files())["outcome"], "completed");

  write_text(work() / "b.txt", "someone else's");  // the original place is taken meanwhile
  // b.txt's old place is taken now, so the restore fails and keeps the trashed copy.
  EXPECT_EQ(entry("restore", trash_files() / "b.txt")["outcome"], "failed");
  EXPECT_EQ(read_text(work() / "b.txt"), "someone else's") << "a restore never replaces";
  EXPECT_EQ(sorted_names(trash_files()), (std::vector<std::string>{"a.txt", "b.txt"}));

  EXPECT_EQ(entry("restore", trash_files() / "a.txt")["outcome"], "completed");
  EXPECT_EQ(status_message(*client_), "Restored 1 item");
  EXPECT_EQ(read_text(work() / "a.txt"), "alpha");
  // The purge entry command deletes at once; no sheet is answered before the Trash is checked
  // empty.
  EXPECT_EQ(entry("purge", trash_files() / "b.txt")["outcome"], "completed");
  EXPECT_TRUE(sorted_names(trash_files()).empty());
}

TEST_F(Operations, NewFileFromTemplateCopiesItUnderItsOwnName) {
  const fs::path templates = home_.home() / "Vorlagen";
  fs::create_directories(templates);
  write_text(templates / "Letter.odt", "template body");
  write_text(templates / ".hidden", "not offered");
  // Set before start, because the child's environment is built when AutomationClient launches it.
  home_.env()["XDG_TEMPLATES_DIR"] = templates.string();
  start();
  // The payload is the template name without its extension; the copy keeps ".odt", and a second
  // one takes "Letter 2.odt".
  EXPECT_EQ(invoke(*client_, kEffect, "files.new-from-template", "Letter")["outcome"], "completed");
  EXPECT_EQ(read_text(work() / "Letter.odt"), "template body");
  EXPECT_EQ(invoke(*client_, kEffect, "files.new-from-template", "Letter")["outcome"], "completed");
  EXPECT_EQ(read_text(work() / "Letter 2.odt"), "template body");
  // Hidden files in the templates folder are not offered, so asking for "hidden" finds no
  // template.
  auto missing = invoke(*client_, kEffect, "files.new-from-template", "hidden");
  EXPECT_EQ(missing["error"], "the template is no longer available");
}

TEST_F(Operations, TheTerminalOpensInTheShownFolder) {
  const fs::path bin = home_.home() / "bin";
  fs::create_directories(bin);
  const fs::path record = home_.home() / "terminal-ran-in";
  // Written aside and renamed: the test polls for the file and must not read it half-written.
  write_text(bin / "terminal", "#!/bin/sh\npwd > '" + record.string() + ".part' && mv '" + record.string() +
                                   ".part' '" + record.string() + "'\n");
  // owner_all gives read, write and execute, so the script can run.
  fs::permissions(bin / "terminal", fs::perms::owner_all);
  // bin comes first, so its script is found before any same-named program in the system folders.
  home_.env()["PATH"] = bin.string() + ":/usr/bin:/bin";
  start();
  EXPECT_EQ(folder("terminal")["outcome"], "completed");
  // Up to 100 waits of 20 ms (about 2 s) through the program's own "wait" op; the record holds the
  // script's working directory, which must be work.
  for (int i = 0; i < 100 && !fs::exists(record); ++i) client_->request({{"op", "wait"}, {"ms", 20}});
  EXPECT_EQ(read_text(record), work().string() + "\n");
}

TEST_F(Operations, WithoutATerminalTheActionSaysWhy) {
  // PATH names only a folder that does not exist, so the launch fails with the ENOENT text.
  home_.env()["PATH"] = (home_.home() / "empty-bin").string();
  start();
  auto answer = folder("terminal");
  EXPECT_EQ(answer["outcome"], "failed");
  EXPECT_EQ(answer["error"], "could not open terminal: No such file or directory");
}

}  // namespace
}  // namespace fe::e2e
