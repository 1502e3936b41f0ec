/*
 * Builds the published resources from an explorer's state and checks them. Each resource has a
 * kind, an id, a label and an ordered list of actions, and each action's contract says whether it
 * can run now and, if not, why. The fixture points XDG_TEMPLATES_DIR at a folder under the test's
 * HOME so templates are found there. The tests check the order of parts (templates, places,
 * entries, then the folder), the retry resource that leads while a load error stands, and how
 * folder and entry actions change with favourites, the clipboard, the Trash and an attached record
 * id.
 */
#include "files_app/resource_catalogue.h"

#include <sys/xattr.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "explorer_fixture.h"
#include "vemo_actions/resource.h"

namespace fe {
namespace {

using testing_support::ExplorerTest;
using vemo_actions::ExecutionKind;
using enum ExecutionKind;

// The fixture adds a templates folder, named through XDG_TEMPLATES_DIR, and helpers that read
// kinds, action names, or one action by its name.
class ResourceCatalogue : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    std::filesystem::create_directories(templates());
    // The ScopedEnv is held in env_, so the variable stays set for the rest of the test.
    env_.push_back(std::make_unique<testing_support::ScopedEnv>("XDG_TEMPLATES_DIR", templates().string()));
  }
  std::filesystem::path templates() const { return home() / "Vorlagen"; }
  std::filesystem::path trash() const { return home() / ".local/share/Trash/files"; }

  static std::vector<std::string> kinds(const std::vector<PublishedResource>& resources) {
    std::vector<std::string> out;
    for (const auto& r : resources) out.push_back(r.kind());
    return out;
  }
  static std::vector<std::string> action_names(const PublishedResource& resource) {
    std::vector<std::string> out;
    for (const auto& a : resource.actions()) out.push_back(a.name());
    return out;
  }
  // Looking up an absent action records a test failure and returns a static empty action. Callers
  // can keep reading its fields instead of crashing.
  static const PublishedAction& action(const PublishedResource& resource, std::string_view name) {
    for (const auto& a : resource.actions()) {
      if (a.name() == name) return a;
    }
    ADD_FAILURE() << "no action " << name << " on " << resource.id();
    static const PublishedAction none("", "", View, "", "");
    return none;
  }
};

TEST_F(ResourceCatalogue, ListsItsPartsInOrder) {
  touch(templates() / "Letter.odt");
  touch(folder() / "a.txt");
  touch(folder() / "b.txt");
  const auto resources = resource_catalogue(explorer_at(folder()));
  // Home, Root and Trash are the places of a machine without workspaces.
  EXPECT_EQ(kinds(resources), (std::vector<std::string>{"files.template", "files.place", "files.place", "files.place",
                                                        "files.entry", "files.entry", "files.folder"}));
  // A template's id is its full path, and its label drops the extension: Letter.odt becomes
  // Letter.
  EXPECT_EQ(resources[0].id(), (templates() / "Letter.odt").string());
  EXPECT_EQ(resources[0].label(), "Letter");
  // Place, entry and folder ids are their path behind a kind prefix such as "files.place:".
  // Entries come in listing order, a.txt then b.txt.
  EXPECT_EQ(resources[1].id(), "files.place:" + home().string());
  EXPECT_EQ(resources[2].id(), "files.place:/");
  EXPECT_EQ(resources[3].id(), "files.place:" + trash().string());
  EXPECT_EQ(resources[4].id(), "files.entry:" + (folder() / "a.txt").string());
  EXPECT_EQ(resources[5].label(), "b.txt");
  // The current folder itself is the last resource.
  EXPECT_EQ(resources[6].id(), "files.folder:" + folder().string());
}

