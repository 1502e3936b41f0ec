// Moving to Trash and undoing it: the undo record is exactly the stored files the move created, and
// it is kept or cleared as the outcome says.

#include <cerrno>

#include <gtest/gtest.h>

#include "places/locations.h"
#include "trash/purge_items.h"
#include "trash/trash_snapshot.h"
#include "trash/trash_undo.h"
#include "trash_fixture.h"

namespace fe {
namespace {

using namespace trash_testing;

// Tells which alternative an UndoOutcome holds, so a test can check the kind of outcome before
// reading its fields.
template <typename T>
bool holds(const UndoOutcome& outcome) {
  return std::holds_alternative<T>(outcome);
}

class TrashUndo : public TrashFixture {};

TEST_F(TrashUndo, TheUserTrashIsTheTrashFilesFolder) {
  auto user = user_trash();
  ASSERT_TRUE(user.has_value()) << user.error();
  // The fixture points XDG_DATA_HOME into its temporary home, so the resolved trash folder must
  // match files_dir_.
  EXPECT_EQ(user->files_dir(), trash_files_dir());
  EXPECT_EQ(user->files_dir(), files_dir_);
  // The constructor drops a trailing slash, so both spellings give one files folder.
  EXPECT_EQ(TrashLocation(files_dir_.string() + "/").files_dir(), files_dir_);
}

TEST_F(TrashUndo, TrashingTwoThenUndoPutsBothBackAndClearsTheRecord) {
  const fs::path a = file("docs/a.txt", "A");
  const fs::path b = file("docs/b", "B");
  // The files folder does not exist yet; snapshot_trash treats that as empty, so the move can
  // still yield a record.
  ASSERT_FALSE(fs::exists(files_dir_)) << "the very first move to Trash on this account";

  auto moved = move_to_trash(trash_, std::vector<fs::path>{a, b});
  ASSERT_TRUE(moved.has_value()) << moved.error();
  std::optional<TrashUndoRecord> record = *moved;
  ASSERT_TRUE(record.has_value()) << "a Trash that did not exist yet counts as empty";
  // The record is sorted, so "a.txt" comes before "b".
  EXPECT_EQ(record->stored_paths, (std::vector<fs::path>{stored("a.txt"), stored("b")}));
  EXPECT_FALSE(fs::exists(a));

  const UndoOutcome undone = undo_move_to_trash(trash_, record);
  ASSERT_TRUE(holds<UndoRestored>(undone));
  EXPECT_EQ(std::get<UndoRestored>(undone).count, 2u);
  EXPECT_FALSE(record.has_value());
  EXPECT_EQ(read_file(a), "A");
  EXPECT_EQ(read_file(b), "B");
  EXPECT_TRUE(names_in(files_dir_).empty());
  EXPECT_TRUE(names_in(files_dir_.parent_path() / "info").empty());

  // The first undo cleared the record, so a second undo has nothing to restore.
  EXPECT_TRUE(holds<UndoUnavailable>(undo_move_to_trash(trash_, record)));
}

TEST_F(TrashUndo, TrashingThenEmptyingMakesUndoUnavailable) {
  auto moved = move_to_trash(trash_, std::vector<fs::path>{file("a")});
  ASSERT_TRUE(moved.has_value()) << moved.error();
  std::optional<TrashUndoRecord> record = *moved;
  ASSERT_TRUE(record.has_value());
  // The copy plays the explorer's own record, which empty_trash clears. The original survives so
  // the next step can show that undo checks the folder itself.
  std::optional<TrashUndoRecord> explorer_record = record;
  auto emptied = empty_trash(trash_, explorer_record);
  ASSERT_TRUE(emptied.has_value()) << emptied.error();
  EXPECT_EQ(*emptied, 1);
  EXPECT_FALSE(explorer_record.has_value()) << "emptying clears the record";
  // Even a record kept elsewhere finds its stored file gone.
  EXPECT_TRUE(holds<UndoUnavailable>(undo_move_to_trash(trash_, record)));
  // Undo resets the record even when it reports Unavailable.
  EXPECT_FALSE(record.has_value());
  EXPECT_FALSE(exists_no_follow(home_ / "a"));
}

TEST_F(TrashUndo, UndoIsUnavailableWithoutAWholeRecord) {
  struct Case {
    const char* name;
    std::optional<TrashUndoRecord> record;
  };
  ASSERT_TRUE(move_to_trash(trash_, std::vector<fs::path>{file("kept")}).has_value());
  // The cases are: no record, an empty path list, and a list with a path that is not in the files
  // folder. The all_of check in undo rejects the third before anything is restored.
  const Case cases[] = {
      {"no record", std::nullopt},
      {"empty record", TrashUndoRecord{}},
      {"a recorded path is gone", TrashUndoRecord{{stored("kept"), stored("gone")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<TrashUndoRecord> record = c.record;
    EXPECT_TRUE(holds<UndoUnavailable>(undo_move_to_trash(trash_, record)));
    EXPECT_FALSE(record.has_value());
  }
  EXPECT_EQ(names_in(files_dir_), std::vector<std::string>{"kept"}) << "nothing restored on the way";
}

TEST_F(TrashUndo, AFailedUndoKeepsTheRecordToTryAgain) {
  const fs::path a = file("a", "mine");
  auto moved = move_to_trash(trash_, std::vector<fs::path>{a});
  ASSERT_TRUE(moved.has_value() && moved->has_value());
  std::optional<TrashUndoRecord> record = *moved;
  // Writing a new file at the original path makes the restore collide.
  write_file(a, "someone else's");

  const UndoOutcome failed = undo_move_to_trash(trash_, record);
  ASSERT_TRUE(holds<UndoFailed>(failed));
  // On UndoFailed the record stays, so once the blocking file is removed the same record restores
  // "mine".
  EXPECT_EQ(std::get<UndoFailed>(failed).error, FileError::named(FileErrc::RestoreCollision, {}, a));
  EXPECT_TRUE(record.has_value());
  EXPECT_EQ(read_file(a), "someone else's");

  fs::remove(a);
  const UndoOutcome again = undo_move_to_trash(trash_, record);
  ASSERT_TRUE(holds<UndoRestored>(again));
  EXPECT_EQ(read_file(a), "mine");
}

TEST_F(TrashUndo, EachMoveRecordsOnlyTheStoredFilesItCreated) {
  // The seed makes the trash non-empty, so the record must hold only the stored file this second
  // move added.
  ASSERT_TRUE(move_to_trash(trash_, std::vector<fs::path>{file("seed")}).has_value());
  auto moved = move_to_trash(trash_, std::vector<fs::path>{file("a")});
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(**moved, TrashUndoRecord{{stored("a")}});
  // Worked example: after {a, b, c} minus before {a} leaves {b, c}.
  EXPECT_EQ(added_paths({stored("a")}, {stored("a"), stored("b"), stored("c")}),
            (TrashSnapshot{stored("b"), stored("c")}));
}

TEST_F(TrashUndo, AFailedMoveReportsTheFacilitysError) {
  const fs::path a = file("a");
  struct Case {
    fs::path path;
    FileError error;
  };
  // Each bad path is paired with a good one and mapped by file_error_from. A missing file keeps
  // ENOENT, "/" has no file name, a relative path becomes EINVAL, and a folder that holds the home
  // trash is refused.
  const Case cases[] = {
      {home_ / "missing", FileError::system(ENOENT, home_ / "missing")},
      {"/", FileError::named(FileErrc::SourceNoName, {}, "/")},
      {"relative", FileError::system(EINVAL, "relative")},
      {home_ / ".local", FileError::named(FileErrc::TrashFolderRefused, {}, home_ / ".local")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto moved = move_to_trash(trash_, std::vector<fs::path>{a, c.path});
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error(), c.error);
    EXPECT_TRUE(fs::exists(a)) << "all or nothing";
  }
}

TEST_F(TrashUndo, AnyNameComesBackExactly) {
  // The names include a space, a percent sign, a newline and raw bytes that are not valid UTF-8.
  // Each file's contents equal its name, so a mixed-up restore would show.
  const std::string names[] = {"with space.txt", "100%", "new\nline", "bad\xff\xfe", "caf\xc3\xa9"};
  std::vector<fs::path> paths;
  for (const std::string& name : names) paths.push_back(file("odd/" + name, name));
  auto moved = move_to_trash(trash_, paths);
  ASSERT_TRUE(moved.has_value()) << moved.error();
  std::optional<TrashUndoRecord> record = *moved;
  ASSERT_TRUE(record.has_value());
  ASSERT_TRUE(holds<UndoRestored>(undo_move_to_trash(trash_, record)));
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(read_file(paths[i]), names[i]);
}

}  // namespace
}  // namespace fe
