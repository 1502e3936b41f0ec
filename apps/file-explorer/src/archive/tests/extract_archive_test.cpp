// Extraction into a new folder: the bytes and folders that arrive, the destination rules, the
// private folder's names, and faults provoked for real (a full and a read-only file system, a gzip
// stream that stops inside an entry, data longer than declared, an archive that grows while read).

#include "archive/extract_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "archive/detail/extraction_folder.h"
#include "archive/tests/support/archive_builder.h"
#include "archive/tests/support/mounts.h"
#include "archive/tests/support/tools.h"
#include "archive/tests/support/tree.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::read_file;
using testing::TarBuilder;
using testing::tree_of;
using testing::write_file;
using testing::ZipBuilder;

// Rebuilds the name the extractor gives its private folder beside the destination: "." + final
// name + ".extracting-" + this process id + "-" and then an attempt number. For "dest" in process
// 42 the first candidate is ".dest.extracting-42-0". Tests use it to occupy candidates in advance.
std::string temporary_prefix(const std::string& name) {
  return "." + name + ".extracting-" + std::to_string(::getpid()) + "-";
}

// The mask can only be read by setting it, so it is set to 0 and put straight back before any file
// is created. The value is then compared with the mode that extracted files actually get.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Incompressible bytes, so that compressed streams are as long as their content.
std::string noise(std::size_t size) {
  std::string out;
  out.reserve(size);
  // A xorshift generator with shifts 13, 17 and 5. The fixed seed makes the output deterministic,
  // so every run extracts and compares the same bytes.
  std::uint32_t state = 88172645u;
  while (out.size() < size) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Only the low byte of each state is kept.
    out += static_cast<char>(state & 0xff);
  }
  return out;
}

// Each kind packs the same tree: a folder, a nested file, a small file and a link aimed at /etc.
// Each must yield the same four items, and the link appears nowhere. Photos/Coast/ has no entry of
// its own; it is made as the file's parent.
TEST(ExtractArchive, WritesFilesAndFoldersFromEachKind) {
  const std::string photo = noise(300000);
  // The tar is built once and used both raw and gzipped. The hand-made member has type '6', a
  // FIFO, with no data.
  const auto tar = TarBuilder()
                       .folder("Photos/")
                       .file("Photos/Coast/IMG_2048.jpg", photo)
                       .file("Read me.txt", "hello")
                       .symlink("Photos/link", "/etc")
                       .member({"fifo", '6', "", std::nullopt, "", 0644})
                       .bytes();
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t count;
  };
  // The counts show what is counted. The zip's 3 is Photos/ and the two files. The tar's 4 adds
  // the FIFO. Neither counts the link. "trip.TGZ" checks that an upper-case suffix still extracts
  // as a gzipped tar.
  const Case cases[] = {
      {"trip.zip",
       ZipBuilder()
           .folder("Photos/")
           .file("Photos/Coast/IMG_2048.jpg", photo, true)
           .file("Read me.txt", "hello")
           .symlink("Photos/link", "/etc")
           .bytes(),
       3},
      {"trip.tar", tar, 4},  // the FIFO is counted, not created
      {"trip.tar.gz", testing::gzip(tar), 4},
      {"trip.TGZ", testing::gzip(tar), 4},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / c.name, c.bytes);
    // Each case gets a fresh TempDir, so "out" never exists beforehand.
    auto count = extract_archive(dir / c.name, dir / "out");
    ASSERT_TRUE(count.has_value()) << c.name << ": " << count.error();
    EXPECT_EQ(*count, c.count) << c.name;
    EXPECT_EQ(tree_of(dir / "out"),
              (std::vector<std::string>{"Photos/", "Photos/Coast/", "Photos/Coast/IMG_2048.jpg", "Read me.txt"}))
        << c.name;
    EXPECT_EQ(read_file(dir / "out/Photos/Coast/IMG_2048.jpg"), photo) << c.name;
    EXPECT_EQ(read_file(dir / "out/Read me.txt"), "hello") << c.name;
    // The archive's modes are not applied: files get 0666 less the umask.
    struct stat st;
    ASSERT_EQ(::stat((dir / "out/Read me.txt").c_str(), &st), 0);
    // 07777 keeps the permission and special bits and drops the file type. With a umask of 022 the
    // expected mode is 0644.
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~current_umask()) << c.name;
    // The temp dir lists the archive, "out/" and everything under out, hence the +2. A private
    // folder or stray file left beside out would make the left side larger.
    EXPECT_EQ(tree_of(dir.path()).size(), tree_of(dir / "out").size() + 2) << c.name << ": leftovers beside it";
  }
}