TEST_F(ResourceCatalogue, TheRetryButtonComesFirstWhileTheLoadErrorShows) {
  // Opening a folder that does not exist leaves a load error. The catalogue then puts a
  // files.retry resource at the front.
  const auto resources = resource_catalogue(explorer_at(folder() / "missing"));
  ASSERT_FALSE(resources.empty());
  EXPECT_EQ(resources[0].id(), "files.retry");
  ASSERT_EQ(resources[0].actions().size(), 1u);
  const auto& press = resources[0].actions()[0];
  EXPECT_EQ(press.label(), "Try Again");
  EXPECT_EQ(press.action_id(), "vemo.ui.control.invoke");
  // The retry action invokes a UI control whose payload is the JSON string naming that control.
  EXPECT_EQ(press.payload(), "\"files.retry\"");
  // The folder that is gone cannot be refreshed, nor hold a new folder or a favourite.
  const auto& folder_resource = resources.back();
  // refresh, new-folder and add-favorite stay in the list, but their contracts carry codes and
  // messages explaining why they cannot run.
  EXPECT_EQ(action(folder_resource, "refresh").contract().code, "location_missing");
  EXPECT_EQ(action(folder_resource, "refresh").contract().message, "The current folder no longer exists");
  EXPECT_EQ(action(folder_resource, "new-folder").contract().code, "location_unavailable");
  EXPECT_EQ(action(folder_resource, "add-favorite").contract().message, "The current location cannot be a favourite");
  // Templates too are marked location_unavailable while the folder is gone.
  for (const auto& r : resources) {
    if (r.kind() == "files.template") {
      EXPECT_EQ(r.actions()[0].contract().code, "location_unavailable");
    }
  }
  EXPECT_TRUE(retry_resources(explorer_at(folder())).empty()) << "gone once the folder lists";
}

TEST_F(ResourceCatalogue, TheFolderResourcePublishesEveryFolderAction) {
  struct Case {
    const char* name;
    const char* label;
    ExecutionKind kind;
    const char* action;
    const char* payload;
  };
  // The order of these cases is the order of the folder resource's actions. new-folder is index 18
  // and paste is index 19, which the checks below rely on.
  const Case cases[] = {
      {"refresh", "Refresh folder", Effect, "files.refresh", "null"},
      {"up", "Parent folder", View, "files.folder-command", "\"up\""},
      {"back", "Back", View, "files.folder-command", "\"back\""},
      {"forward", "Forward", View, "files.folder-command", "\"forward\""},
      {"open-terminal", "Open terminal here", Effect, "files.folder-command", "\"terminal\""},
      {"toggle-hidden", "Toggle hidden files", View, "files.folder-command", "\"hidden\""},
      {"list", "Use list view", View, "files.folder-command", "\"list\""},
      {"grid", "Use grid view", View, "files.folder-command", "\"grid\""},
      {"sort-name", "Sort by name", View, "files.folder-command", "\"sort-name\""},
      {"sort-size", "Sort by size", View, "files.folder-command", "\"sort-size\""},
      {"sort-type", "Sort by type", View, "files.folder-command", "\"sort-type\""},
      {"sort-modified", "Sort by modified date", View, "files.folder-command", "\"sort-modified\""},
      {"sort-ascending", "Sort ascending", View, "files.folder-command", "\"sort-ascending\""},
      {"sort-descending", "Sort descending", View, "files.folder-command", "\"sort-descending\""},
      {"zoom-in", "Increase item size", View, "files.folder-command", "\"zoom-in\""},
      {"zoom-out", "Decrease item size", View, "files.folder-command", "\"zoom-out\""},
      {"keyboard-shortcuts", "Keyboard shortcuts", View, "files.folder-command", "\"shortcuts\""},
      {"add-favorite", "Add to Favourites", Effect, "files.folder-command", "\"add-favorite\""},
      {"new-folder", "New folder", Effect, "files.new-folder", "\"New Folder\""},
      {"paste", "Paste", Effect, "files.paste", "null"},
      {"undo-trash", "Undo Move to Trash", Effect, "files.folder-command", "\"undo-trash\""},
      {"empty-trash", "Empty Trash", Effect, "files.folder-command", "\"empty-trash\""},
  };
  const auto resource = folder_resource(explorer_at(folder()));
  // The size check makes the list exact: 22 actions, no more and no fewer.
  ASSERT_EQ(resource.actions().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto& a = resource.actions()[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a.name(), c.name);
    EXPECT_EQ(a.label(), c.label);
    EXPECT_EQ(a.kind(), c.kind);
    EXPECT_EQ(a.action_id(), c.action);
    EXPECT_EQ(a.payload(), c.payload);
    // empty-trash is the only destructive folder action.
    EXPECT_EQ(a.is_destructive(), std::string_view(c.name) == "empty-trash");
    // Only paste is unavailable here, the clipboard being empty.
    EXPECT_EQ(a.contract().available, std::string_view(c.name) != "paste");
  }
  const auto& paste = resource.actions()[19];
  EXPECT_EQ(paste.contract().code, "clipboard_empty");
  EXPECT_EQ(paste.contract().message, "Copy or cut files before pasting");
  const auto& new_folder = resource.actions()[18].input();
  ASSERT_EQ(new_folder.fields.size(), 1u);
  EXPECT_EQ(new_folder.fields[0].label, "Folder name");
  EXPECT_EQ(new_folder.fields[0].default_value, "New Folder");
}

