/*
 * Tests folder listing and its neighbours. The first part covers list_folder: each entry's folder
 * flag, size, MIME type, time and link target, plus the system errors it returns.
 * list_folder_for_display is checked against list_folder followed by remove_hidden_entries and
 * sort_entries, for every key, order and hidden setting. The last part covers archive_kind's name
 * rules and archive_location's search along a path. Each test builds its items in a TempDir and
 * mostly picks entries by name through by_name, so listing order matters only in the display test.
 * Links are created with relative targets, so they resolve against their own folder inside the
 * temporary tree.
 */
#include "model/list_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "model/archive_kind.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;

// Keys entries by their display name so a test can pick items whatever order the listing gives;
// emplace keeps the first of two entries with the same name.
std::map<std::string, FileEntry> by_name(const std::vector<FileEntry>& entries) {
  std::map<std::string, FileEntry> out;
  for (const auto& e : entries) out.emplace(e.name, e);
  return out;
}

TEST(ListFolder, KindsSizesTimesAndTypes) {
  TempDir dir;
  // A folder named like a text file: the test expects the folder flag and a MIME type taken from
  // the .txt extension, so the type follows the name, not the kind.
  dir.folder("notes.txt");
  dir.file("report.pdf", std::string(1234, 'x'));
  dir.file("README");
  dir.folder("target");
  // The relative target "target" resolves against the link's own folder, so the link points at the
  // sibling folder created just above.
  std::filesystem::create_symlink("target", dir / "link-to-folder");

  auto listed = list_folder(dir.path(), false);
  ASSERT_TRUE(listed.has_value()) << listed.error().message();
  // Five items: the folders notes.txt and target, the files report.pdf and README, and the link;
  // the folder behind the link is not listed a second time.
  ASSERT_EQ(listed->size(), 5u);
  const auto entries = by_name(*listed);

  const FileEntry& notes = entries.at("notes.txt");
  EXPECT_TRUE(notes.is_dir);
  EXPECT_EQ(notes.mime, "text/plain");
  EXPECT_EQ(notes.path.native(), (dir / "notes.txt").native());

  const FileEntry& report = entries.at("report.pdf");
  EXPECT_FALSE(report.is_dir);
  EXPECT_EQ(report.size, 1234u);
  EXPECT_EQ(report.mime, "application/pdf");
  ASSERT_TRUE(report.modified.has_value());
  // The file was written a moment ago, so its exact time depends on when the test runs; only a
  // lower bound on the year is checked.
  EXPECT_GE(report.modified->year, 2024);

  // A name without any extension gets the generic binary type.
  EXPECT_EQ(entries.at("README").mime, "application/octet-stream");

  // The link is the link itself: not a folder, its size is the length of its target text.
  const FileEntry& link = entries.at("link-to-folder");
  EXPECT_FALSE(link.is_dir);
  EXPECT_EQ(link.size, std::string("target").size());
  EXPECT_FALSE(link.sync.has_value());
}

TEST(ListFolder, OddNamesAreListed) {
  TempDir dir;
  const std::string latin1 =
      "M\xFC"
      "ller.txt";
  // The three odd names are a byte that is not valid UTF-8, a 255-byte name (the usual
  // single-component limit) and a name containing a newline.
  const std::string long_name(255, 'n');
  const std::string with_newline = "two\nlines";
  dir.file(latin1);
  dir.file(long_name);
  dir.file(with_newline);

  auto listed = list_folder(dir.path(), false);
  ASSERT_TRUE(listed.has_value());
  const auto entries = by_name(*listed);
  ASSERT_EQ(entries.size(), 3u);

  // The entry's name is the lossy text form with the invalid byte replaced, while its path keeps
  // the raw bytes so the item can still be opened; the MIME type still follows the .txt extension.
  const FileEntry& replaced = entries.at("M\xEF\xBF\xBDller.txt");
  EXPECT_EQ(replaced.path.native(), (dir / latin1).native()) << "the path keeps the raw bytes";
  EXPECT_EQ(replaced.mime, "text/plain");
  EXPECT_EQ(entries.at(long_name).path.native(), (dir / long_name).native());
  EXPECT_TRUE(entries.contains(with_newline));
}

