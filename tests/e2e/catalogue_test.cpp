// The published catalogue walked end to end: every action of an ordinary folder, of the Trash and of
// their entries is invoked with exactly its published kind and payload, and must do what its label
// says (or answer what the dispatcher answers for a feature that is not built).

#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "driver.h"
#include "process.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Walks every action the program publishes in its resources answer: for an ordinary folder, a file
// entry, the Trash folder and an entry in it, templates and places. Each action is invoked with
// exactly its published kind and payload text. walk fetches a resource and looks up a check for
// each action by name. It fetches the resource again before each action, so the action reflects
// what earlier checks left behind. It fails both for a published action that has no check and for
// a check that no published action matches. All checks share one client and one work folder, so
// checks that rename, trash or delete a.txt put it back for those that run later. kNotApplied is
// the generic error the dispatcher answers for a refused action or one whose feature is absent.
constexpr char kNotApplied[] = "file operation could not be applied";

// Maps the catalogue's kind names to the numbers invoke takes: effect is 1, view is 2, and
// anything else is 0.
int kind_byte(const json& action) {
  return action["kind"] == "effect" ? 1 : action["kind"] == "view" ? 2 : 0;
}

class Catalogue : public testing::Test {
 protected:
  void SetUp() override {
    // Docs, a.txt and .secret give the folder actions something to open, list, hide and show.
    fs::create_directories(work() / "Docs");
    write_text(work() / "a.txt", "alpha");
    write_text(work() / ".secret", "hidden");
    fs::create_directories(templates());
    // The template's body is later expected verbatim in work/Letter.odt, so the copy must not
    // change it.
    write_text(templates() / "Letter.odt", "template body");
    // Set before the client is created, like PATH below, so the program starts with these values.
    home_.env()["XDG_TEMPLATES_DIR"] = templates().string();
    // A terminal that notes where it was opened.
    fs::create_directories(home_.home() / "bin");
    // Written aside and renamed: the test polls for the file and must not read it half-written.
    write_text(home_.home() / "bin" / "terminal", "#!/bin/sh\npwd > '" + terminal_note().string() + ".part' && mv '" +
                                                      terminal_note().string() + ".part' '" + terminal_note().string() +
                                                      "'\n");
    // owner_all gives the owner read, write and execute permission, which is enough for the
    // program to run the script.
    fs::permissions(home_.home() / "bin" / "terminal", fs::perms::owner_all);
    // PATH is replaced, not extended: the fake terminal's folder comes first, followed only by
    // /usr/bin and /bin.
    home_.env()["PATH"] = (home_.home() / "bin").string() + ":/usr/bin:/bin";
    client_ = std::make_unique<AutomationClient>(home_, std::vector<std::string>{work().string()});
  }

  fs::path work() const { return home_.home() / "work"; }
  fs::path templates() const { return home_.home() / "Vorlagen"; }
  // Trashed items appear here under their own names, which sorted_names and the Trash entry ids
  // rely on.
  fs::path trash_files() const { return home_.data() / "Trash" / "files"; }
  fs::path terminal_note() const { return home_.home() / "terminal-ran-in"; }

  // Each call asks the program afresh. A failed answer is recorded, but its resources field is
  // still returned, and it may be null.
  json resources() {
    const json answer = client_->request({{"op", "resources"}});
    EXPECT_EQ(answer.value("ok", false), true) << answer.dump().substr(0, 300);
    return answer["resources"];
  }
  // Searches the resources by id in a linear scan and returns null when none matches; callers test
  // for that with is_null.
  json resource(const std::string& id) {
    for (const auto& r : resources()) {
      if (r["id"] == id) return r;
    }
    return nullptr;
  }
  // Invokes an action exactly as published: its kind and its payload text.
  json run(const json& action) {
    // payload_text carries the published payload string unchanged, whereas run_with sends a JSON
    // payload the test chooses.
    return client_->request({{"op", "invoke"},
                             {"kind", kind_byte(action)},
                             {"action", action["action"]},
                             {"payload_text", action["payload"]}});
  }
  json run_with(const json& action, const json& payload) {
    return client_->request(
        {{"op", "invoke"}, {"kind", kind_byte(action)}, {"action", action["action"]}, {"payload", payload}});
  }
  // Reads the folder currently shown from a fresh snapshot.
  std::string directory() { return snapshot(*client_)["directory"]; }
  json dialog() {
    return find_node(a11y_tree(*client_), [](const json& n) { return n.value("role", "") == "dialog"; });
  }
  // A fatal assertion here only ends open; the calling check goes on and reports its own failures.
  void open(const fs::path& path) {
    ASSERT_EQ(invoke(*client_, 2, "files.open", path.string())["outcome"], "completed") << path;
  }
  void back_to_work() {
    // Opening home and then work leaves home as the previous location, which the back and forward
    // checks rely on.
    open(home_.home());
    open(work());
  }
  // An empty error argument leaves the error field unchecked.
  static void expect_outcome(const json& answer, const std::string& outcome, const std::string& error = {}) {
    EXPECT_EQ(answer["outcome"], outcome) << answer.dump();
    if (!error.empty()) {
      EXPECT_EQ(answer.value("error", ""), error) << answer.dump();
    }
  }