// Archives come from the real programs. The tree includes an empty folder and a symlink, which
// zip's -y stores as a link. The expected tree keeps the empty folder but has no "Trip/link", so
// stored links are not created.
TEST(ExtractArchive, ReadsWhatTheZipAndTarProgramsWrite) {
  TempDir dir;
  dir.folder("Trip/Coast/empty");
  write_file(dir / "Trip/Coast/IMG.jpg", noise(100000));
  write_file(dir / "Trip/notes.txt", std::string(50000, 'n'));
  fs::create_symlink("notes.txt", dir / "Trip/link");
  const std::vector<std::string> expected{"Trip/", "Trip/Coast/", "Trip/Coast/IMG.jpg", "Trip/Coast/empty/",
                                          "Trip/notes.txt"};
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* archive;
  };
  const Case cases[] = {
      {"zip", {"-r", "-q", "-y", "made.zip", "Trip"}, "made.zip"},
      {"tar", {"czf", "made.tar.gz", "Trip"}, "made.tar.gz"},
      {"tar", {"cf", "made.tar", "--format=pax", "Trip"}, "made.tar"},
  };
  for (const Case& c : cases) {
    auto run = testing::run_tool(c.program, c.args, dir.path());
    // run_tool returns no value when the program cannot be started. The skip ends the whole test,
    // so later cases do not run either.
    if (!run) GTEST_SKIP() << c.program << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_EQ(run->exit_code, 0) << run->err;
    const fs::path out = dir / (std::string("out-") + c.archive);
    auto count = extract_archive(dir / c.archive, out);
    ASSERT_TRUE(count.has_value()) << c.archive << ": " << count.error();
    EXPECT_EQ(tree_of(out), expected) << c.archive;
    EXPECT_EQ(read_file(out / "Trip/Coast/IMG.jpg"), read_file(dir / "Trip/Coast/IMG.jpg")) << c.archive;
  }
}

// holes.bin gets "middle" at 1 MiB and "end" at 3 MiB, then is extended to 4 MiB + 100 bytes. It
// therefore starts and ends with holes. The byte-for-byte comparison checks both where the data
// lands and the full length.
TEST(ExtractArchive, RestoresSparseFilesToTheirFullSize) {
  TempDir dir;
  dir.folder("s");
  {
    std::ofstream sparse(dir / "s/holes.bin", std::ios::binary);
    sparse.seekp(1 << 20);
    sparse << "middle";
    sparse.seekp(3 << 20);
    sparse << "end";
  }
  // Without the truncate the file would end with "end". With a trailing hole, only the recorded
  // size, not any data, sets the length.
  ASSERT_EQ(::truncate((dir / "s/holes.bin").c_str(), (4 << 20) + 100), 0);  // ends in a hole
  // --sparse makes GNU tar store a map of the data regions instead of the zeros.
  auto run = testing::run_tool("tar", {"--sparse", "-cf", "sparse.tar", "s"}, dir.path());
  if (!run) GTEST_SKIP() << "GNU tar is not installed";
  ASSERT_EQ(run->exit_code, 0) << run->err;
  auto count = extract_archive(dir / "sparse.tar", dir / "out");
  ASSERT_TRUE(count.has_value()) << count.error();
  EXPECT_EQ(read_file(dir / "out/s/holes.bin"), read_file(dir / "s/holes.bin"));
}