TEST(ListFolder, SymlinkLoopsAreItemsNotTraps) {
  TempDir dir;
  // Three links that never resolve: one to itself and two pointing at each other.
  std::filesystem::create_symlink("self", dir / "self");
  std::filesystem::create_symlink("b", dir / "a");
  std::filesystem::create_symlink("a", dir / "b");
  // Listing must finish and report each loop link as a non-folder item rather than trying to
  // follow it.
  auto listed = list_folder(dir.path(), true);
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->size(), 3u);
  for (const auto& e : *listed) EXPECT_FALSE(e.is_dir) << e.name;

  // Opening a self-link as a folder fails with the system's too-many-links error instead of
  // looping.
  auto through_loop = list_folder(dir / "self", false);
  ASSERT_FALSE(through_loop.has_value());
  EXPECT_EQ(through_loop.error(), std::errc::too_many_symbolic_link_levels);
}

TEST(ListFolder, LinksSayWhatTheyLeadTo) {
  TempDir dir;
  dir.folder("Docs");
  dir.file("a.txt", "a");
  std::filesystem::create_symlink("Docs", dir / "to-folder");
  std::filesystem::create_symlink("a.txt", dir / "to-file");
  // A link to a link to a folder still ends at a folder, so it reports Folder.
  std::filesystem::create_symlink("to-folder", dir / "to-link-to-folder");
  std::filesystem::create_symlink("gone", dir / "dangling");
  // A self-loop cannot be resolved, so it is reported as Missing, just like the dangling "gone"
  // target.
  std::filesystem::create_symlink("loop", dir / "loop");
  struct Case {
    const char* name;
    LinkTarget link;
  };
  const Case cases[] = {
      {"Docs", LinkTarget::None},        {"a.txt", LinkTarget::None},
      {"to-folder", LinkTarget::Folder}, {"to-link-to-folder", LinkTarget::Folder},
      {"to-file", LinkTarget::Other},    {"dangling", LinkTarget::Missing},
      {"loop", LinkTarget::Missing},
  };
  auto listed = list_folder(dir.path(), true);
  ASSERT_TRUE(listed.has_value());
  const auto entries = by_name(*listed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(entries.contains(c.name));
    const FileEntry& e = entries.at(c.name);
    EXPECT_EQ(e.link, c.link);
    // The folder flag stays the item's own: a link to a folder sorts and reports as a link.
    EXPECT_EQ(e.is_dir, std::string_view(c.name) == "Docs");
  }

  // A link that loses its target is reported broken at the next listing.
  std::filesystem::remove(dir / "a.txt");
  // A fresh listing is needed: the earlier map holds values taken at listing time and still says
  // Other for to-file.
  auto again = list_folder(dir.path(), true);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(by_name(*again).at("to-file").link, LinkTarget::Missing);
}

TEST(ListFolder, UnopenableFoldersGiveTheSystemError) {
  TempDir dir;
  const auto plain = dir.file("plain.txt", "x");
  struct Case {
    const char* label;
    std::filesystem::path path;
    std::errc error;
    std::string text;
  };
  // Each case checks both the error code and its message, which is the platform's standard text
  // for that error.
  const Case cases[] = {
      {"missing", dir / "missing", std::errc::no_such_file_or_directory, "No such file or directory"},
      {"not a folder", plain, std::errc::not_a_directory, "Not a directory"},
      {"below a file", plain / "inner", std::errc::not_a_directory, "Not a directory"},
  };
  for (const Case& c : cases) {
    auto listed = list_folder(c.path, false);
    ASSERT_FALSE(listed.has_value()) << c.label;
    EXPECT_EQ(listed.error(), c.error) << c.label;
    EXPECT_EQ(listed.error().message(), c.text) << c.label;
  }
}

TEST(ListFolder, UnreadableFolderIsAnError) {
  // Root bypasses permission bits, so the listing would succeed and the expected error could never
  // appear.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permission bits do not deny reading";
  TempDir dir;
  const auto locked = dir.folder("locked");
  // perms::none clears the read and search bits as well, so opening the folder fails.
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  auto listed = list_folder(locked, false);
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), std::errc::permission_denied);
  EXPECT_EQ(listed.error().message(), "Permission denied");
}