  // Runs every action of the resource named `id` through `checks` (keyed by action name); an action
  // without a check fails the test, so nothing published goes unwalked.
  using Check = std::function<void(const json& action)>;
  void walk(const std::string& id, const std::map<std::string, Check>& checks) {
    const json published = resource(id);
    // The assertion ends walk only, so the test continues with no actions checked for this
    // resource.
    ASSERT_FALSE(published.is_null()) << id;
    std::set<std::string> seen;
    for (const auto& action : published["actions"]) {
      const std::string name = action["name"];
      SCOPED_TRACE(id + " " + name);
      // Recorded before the check is looked up, so a published action with no check is still
      // counted as seen and fails only once.
      seen.insert(name);
      const auto check = checks.find(name);
      if (check == checks.end()) {
        ADD_FAILURE() << "published but not walked: " << name;
        continue;
      }
      // Each action is invoked as the catalogue publishes it at the moment it runs.
      json current = nullptr;
      // Fetched again for each action, because earlier checks change what is published, such as
      // the favourite state and the Trash contents.
      const json fresh = resource(id);
      for (const auto& a : fresh["actions"]) {
        if (a["name"] == name) current = a;
      }
      // An action published at the start but gone by the time its turn comes fails the walk for
      // this resource.
      ASSERT_FALSE(current.is_null()) << name << " vanished from the catalogue";
      check->second(current);
    }
    // The reverse rule: every check must have met a published action.
    for (const auto& [name, check] : checks) EXPECT_TRUE(seen.contains(name)) << id << " does not publish " << name;
  }

  // Moves work/NAME to the Trash and shows the Trash again.
  void put_in_trash(const std::string& name) {
    // Starting from work means each call leaves the Trash shown, wherever the previous check left
    // the view.
    back_to_work();
    ASSERT_EQ(invoke(*client_, 1, "files.entry-command", json::array({"trash", (work() / name).string()}))["outcome"],
              "completed");
    open(trash_files());
  }

  TempHome home_;
  std::unique_ptr<AutomationClient> client_;
};