TEST_F(ResourceCatalogue, AFavouriteFolderOffersItsRemovalAndAFilledClipboardItsPaste) {
  touch(folder() / "a.txt");
  auto& e = explorer_at(folder());
  // Once the folder is a favourite, add-favorite is replaced by remove-favorite. Copying the
  // selected a.txt fills the clipboard, so paste becomes available.
  ASSERT_TRUE(e.run(cmd::AddFavourite{folder()}));
  ExplorerTestProbe::state(e).selection.select_only(0);
  ASSERT_TRUE(e.run(cmd::Copy{}));
  const auto resource = folder_resource(e);
  EXPECT_EQ(action(resource, "remove-favorite").label(), "Remove from Favourites");
  EXPECT_EQ(action(resource, "remove-favorite").payload(), "\"remove-favorite\"");
  EXPECT_TRUE(action(resource, "paste").contract().available);
  // The loop confirms that add-favorite is gone, not merely moved.
  for (const auto& a : resource.actions()) EXPECT_NE(a.name(), "add-favorite");
}

TEST_F(ResourceCatalogue, EntryActionsDependOnTheTrashAndTheEntry) {
  touch(folder() / "notes.txt");
  touch(folder() / "photos.zip");
  std::filesystem::create_directories(trash());
  touch(trash() / "old.txt");
  const std::vector<std::string> ordinary = {
      "open",         "rename",       "send-nearby",       "properties",       "copy",
      "cut",          "trash",        "sharing",           "history",          "compress",
      "availability", "keep-offline", "automatic-storage", "free-local-space", "retry-download",
      "share-link"};
  auto with_extract = ordinary;
  // An archive gets extract inserted at index 10, right after compress.
  with_extract.insert(with_extract.begin() + 10, "extract");
  // Inside the Trash, copy, cut, trash, sharing, history and compress give way to restore and
  // delete-permanently.
  const std::vector<std::string> in_trash = {
      "open",         "rename",       "send-nearby",       "properties",       "restore",        "delete-permanently",
      "availability", "keep-offline", "automatic-storage", "free-local-space", "retry-download", "share-link"};
  struct Case {
    std::filesystem::path listed;
    std::filesystem::path entry;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {folder(), folder() / "notes.txt", ordinary},
      {folder(), folder() / "photos.zip", with_extract},
      {trash(), trash() / "old.txt", in_trash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.string());
    const auto resource = entry_resource(explorer_at(c.listed), c.entry);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->kind(), "files.entry");
    EXPECT_EQ(action_names(*resource), c.names);
  }

  const auto trashed = entry_resource(explorer_at(trash()), trash() / "old.txt");
  const auto& purge = action(*trashed, "delete-permanently");
  // delete-permanently and retry-download both carry a JSON array of an operation name followed by
  // the entry's path.
  EXPECT_EQ(purge.payload(), "[\"purge\",\"" + (trash() / "old.txt").string() + "\"]");
  EXPECT_EQ(purge.kind(), Effect);
  EXPECT_TRUE(purge.is_destructive());
  EXPECT_EQ(action(*trashed, "retry-download").payload(),
            "[\"retry-transfer\",\"" + (trash() / "old.txt").string() + "\"]");
  EXPECT_EQ(kinds(template_resources(explorer_at(trash()))), std::vector<std::string>{}) << "no templates in the Trash";

  const auto file = entry_resource(explorer_at(folder()), folder() / "notes.txt");
  const auto& rename = action(*file, "rename");
  EXPECT_EQ(rename.action_id(), "files.rename");
  // rename's payload is a one-element array holding the path. Its input field defaults to the
  // entry's current name.
  EXPECT_EQ(rename.payload(), "[\"" + (folder() / "notes.txt").string() + "\"]");
  ASSERT_EQ(rename.input().fields.size(), 1u);
  EXPECT_EQ(rename.input().fields[0].label, "Enter the new name");
  EXPECT_EQ(rename.input().fields[0].default_value, "notes.txt");
  EXPECT_EQ(action(*file, "open").kind(), View);
  EXPECT_EQ(action(*file, "open").payload(), "\"" + (folder() / "notes.txt").string() + "\"");
  EXPECT_EQ(action(*file, "properties").kind(), View);
  EXPECT_EQ(action(*file, "send-nearby").kind(), View);
  EXPECT_EQ(action(*file, "trash").label(), "Move to Trash");
  EXPECT_EQ(action(*file, "share-link").label(), "Create one-time share link");
  EXPECT_EQ(action(*file, "share-link").action_id(), "files.share-link");
  // An entry that is not in the listing gives no resource.
  EXPECT_FALSE(entry_resource(explorer(), folder() / "not-listed.txt"));
}

