// Transferring several items, and which dragged items a drop moves.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fileops/transfer_all.h"
#include "fs_fixtures.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

TEST(TransferAll, TransfersEachInOrderAndCollectsTheFailures) {
  TempDir dir;
  write_file(dir / "a.txt", "alpha");
  write_file(dir / "b.txt", "beta");
  fs::create_directory(dir / "folder");
  const fs::path destination = dir.folder("destination");
  write_file(destination / "b.txt", "old beta");
  const std::vector<fs::path> sources = {dir / "a.txt", dir / "missing", dir / "b.txt", dir / "folder",
                                         destination / "b.txt"};

  // Copy traced in order: a.txt lands as itself; missing fails with ENOENT, is recorded, and the
  // batch goes on; b.txt clashes with "old beta" and takes "b 2.txt"; folder lands as itself;
  // destination/b.txt, copied into its own folder, takes "b 3.txt". published holds only
  // successes, in input order.
  const TransferBatch copied = transfer_all(sources, destination, TransferMode::Copy);
  EXPECT_EQ(copied.published, (std::vector<fs::path>{destination / "a.txt", destination / "b 2.txt",
                                                     destination / "folder", destination / "b 3.txt"}));
  EXPECT_EQ(copied.failed,
            (std::vector<TransferFailure>{{dir / "missing", FileError::system(ENOENT, dir / "missing")}}));

  // Moving the same list: a.txt now clashes and becomes "a 2.txt"; b.txt takes "b 4.txt" because
  // "b 2.txt" and "b 3.txt" exist; folder becomes "folder 2". The item already in the destination
  // is refused with AlreadyInFolder instead of being given a new number.
  const TransferBatch moved = transfer_all(sources, destination, TransferMode::Move);
  EXPECT_EQ(moved.published,
            (std::vector<fs::path>{destination / "a 2.txt", destination / "b 4.txt", destination / "folder 2"}));
  EXPECT_EQ(moved.failed, (std::vector<TransferFailure>{
                              {dir / "missing", FileError::system(ENOENT, dir / "missing")},
                              {destination / "b.txt", FileError(FileErrc::AlreadyInFolder)},
                          }));
  EXPECT_EQ(read_file(destination / "b.txt"), "old beta");
  EXPECT_EQ(read_file(destination / "b 4.txt"), "beta");
  // The move took a.txt away from its source folder.
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
}

TEST(ItemsToDrop, SkipsItemsAlreadyThereTheTargetItselfAndItsAncestors) {
  struct Case {
    const char* what;
    const char* item;
    const char* destination;
    bool moves;
  };
  const Case cases[] = {
      {"into another folder", "/home/u/a.txt", "/home/u/Docs", true},
      {"parent is the destination", "/home/u/Docs/a.txt", "/home/u/Docs", false},
      {"parent, with a trailing separator", "/home/u/Docs/a.txt", "/home/u/Docs/", false},
      {"the destination itself", "/home/u/Docs", "/home/u/Docs", false},
      {"the destination itself, other spelling", "/home/u/Docs/", "/home/u/./Docs", false},
      {"destination inside the item", "/home/u/Docs", "/home/u/Docs/2024/May", false},
      {"name that only starts like the destination", "/home/u/Docs", "/home/u/Docs 2024", true},
      {"sibling folder", "/home/u/Docs/a", "/home/u/Docs/b", true},
      {"up to the grandparent", "/home/u/Docs/a/x.txt", "/home/u/Docs", true},
      {"dot-dot spelling of the parent", "/home/u/Docs/a.txt", "/home/u/Docs/sub/..", false},
  };
  // An item is dropped when its parent is the destination, when it is the destination, or when the
  // destination lies inside it. Spellings that differ only by a trailing separator, "." or ".."
  // name the same folder, and containment goes by whole components, so "Docs 2024" is not inside
  // "Docs". A move up to a grandparent is allowed.
  for (const Case& c : cases) {
    const std::vector<fs::path> dragged = {c.item};
    const auto items = items_to_drop(dragged, c.destination);
    EXPECT_EQ(items.size(), c.moves ? 1u : 0u) << c.what;
  }
  const std::vector<fs::path> several = {"/d/a", "/t/b", "/t", "/e/c"};
  // "/t/b" already sits in /t and "/t" is the target itself, so both are dropped and the other two
  // keep their order.
  EXPECT_EQ(items_to_drop(several, "/t"), (std::vector<fs::path>{"/d/a", "/e/c"})) << "order is kept";
}

}  // namespace
}  // namespace fe