// Each destination either already exists as some kind of item or leaves no final name for the
// folder. Every one must be refused before anything is created.
TEST(ExtractArchive, RefusesDestinationsItMustNotTouch) {
  TempDir dir;
  write_file(dir / "a.zip", ZipBuilder().file("x", "x").bytes());
  write_file(dir / "taken-file", "mine");
  dir.folder("taken-folder/inside");
  fs::create_symlink("nowhere", dir / "dangling");
  struct Case {
    fs::path destination;
    FileErrc error;
  };
  // "sub" does not exist, so "sub/.." and "sub/." are refused by their last component alone, not
  // by what they would resolve to.
  const Case cases[] = {
      {dir / "taken-file", FileErrc::DestinationExists},
      {dir / "taken-folder", FileErrc::DestinationExists},
      {dir / "dangling", FileErrc::DestinationExists},  // a link counts, even one to nothing
      {"/", FileErrc::DestinationNoName},
      {dir / "sub/..", FileErrc::DestinationNoName},
      {dir / "sub/.", FileErrc::DestinationNoName},
  };
  // The snapshot is taken once before all cases, so anything created by any refused case shows up
  // in the final comparison.
  const auto before = tree_of(dir.path());
  for (const Case& c : cases) {
    auto count = extract_archive(dir / "a.zip", c.destination);
    ASSERT_FALSE(count.has_value()) << c.destination;
    EXPECT_EQ(count.error().code, c.error) << c.destination;
  }
  EXPECT_EQ(tree_of(dir.path()), before);
  EXPECT_EQ(read_file(dir / "taken-file"), "mine");
}

// The missing "new" and "new/parents" are created rather than refused.
TEST(ExtractArchive, MakesTheDestinationsParents) {
  TempDir dir;
  write_file(dir / "a.tar", TarBuilder().file("x.txt", "x").bytes());
  auto count = extract_archive(dir / "a.tar", dir / "new/parents/a");
  ASSERT_TRUE(count.has_value()) << count.error();
  EXPECT_EQ(read_file(dir / "new/parents/a/x.txt"), "x");
}