TEST(ListFolder, EmptyFolderAndRootPath) {
  TempDir dir;
  auto empty = list_folder(dir.path(), false);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());

  // "/" is listed like any other folder; the check below finds the tmp child by name.
  auto root = list_folder("/", false);
  ASSERT_TRUE(root.has_value());
  const auto it = std::find_if(root->begin(), root->end(), [](const FileEntry& e) { return e.name == "tmp"; });
  ASSERT_NE(it, root->end());
  // Joining "/" with a child must give a single slash, not "//tmp".
  EXPECT_EQ(it->path.native(), "/tmp");  // no doubled slash
}

// The one-pass display listing must give exactly what listing, filtering and sorting give.
TEST(ListFolderForDisplay, EqualsListFilterSortForEveryKeyAndOrder) {
  // Every combination of key, order and hidden setting is compared against the three-step result,
  // path by path and then field by field.
  TempDir dir;
  // Names that tie when folded, names sharing long prefixes, hidden items, a name that is not UTF-8,
  // folders among files, equal sizes and times.
  const char* files[] = {"B.txt",
                         "a.txt",
                         "A.txt",
                         "file10",
                         "file2",
                         "photo-2019-summer-01.jpg",
                         "photo-2019-summer-1.jpg",
                         "Photo-2019-Summer-01.JPG",
                         ".config",
                         "\xC3\x9C"
                         "ber.md",
                         "\xFF\xFEraw",
                         "z",
                         "Z"};
  int n = 0;
  // Sizes cycle 0, 1, 2 bytes by position: "B.txt" 0, "a.txt" 1, "A.txt" 2, "file10" 0, and so on.
  // Many sizes tie, so the one-pass sort must break ties exactly as sort_entries does.
  for (const char* name : files) dir.file(name, std::string(static_cast<std::size_t>(n++ % 3), 'x'));
  dir.folder("docs");
  dir.folder(".cache");
  // A folder carrying an archive extension mixes a folder into the names that look like files.
  dir.folder("Archive.zip");
  // About 400 days back, so under Modified these two sort well apart from the freshly written
  // items.
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(dir / "z", old_time);
  std::filesystem::last_write_time(dir / "docs", old_time);

  for (SortKey key : {SortKey::Name, SortKey::Size, SortKey::Modified, SortKey::Type}) {
    for (SortOrder order : {SortOrder::Ascending, SortOrder::Descending}) {
      for (HiddenItems hidden : {HiddenItems::Hide, HiddenItems::Show}) {
        // The expected list is rebuilt for each combination because remove_hidden_entries and
        // sort_entries change the vector in place.
        auto expected = list_folder(dir.path(), false);
        ASSERT_TRUE(expected.has_value());
        if (hidden == HiddenItems::Hide) remove_hidden_entries(*expected);
        sort_entries(*expected, key, order);
        auto shown = list_folder_for_display(dir.path(), false, {hidden, key, order});
        ASSERT_TRUE(shown.has_value());
        std::vector<std::string> want, got;
        // Comparing path lists first gives a readable failure that names the combination;
        // entries_equal then compares whole entries.
        for (const auto& e : *expected) want.push_back(e.path.native());
        for (const auto& e : *shown) got.push_back(e.path.native());
        EXPECT_EQ(got, want) << sort_key_name(key) << " " << sort_order_name(order)
                             << (hidden == HiddenItems::Show ? " with hidden" : "");
        EXPECT_TRUE(entries_equal(*shown, *expected)) << sort_key_name(key);
      }
    }
  }
}

TEST(ListFolderForDisplay, FailsLikeListFolder) {
  TempDir dir;
  // The default options {} are used for both calls; a missing folder gives the same error as
  // list_folder.
  auto listed = list_folder_for_display(dir / "missing", false, {});
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), std::errc::no_such_file_or_directory);
  auto empty = list_folder_for_display(dir.path(), false, {});
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(ListFolder, PathsShareTheFolderAndStayValidAfterTheListGoes) {
  TempDir dir;
  dir.file("one.txt");
  dir.file("two.txt");
  FileEntry kept;
  {
    auto listed = list_folder(dir.path(), false);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 2u);
    // kept is copied out of a list that is destroyed at the end of this block; its path must still
    // read correctly afterwards.
    kept = (*listed)[0];
    // Two names in the same folder still give unequal paths, even though they share the folder
    // part.
    EXPECT_FALSE((*listed)[0].path == (*listed)[1].path);
  }
  EXPECT_EQ(kept.path.native(), (dir / kept.name).native());
  // Equality is by the path's bytes, so a CompactPath built from the same full path equals the
  // listed one.
  EXPECT_EQ(kept.path, CompactPath(dir / kept.name)) << "equal bytes, however they are held";
  // fs() gives back a std::filesystem::path that matches the joined path.
  EXPECT_EQ(kept.path.fs(), dir / kept.name);
}