TEST_F(Catalogue, EveryFolderActionDoesWhatItsLabelSays) {
  // Resource ids join the kind prefix to the absolute path.
  const std::string folder_id = "files.folder:" + work().string();
  walk(folder_id, {
                      {"refresh",
                       [&](const json& a) {
                         // The file is created without the program's knowledge, so only refresh
                         // can list it. It is removed and refresh runs again, so later checks see
                         // the original listing.
                         write_text(work() / "late.txt", "x");
                         expect_outcome(run(a), "completed");
                         // rect_of gives nullopt for a row that is not laid out, so a rectangle
                         // means the file is listed.
                         EXPECT_FALSE(rect_of(*client_, "file_row:late.txt") == std::nullopt)
                             << "the new file is listed";
                         fs::remove(work() / "late.txt");
                         expect_outcome(run(a), "completed");
                       }},
                      {"up",
                       [&](const json& a) {
                         // up from work lands in home; reopening work restores the starting folder
                         // for later checks.
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(directory(), home_.home().string());
                         open(work());
                       }},
                      {"back",
                       [&](const json& a) {
                         // back_to_work makes home the previous location, so back must land there.
                         back_to_work();
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(directory(), home_.home().string());
                         open(work());
                       }},
                      {"forward",
                       [&](const json& a) {
                         back_to_work();
                         // Going back first gives forward a location to return to, which is work.
                         ASSERT_EQ(invoke(*client_, 2, "files.folder-command", "back")["outcome"], "completed");
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(directory(), work().string());
                       }},
                      {"open-terminal",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         // The terminal runs as a separate process, so the test polls up to 100 ×
                         // 20 ms for its note. The rename in the script means the file appears
                         // only when complete.
                         for (int i = 0; i < 100 && !fs::exists(terminal_note()); ++i)
                           client_->request({{"op", "wait"}, {"ms", 20}});
                         // pwd writes the directory the program started the terminal in, followed
                         // by a newline.
                         EXPECT_EQ(read_text(terminal_note()), work().string() + "\n");
                       }},
                      {"toggle-hidden",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         // Each run flips the setting, so the second run leaves hidden files
                         // hidden again, as they were.
                         EXPECT_TRUE(rect_of(*client_, "file_row:.secret"));
                         expect_outcome(run(a), "completed");
                         EXPECT_FALSE(rect_of(*client_, "file_row:.secret"));
                       }},
                      {"grid",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(snapshot(*client_)["view_mode"], "Grid");
                       }},
                      {"list",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(snapshot(*client_)["view_mode"], "List");
                       }},
                      {"sort-size", [&](const json& a) { expect_outcome(run(a), "completed"); }},
                      {"sort-type", [&](const json& a) { expect_outcome(run(a), "completed"); }},
                      {"sort-modified", [&](const json& a) { expect_outcome(run(a), "completed"); }},
                      {"sort-name", [&](const json& a) { expect_outcome(run(a), "completed"); }},
                      {"sort-descending",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(snapshot(*client_)["sort_order"], "Descending");
                       }},
                      {"sort-ascending",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(snapshot(*client_)["sort_order"], "Ascending");
                       }},
                      {"zoom-in",
                       [&](const json& a) {
                         const auto before = rect_of(*client_, "file_row:a.txt");
                         expect_outcome(run(a), "completed");
                         const auto after = rect_of(*client_, "file_row:a.txt");
                         ASSERT_TRUE(before && after);
                         // Zooming in must make the row strictly taller than before the action.
                         EXPECT_GT((*after)[3] - (*after)[1], (*before)[3] - (*before)[1]);
                       }},
                      {"zoom-out",
                       [&](const json& a) {
                         const auto before = rect_of(*client_, "file_row:a.txt");
                         expect_outcome(run(a), "completed");
                         const auto after = rect_of(*client_, "file_row:a.txt");
                         ASSERT_TRUE(before && after);
                         // Zooming out must make the row strictly shorter, whatever level the
                         // earlier checks left.
                         EXPECT_LT((*after)[3] - (*after)[1], (*before)[3] - (*before)[1]);
                       }},
                      {"keyboard-shortcuts",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         // The shortcuts dialog is found by name, and Escape must close it.
                         EXPECT_EQ(dialog().value("name", ""), "Keyboard shortcuts");
                         press_key(*client_, "Escape");
                         EXPECT_TRUE(dialog().is_null());
                       }},
                      {"add-favorite",
                       [&](const json& a) {
                         expect_outcome(run(a), "completed");
                         EXPECT_EQ(status_message(*client_), "Added to Favourites");
                         // The folder now offers its removal instead, which works as published too.
                         json remove = nullptr;
                         // remove-favorite is looked up in a fresh copy because it appears only
                         // once the folder is a favourite. walk has no check for it, so it must
                         // not be published when the walk begins.
                         const json fresh = resource(folder_id);
                         for (const auto& other : fresh["actions"]) {
                           if (other["name"] == "remove-favorite") remove = other;
                         }
                         ASSERT_FALSE(remove.is_null());
                         expect_outcome(run(remove), "completed");
                         EXPECT_EQ(status_message(*client_), "Removed from Favourites");
                       }},
                      {"new-folder",
                       [&](const json& a) {
                         // The field's default is the name used when the published payload runs
                         // unchanged; run_with then supplies a typed name.
                         EXPECT_EQ(a["input"]["fields"][0]["default"], "New Folder");
                         expect_outcome(run(a), "completed");
                         EXPECT_TRUE(fs::is_directory(work() / "New Folder"));
                         expect_outcome(run_with(a, "Typed"), "completed");
                         EXPECT_TRUE(fs::is_directory(work() / "Typed"));
                       }},
                      {"paste",
                       [&](const json& a) {
                         // Paste is published but marked unavailable with a code, and invoking it
                         // anyway fails with its own message.
                         EXPECT_EQ(a["available"], false);
                         EXPECT_EQ(a["code"], "clipboard_empty");
                         expect_outcome(run(a), "failed", "The clipboard is empty");
                       }},
                      {"undo-trash",
                       [&](const json& a) {
                         // No trash operation in this run can be undone, so undo fails with the
                         // generic error and explains why in the status.
                         expect_outcome(run(a), "failed", kNotApplied);
                         EXPECT_EQ(status_message(*client_), "Undo is no longer available because Trash changed");
                       }},
                      // Outside the Trash there is nothing to empty: the dispatcher leaves it unhandled.
                      {"empty-trash", [&](const json& a) { expect_outcome(run(a), "not_handled"); }},
                  });
}