// The first run checks candidate skipping. Candidate 0 is someone's folder and 1 someone's file,
// so the extractor must skip both, reserve a later number and publish it as "dest", leaving the
// two untouched. The second run has every candidate taken.
TEST(ExtractArchive, ReservesTheFirstFreeTemporaryNameAndGivesUpAfterAThousand) {
  // A thousand folders: in memory, where making them does not wait for a disk.
  TempDir dir("fe-archive", fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
  write_file(dir / "a.zip", ZipBuilder().file("x", "x").bytes());
  dir.folder("out");
  const std::string prefix = temporary_prefix("dest");
  dir.folder("out/" + prefix + "0");
  write_file(dir / "out" / (prefix + "1"), "someone's file");
  auto count = extract_archive(dir / "a.zip", dir / "out/dest");
  ASSERT_TRUE(count.has_value()) << count.error();
  // After publishing, no folder remains under a temporary name; only the two pre-existing items
  // and the result are left.
  EXPECT_EQ(tree_of(dir / "out"), (std::vector<std::string>{prefix + "0/", prefix + "1", "dest/", "dest/x"}));

  // Numbers 0 and 1 are still occupied from above, so this fills the rest up to
  // kExtractionFolderAttempts - 1.
  for (int n = 2; n < detail::kExtractionFolderAttempts; ++n) dir.folder("out/" + prefix + std::to_string(n));
  // The earlier result is removed, so the destination is free and only the exhausted names can
  // cause the failure.
  fs::remove_all(dir / "out/dest");
  const auto before = tree_of(dir / "out");
  // With every candidate taken, reservation fails with ExtractionFolderExhausted and nothing in
  // "out" changes.
  count = extract_archive(dir / "a.zip", dir / "out/dest");
  ASSERT_FALSE(count.has_value());
  EXPECT_EQ(count.error().code, FileErrc::ExtractionFolderExhausted);
  EXPECT_EQ(tree_of(dir / "out"), before);
}

// Drives ExtractionFolder directly. It reserves a private folder for dir/dest under an open handle
// to the parent and fills it. Then another writer creates dest before publish runs.
TEST(ExtractArchive, PublishingNeverReplacesADestinationThatAppearedMeanwhile) {
  TempDir dir;
  const vemo_sys::UniqueFd parent(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  auto folder = detail::ExtractionFolder::reserve(parent.get(), dir / "dest");
  ASSERT_TRUE(folder.has_value()) << folder.error();
  ASSERT_TRUE(folder->make_folder("a/b").has_value());
  ASSERT_TRUE(folder->create_file("a/b/c.txt").has_value());
  write_file(dir / "dest", "arrived first");

  // publish must fail rather than overwrite the file that arrived first, and the private folder
  // must still be removable afterwards.
  auto published = folder->publish();
  ASSERT_FALSE(published.has_value());
  EXPECT_EQ(published.error().code, FileErrc::DestinationExists);
  // discard's result holds a leftover only when something could not be removed, as the last test
  // shows. An empty result means the private folder is gone entirely.
  EXPECT_FALSE(folder->discard().has_value());
  EXPECT_EQ(tree_of(dir.path()), std::vector<std::string>{"dest"});
  EXPECT_EQ(read_file(dir / "dest"), "arrived first");
}

// A link named "a", pointing at a folder outside, is planted inside the private folder. Walking
// through "a" must not follow it.
TEST(ExtractArchive, FoldersBelowTheTemporaryFolderAreNeverLinks) {
  TempDir dir;
  dir.folder("outside");
  const vemo_sys::UniqueFd parent(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  auto folder = detail::ExtractionFolder::reserve(parent.get(), dir / "dest");
  ASSERT_TRUE(folder.has_value()) << folder.error();
  // Someone else plants a link inside the private folder between two entries.
  fs::create_directory_symlink(dir / "outside", folder->path() / "a");
  auto made = folder->make_folder("a/b");
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().code, FileErrc::System);
  // ENOTDIR shows the link was not taken for a folder. Creating a file through it fails too, and
  // "outside" stays empty.
  EXPECT_EQ(made.error().sys, ENOTDIR);
  auto file = folder->create_file("a/c.txt");
  ASSERT_FALSE(file.has_value());
  EXPECT_TRUE(tree_of(dir / "outside").empty());
  // discard removes the link itself, never the folder it points to.
  EXPECT_FALSE(folder->discard().has_value());
  EXPECT_EQ(tree_of(dir.path()), std::vector<std::string>{"outside/"});  // the link went, its target stayed
}

// Both archives hold 3 MiB of incompressible data, more than a 1 MiB tmpfs can take, so writing
// fails with ENOSPC. The read-only mount fails with EROFS. Every error must carry the system code
// and report no leftovers, and the mount must be empty afterwards.
TEST(ExtractArchive, FullAndReadOnlyFileSystemsLeaveNothingBehind) {
  TempDir dir;
  // The zip lists a small file first, so one file is complete before space runs out, and it too
  // must be removed.
  write_file(dir / "big.zip", ZipBuilder().file("small.txt", "s").file("big.bin", noise(3 << 20)).bytes());
  write_file(dir / "big.tar.gz", testing::gzip(TarBuilder().file("big.bin", noise(3 << 20)).bytes()));
  // If the first mount cannot be made the test is skipped. Once one mount worked, the second is
  // expected to work too, so its failure counts as an error.
  testing::ScopedTmpfs full(dir / "full", "1m");
  if (!full.ok()) GTEST_SKIP() << full.reason();
  testing::ScopedTmpfs read_only(dir / "ro", "1m", "ro");
  ASSERT_TRUE(read_only.ok()) << read_only.reason();
  struct Case {
    fs::path archive;
    fs::path destination;
    int error;
  };
  const Case cases[] = {
      {dir / "big.zip", dir / "full/out", ENOSPC},
      {dir / "big.tar.gz", dir / "full/out", ENOSPC},
      {dir / "big.zip", dir / "ro/out", EROFS},
  };
  for (const Case& c : cases) {
    auto count = extract_archive(c.archive, c.destination);
    ASSERT_FALSE(count.has_value()) << c.destination;
    EXPECT_EQ(count.error().code, FileErrc::System) << count.error();
    EXPECT_EQ(count.error().sys, c.error) << count.error();
    EXPECT_TRUE(count.error().leftovers.empty()) << count.error();
    // The destination's parent is the mount root, which must hold neither the destination nor a
    // private folder.
    EXPECT_TRUE(tree_of(c.destination.parent_path()).empty()) << c.destination;
  }
}

TEST(ExtractArchive, NothingPastTheDeclaredSizeReachesTheDisk) {
  // 64 MiB of zeros that the header calls 100 bytes: on a 2 MiB file system, writing them all would
  // end in "no space" rather than in the refusal.
  const std::string zeros(64 << 20, '\0');
  // The CRC covers all 64 MiB, so only the size check can catch this member. Deflated zeros keep
  // the archive itself small.
  testing::ZipMember liar;
  liar.name = "liar.bin";
  liar.method = 8;
  liar.payload = testing::deflate_raw(zeros);
  liar.crc = testing::crc32_of(zeros);
  // The header's uncompressed size says 100, while the payload inflates to 64 MiB.
  liar.declared_size = 100;
  TempDir dir;
  write_file(dir / "liar.zip", ZipBuilder().member(liar).bytes());
  testing::ScopedTmpfs small(dir / "small", "2m");
  if (!small.ok()) GTEST_SKIP() << small.reason();
  auto count = extract_archive(dir / "liar.zip", dir / "small/out");
  ASSERT_FALSE(count.has_value());
  // EntryOversized rather than ENOSPC proves writing stopped near the declared 100 bytes instead
  // of filling the 2 MiB mount.
  EXPECT_EQ(count.error().code, FileErrc::EntryOversized) << count.error();
  EXPECT_TRUE(tree_of(dir / "small").empty());
}

// The data is noise, so the gzip stream is about as long as the tar. Cutting it in half therefore
// stops inside big.bin's data, past the one-byte first.txt. The already written first.txt must not
// survive either.
TEST(ExtractArchive, AGzipStreamThatStopsInsideAnEntryIsATruncatedEntry) {
  const std::string payload = noise(2 << 20);
  const std::string gz = testing::gzip(TarBuilder().file("first.txt", "1").file("big.bin", payload).bytes());
  TempDir dir;
  write_file(dir / "cut.tar.gz", gz.substr(0, gz.size() / 2));
  auto count = extract_archive(dir / "cut.tar.gz", dir / "out");
  ASSERT_FALSE(count.has_value());
  EXPECT_EQ(count.error().code, FileErrc::TruncatedTarEntry) << count.error();
  EXPECT_EQ(tree_of(dir.path()), std::vector<std::string>{"cut.tar.gz"});
}

// i runs from 0 to 100000 inclusive, so there are 100001 entries, enough to make the builder write
// ZIP64 end records. The refusal must come before any folder is reserved, so only the archive
// remains.
TEST(ExtractArchive, AZipOfAHundredThousandAndOneEntriesIsRefusedBeforeAnythingIsWritten) {
  ZipBuilder zip;
  for (int i = 0; i <= 100000; ++i) zip.file("f" + std::to_string(i), "");
  TempDir dir;
  write_file(dir / "many.zip", zip.bytes());
  auto count = extract_archive(dir / "many.zip", dir / "out");
  ASSERT_FALSE(count.has_value());
  EXPECT_EQ(count.error().code, FileErrc::ArchiveTooManyEntries);
  EXPECT_EQ(tree_of(dir.path()), std::vector<std::string>{"many.zip"});
}

// The archive gains entries while it is extracted (a writer appends to it): whatever the reader
// sees, the result is either a complete folder of correct files or nothing at all.
TEST(ExtractArchive, ATarThatGrowsWhileItIsReadStaysInsideItsFolder) {
  // The 64 early entries are written without the end blocks, so the archive looks unfinished. It
  // stays that way until the writer thread appends its 64 later entries and finally the 1024-byte
  // end marker.
  TempDir dir;
  const fs::path archive = dir / "growing.tar";
  const std::string chunk = noise(64 << 10);
  TarBuilder start;
  for (int i = 0; i < 64; ++i) start.file("early/" + std::to_string(i), chunk);
  write_file(archive, start.bytes(/*end=*/false));
  std::atomic<bool> stop = false;
  // Each late entry is flushed on its own, so the reader may meet the file at any stage of the
  // appending.
  std::thread writer([&] {
    std::ofstream out(archive, std::ios::binary | std::ios::app);
    for (int i = 0; i < 64 && !stop; ++i) {
      out << TarBuilder().file("late/" + std::to_string(i), chunk).bytes(false) << std::flush;
    }
    // The end marker is written whether or not the loop stopped early, so the file always ends as
    // a complete archive.
    out << std::string(1024, '\0') << std::flush;
  });
  auto count = extract_archive(archive, dir / "out");
  // stop is set only after extraction returns. The thread is joined before any check, so it no
  // longer writes while the tree is read.
  stop = true;
  writer.join();
  // Failure is acceptable here as long as nothing but the archive remains.
  if (!count) {
    EXPECT_EQ(tree_of(dir.path()), std::vector<std::string>{"growing.tar"}) << count.error();
    return;
  }
  const auto items = tree_of(dir / "out");
  // All 64 early entries existed before extraction started, so a successful run counts at least
  // that many. Every file, early or late, must equal chunk in full.
  EXPECT_GE(*count, 64u);
  for (const std::string& item : items) {
    if (item.ends_with('/')) continue;
    EXPECT_EQ(read_file(dir / "out" / item), chunk) << item;
  }
}

// A file in a subfolder of the private folder is made immutable through its open handle, so
// removing it fails with EPERM. discard must report that item's errno and full path.
TEST(ExtractArchive, WhatCannotBeRemovedIsNamedInsteadOfIgnored) {
  TempDir dir;
  const vemo_sys::UniqueFd parent(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  auto folder = detail::ExtractionFolder::reserve(parent.get(), dir / "dest");
  ASSERT_TRUE(folder.has_value()) << folder.error();
  auto file = folder->create_file("sub/stuck.txt");
  ASSERT_TRUE(file.has_value()) << file.error();
  // An immutable file binds even root; not every file system has the flag.
  int flags = 0;
  if (::ioctl(file->get(), FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no inode flags on " << dir.path();
  const int stuck = flags | FS_IMMUTABLE_FL;
  // Setting the flag can be refused even where reading works; then the test is skipped.
  if (::ioctl(file->get(), FS_IOC_SETFLAGS, &stuck) != 0) GTEST_SKIP() << "cannot set the immutable flag here";
  // The path is saved before discard, since the expected leftover path is built from it.
  const fs::path inside = folder->path();

  // discard runs while the file is immutable. The flag is cleared right after, before any
  // assertion, so a failing assertion cannot leave a file the TempDir cleanup could not remove.
  auto left = folder->discard();
  ::ioctl(file->get(), FS_IOC_SETFLAGS, &flags);
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->sys, EPERM);
  EXPECT_EQ(left->path, inside / "sub/stuck.txt");
  EXPECT_TRUE(fs::exists(inside / "sub/stuck.txt"));
}

}  // namespace
}  // namespace fe