TEST_F(ResourceCatalogue, AnEntryWithACollaborativeRecordIsPublishedAsTheRecord) {
  // Names the test folder as a workspace root through VEMO_WORKSPACE_ROOTS before the file is
  // created in it.
  env_.push_back(std::make_unique<testing_support::ScopedEnv>("VEMO_WORKSPACE_ROOTS", folder().string()));
  const auto file = folder() / "brief.md";
  touch(file);
  const unsigned char id[16] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0x4d, 0xef,
                                0x81, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  // The record id is stored as a user extended attribute. Where the file system refuses such
  // attributes, the test is skipped rather than failed.
  if (::setxattr(file.c_str(), "user.vemo.record-id", id, sizeof id, 0) != 0) {
    GTEST_SKIP() << "the temporary folder's file system keeps no user attributes (errno " << errno << ")";
  }
  const auto resource = entry_resource(explorer_at(folder()), file);
  ASSERT_TRUE(resource);
  // With the attribute present, the entry is published as files.record, with the record id in its
  // resource id. Its first action reveals the record, and the ordinary open action follows.
  EXPECT_EQ(resource->kind(), "files.record");
  EXPECT_EQ(resource->id(), "files.record:12345678-9abc-4def-8123-456789abcdef");
  ASSERT_FALSE(resource->actions().empty());
  const auto& reveal = resource->actions()[0];
  EXPECT_EQ(reveal.name(), "reveal");
  EXPECT_EQ(reveal.action_id(), "files.reveal-record");
  EXPECT_EQ(reveal.kind(), View);
  EXPECT_EQ(reveal.payload(), "\"12345678-9abc-4def-8123-456789abcdef\"");
  EXPECT_EQ(resource->actions()[1].name(), "open");
}

TEST_F(ResourceCatalogue, TemplatesCreateAFileFromTheirDisplayName) {
  touch(templates() / "Letter.odt");
  const auto resources = template_resources(explorer_at(folder()));
  ASSERT_EQ(resources.size(), 1u);
  const auto& create = resources[0].actions().at(0);
  EXPECT_EQ(create.name(), "create");
  EXPECT_EQ(create.label(), "New Letter");
  EXPECT_EQ(create.kind(), Effect);
  EXPECT_EQ(create.action_id(), "files.new-from-template");
  // The template action's payload is the display name as a JSON string, and its label puts "New "
  // before that name.
  EXPECT_EQ(create.payload(), "\"Letter\"");
  EXPECT_TRUE(create.contract().available);
}

}  // namespace
}  // namespace fe