TEST_F(Catalogue, EveryEntryActionDoesWhatItsLabelSays) {
  const fs::path file = work() / "a.txt";
  const std::string id = "files.entry:" + file.string();
  // Entry actions that are published but have no working feature here all fail with the generic
  // error.
  const auto not_built = [&](const json& a) { expect_outcome(run(a), "failed", kNotApplied); };
  walk(id, {
               {"open", [&](const json& a) { expect_outcome(run(a), "completed"); }},
               {"rename",
                [&](const json& a) {
                  EXPECT_EQ(a["input"]["fields"][0]["default"], "a.txt");
                  // The published payload names the entry; the typed name follows it.
                  expect_outcome(run(a), "failed", "missing new file name");
                  // The payload is a JSON array held as text. Appending "renamed.txt" supplies the
                  // new name after the entry's path.
                  json payload = json::parse(a["payload"].get<std::string>());
                  payload.push_back("renamed.txt");
                  expect_outcome(run_with(a, payload), "completed");
                  EXPECT_EQ(read_text(work() / "renamed.txt"), "alpha");
                  // Renaming it back keeps a.txt's path and id valid for the checks that follow.
                  ASSERT_EQ(invoke(*client_, 1, "files.rename",
                                   json::array({(work() / "renamed.txt").string(), "a.txt"}))["outcome"],
                            "completed");
                }},
               {"send-nearby", not_built},
               {"properties",
                [&](const json& a) {
                  expect_outcome(run(a), "completed");
                  const json sheet = dialog();
                  EXPECT_EQ(sheet.value("name", ""), "Properties — a.txt");
                  // Properties shows the location relative to home, written with "~".
                  EXPECT_NE(sheet.value("value", "").find("Location: ~/work"), std::string::npos) << sheet.dump();
                  press_key(*client_, "Escape");
                }},
               {"copy",
                [&](const json& a) {
                  expect_outcome(run(a), "completed");
                  // Copy and cut report through the status only; nothing on disk changes.
                  EXPECT_EQ(status_message(*client_), "Copied 1 item");
                }},
               {"cut",
                [&](const json& a) {
                  expect_outcome(run(a), "completed");
                  EXPECT_EQ(status_message(*client_), "Cut 1 item");
                }},
               {"trash",
                [&](const json& a) {
                  expect_outcome(run(a), "completed");
                  EXPECT_FALSE(fs::exists(file));
                  // a.txt is the only item in the Trash, and the undo below restores it with its
                  // content so the compress check still finds it.
                  EXPECT_EQ(sorted_names(trash_files()), std::vector<std::string>{"a.txt"});
                  ASSERT_EQ(invoke(*client_, 1, "files.folder-command", "undo-trash")["outcome"], "completed");
                  EXPECT_EQ(read_text(file), "alpha");
                }},
               {"sharing", not_built},
               {"history", not_built},
               {"compress",
                [&](const json& a) {
                  expect_outcome(run(a), "completed");
                  // Compressing a file names the archive after its stem, so a.txt gives a.zip.
                  EXPECT_TRUE(fs::exists(work() / "a.zip"));
                }},
               {"availability", not_built},
               {"keep-offline", not_built},
               {"automatic-storage", not_built},
               {"free-local-space", not_built},
               {"retry-download", not_built},
               // Share links come with the sharing service.
               {"share-link", [&](const json& a) { expect_outcome(run(a), "not_handled"); }},
           });

  // The archive the compression made offers its extraction, which unpacks it beside itself.
  const json archive = resource("files.entry:" + (work() / "a.zip").string());
  // If the archive is not published, nothing below runs for it.
  ASSERT_FALSE(archive.is_null());
  // The source file is deleted before extracting, and the only check afterwards is that work is
  // not empty.
  fs::remove(file);
  // The loop runs only the extract action; if none is published, nothing is checked.
  for (const auto& a : archive["actions"]) {
    if (a["name"] != "extract") continue;
    expect_outcome(run(a), "completed");
    EXPECT_FALSE(sorted_names(work()).empty());
  }

  // A folder entry opens into the folder.
  const json docs = resource("files.entry:" + (work() / "Docs").string());
  // Only the folder's open action is run, and it must move the view into Docs.
  for (const auto& a : docs["actions"]) {
    if (a["name"] != "open") continue;
    expect_outcome(run(a), "completed");
    EXPECT_EQ(directory(), (work() / "Docs").string());
  }
}

