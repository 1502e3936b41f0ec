// The three safety limits, at and just past each bound, in their order of precedence.

#include "archive/archive_limits.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace fe {
namespace {

// The largest possible size, used to provoke both overflow and too-large refusals.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(ArchiveLimits, EachBoundAndWhatComesFirst) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> accepted;  // admitted before the last size
    std::uint64_t last;
    std::optional<FileErrc> error;
  };
  // With 10 below the bound already admitted, 5 + 5 lands exactly on it and one more byte passes
  // it; 1 + kMax wraps the running sum, while kMax alone does not wrap and is only too large.
  const Case cases[] = {
      {"exactly 16 GiB in one entry", {}, kMaxArchiveExpansionBytes, std::nullopt},
      {"one byte past 16 GiB", {}, kMaxArchiveExpansionBytes + 1, FileErrc::ArchiveTooLarge},
      {"16 GiB reached over several entries", {kMaxArchiveExpansionBytes - 10, 5}, 5, std::nullopt},
      {"the byte after it", {kMaxArchiveExpansionBytes - 10, 5, 5}, 1, FileErrc::ArchiveTooLarge},
      {"a size that alone wraps the sum", {1}, kMax, FileErrc::ArchiveSizeOverflow},
      {"the largest size first is only too large", {}, kMax, FileErrc::ArchiveTooLarge},
      {"empty entries cost nothing", {0, 0, 0}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh ArchiveLimits for each case, so totals never carry over from one case to the next.
    ArchiveLimits limits;
    for (std::uint64_t size : c.accepted) ASSERT_TRUE(limits.admit(size).has_value()) << c.name;
    auto admitted = limits.admit(c.last);
    if (c.error) {
      ASSERT_FALSE(admitted.has_value()) << c.name;
      EXPECT_EQ(admitted.error().code, *c.error) << c.name;
      // A refused size leaves the entry count where it was.
      EXPECT_EQ(limits.entries(), c.accepted.size()) << c.name << ": a refused entry must not count";
    } else {
      EXPECT_TRUE(admitted.has_value()) << c.name;
      EXPECT_EQ(limits.entries(), c.accepted.size() + 1) << c.name;
    }
  }
}

TEST(ArchiveLimits, TheHundredThousandFirstEntryIsRefusedBeforeItsSize) {
  ArchiveLimits limits;
  // One-byte entries fill the count limit, so the byte total equals the number of entries
  // admitted.
  for (std::uint64_t i = 0; i < kMaxArchiveEntries; ++i) ASSERT_TRUE(limits.admit(1).has_value()) << i;
  EXPECT_EQ(limits.total_bytes(), kMaxArchiveEntries);
  // The count is checked first, even for a size that would also overflow.
  auto refused = limits.admit(kMax);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, FileErrc::ArchiveTooManyEntries);
  EXPECT_EQ(limits.entries(), kMaxArchiveEntries);
}

}  // namespace
}  // namespace fe