TEST(ArchiveKind, DecidedByTheNameAlone) {
  struct Case {
    const char* name;
    std::optional<ArchiveKind> kind;
  };
  // Matching ignores case, and only the last extension counts, except .tar.gz, which needs a real
  // stem before ".tar". A leading-dot name has no extension at all, so ".zip" and ".tar.gz" are
  // not archives.
  const Case cases[] = {
      {"photos.zip", ArchiveKind::Zip},
      {"PHOTOS.ZIP", ArchiveKind::Zip},
      {"backup.tar", ArchiveKind::Tar},
      {"backup.TaR", ArchiveKind::Tar},
      {"backup.tgz", ArchiveKind::TarGz},
      {"backup.tar.gz", ArchiveKind::TarGz},
      {"backup.TAR.Gz", ArchiveKind::TarGz},
      {"a.b.tar.gz", ArchiveKind::TarGz},
      {"notes.gz", std::nullopt},  // gzip of something other than a TAR
      {"tar.gz", std::nullopt},    // "tar" is the stem, not its extension
      {".zip", std::nullopt},      // a hidden name without extension
      {".tar.gz", std::nullopt},
      {"zip", std::nullopt},
      {"photos.zip.txt", std::nullopt},
      {"photos.zipx", std::nullopt},
      {"photos.", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(archive_kind(c.name), c.kind) << c.name;
    // is_archive on a full path agrees with archive_kind on its last component, including the
    // empty name.
    EXPECT_EQ(is_archive(std::filesystem::path("/some/folder") / c.name), c.kind.has_value()) << c.name;
  }
}

TEST(ArchiveLocation, FindsTheNearestArchiveFileOnThePath) {
  TempDir dir;
  // The contents are never read: what decides is the name and whether the item is a file.
  dir.file("photos.zip", "not read here");
  dir.file("Backup.TAR.GZ");
  // folder.zip is a folder, so paths through it find no archive.
  dir.folder("folder.zip/inner");  // a folder with an archive's name is a folder
  dir.folder("plain");
  // The link named link.zip leads to the archive file, and the result keeps the link's own path as
  // the archive.
  std::filesystem::create_symlink("photos.zip", dir / "link.zip");

  struct Case {
    std::filesystem::path path;
    std::optional<std::filesystem::path> archive;
    std::filesystem::path inner;
  };
  // inner is the rest of the path after the archive, and it is empty when the path names the
  // archive itself, with or without a trailing slash. The archive must exist as a file:
  // missing.zip gives nothing, and inner.zip under photos.zip simply stays part of inner.
  const Case cases[] = {
      {dir / "photos.zip", dir / "photos.zip", ""},
      {dir / "photos.zip/", dir / "photos.zip", ""},
      {dir / "photos.zip/2019", dir / "photos.zip", "2019"},
      {dir / "photos.zip/2019/Coast/img.jpg", dir / "photos.zip", "2019/Coast/img.jpg"},
      {dir / "photos.zip/inner.zip/x", dir / "photos.zip", "inner.zip/x"},  // nested archives are entries
      {dir / "Backup.TAR.GZ/a", dir / "Backup.TAR.GZ", "a"},
      {dir / "link.zip/a", dir / "link.zip", "a"},  // the archive may be reached through a link
      {dir / "folder.zip/inner", std::nullopt, ""},
      {dir / "plain", std::nullopt, ""},
      {dir / "missing.zip/a", std::nullopt, ""},
      {dir.path(), std::nullopt, ""},
      {"/", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto found = archive_location(c.path);
    // Presence is asserted first, so a wrong absence stops the test before the optional is
    // dereferenced.
    ASSERT_EQ(found.has_value(), c.archive.has_value()) << c.path;
    if (!found) continue;
    EXPECT_EQ(found->archive, *c.archive) << c.path;
    EXPECT_EQ(found->inner, c.inner) << c.path;
  }
}

}  // namespace
}  // namespace fe