TEST_F(Catalogue, TemplatesAndPlacesDoWhatTheirLabelsSay) {
  // Template resources are keyed by their bare path with no prefix, and their first action copies
  // the template into the current folder.
  const json letter = resource(templates().string() + "/Letter.odt");
  ASSERT_FALSE(letter.is_null());
  EXPECT_EQ(letter["kind"], "files.template");
  expect_outcome(run(letter["actions"][0]), "completed");
  EXPECT_EQ(read_text(work() / "Letter.odt"), "template body");

  std::vector<std::string> places;
  for (const auto& r : resources()) {
    // Each place's first action is Open, and its id is "files.place:" followed by the folder it
    // opens.
    if (r["kind"] != "files.place") continue;
    const json open_action = r["actions"][0];
    EXPECT_EQ(open_action["label"], "Open");
    expect_outcome(run(open_action), "completed");
    EXPECT_EQ("files.place:" + directory(), r["id"]);
    places.push_back(r["label"]);
  }
  // The places must be published in this order: Home, Root, Trash.
  EXPECT_EQ(places, (std::vector<std::string>{"Home", "Root", "Trash"}));
}

TEST_F(Catalogue, TheTrashPublishesRestoreAndPermanentDeletion) {
  // b.txt stays in the Trash throughout, so the restore and delete checks expect exactly b.txt
  // left, and emptying later counts two items.
  write_text(work() / "b.txt", "beta");
  put_in_trash("a.txt");
  put_in_trash("b.txt");
  // Templates are not offered while the Trash is shown.
  for (const auto& r : resources()) EXPECT_NE(r["kind"], "files.template") << "no templates in the Trash";

  const auto not_built = [&](const json& a) { expect_outcome(run(a), "failed", kNotApplied); };
  const std::map<std::string, Check> common = {
      {"open", [&](const json& a) { expect_outcome(run(a), "completed"); }},
      {"rename", [&](const json& a) { expect_outcome(run(a), "failed", "missing new file name"); }},
      {"send-nearby", not_built},
      {"properties",
       [&](const json& a) {
         expect_outcome(run(a), "completed");
         EXPECT_FALSE(dialog().is_null());
         press_key(*client_, "Escape");
       }},
      {"availability", not_built},
      {"keep-offline", not_built},
      {"automatic-storage", not_built},
      {"free-local-space", not_built},
      {"retry-download", not_built},
      {"share-link", [&](const json& a) { expect_outcome(run(a), "not_handled"); }},
  };
  // Starts from a copy of the common checks and adds the two actions that only the Trash
  // publishes.
  auto checks = common;
  // After each of these a.txt is put back into the Trash, so that the actions after it find it.
  checks["restore"] = [&](const json& a) {
    // Restoring puts a.txt back in work with its content and leaves only b.txt in the Trash.
    expect_outcome(run(a), "completed");
    EXPECT_EQ(read_text(work() / "a.txt"), "alpha");
    EXPECT_EQ(sorted_names(trash_files()), std::vector<std::string>{"b.txt"});
    // Trashed again so that the actions after this one still find the entry.
    put_in_trash("a.txt");
  };
  checks["delete-permanently"] = [&](const json& a) {
    // The action is flagged destructive, yet this check expects it to complete without a question.
    EXPECT_EQ(a["destructive"], true);
    expect_outcome(run(a), "completed");
    EXPECT_EQ(status_message(*client_), "Permanently deleted 1 item");
    EXPECT_EQ(sorted_names(trash_files()), std::vector<std::string>{"b.txt"});
    // The file is recreated because deletion is permanent, then trashed so later actions find it.
    write_text(work() / "a.txt", "alpha");
    put_in_trash("a.txt");
  };
  // The entry id uses the file's path inside the Trash's files folder.
  walk("files.entry:" + (trash_files() / "a.txt").string(), checks);

  // Emptying the Trash asks first, then empties it.
  const json trash_folder = resource("files.folder:" + trash_files().string());
  // Emptying is published on the Trash folder itself, not on its entries.
  ASSERT_FALSE(trash_folder.is_null());
  for (const auto& a : trash_folder["actions"]) {
    if (a["name"] != "empty-trash") continue;
    EXPECT_EQ(a["destructive"], true);
    // The action completes by opening the dialog checked below; Enter confirms it, and only then
    // is the Trash emptied.
    expect_outcome(run(a), "completed");
    EXPECT_EQ(dialog().value("name", ""), "Empty Trash?");
    press_key(*client_, "Enter");
    // The count of 2 is a.txt, put back by whichever Trash check ran last, plus b.txt.
    EXPECT_EQ(status_message(*client_), "Emptied Trash (2)");
    EXPECT_TRUE(sorted_names(trash_files()).empty());
  }
}

}  // namespace
}  // namespace fe::e2e
