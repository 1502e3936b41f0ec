// Entry paths: what survives cleaning, and everything that could reach outside the destination.

#include "archive/entry_path.h"

#include <gtest/gtest.h>

#include <string>

namespace fe {
namespace {

TEST(CleanEntryPath, KeepsPlainComponentsAndRefusesTheRest) {
  struct Case {
    std::string name;
    std::string clean;  // empty when refused
    FileErrc error = FileErrc::System;
  };
  const Case cases[] = {
      {"a.txt", "a.txt"},
      {"dir/", "dir"},
      {"dir//sub///f", "dir/sub/f"},
      {"./a/./b/.", "a/b"},
      {"...", "..."},  // three dots is a name
      {"..a/b..", "..a/b.."},
      {"a\\..\\b", "a\\..\\b"},  // a backslash is part of a name here
      {"C:/x", "C:/x"},          // and so is a drive letter
      {"caf\xe9", "caf\xe9"},
      {"../a", "", FileErrc::EntryEscapes},
      {"a/../b", "", FileErrc::EntryEscapes},
      {"a/..", "", FileErrc::EntryEscapes},
      {"/etc/passwd", "", FileErrc::EntryEscapes},
      {"//server/share", "", FileErrc::EntryEscapes},
      {std::string("a\0/../../x", 10), "", FileErrc::EntryEscapes},
      {"", "", FileErrc::EntryEmpty},
      {".", "", FileErrc::EntryEmpty},
      {"./", "", FileErrc::EntryEmpty},
      {".//./", "", FileErrc::EntryEmpty},
  };
  for (const Case& c : cases) {
    auto clean = clean_entry_path(c.name);
    if (c.clean.empty()) {
      ASSERT_FALSE(clean.has_value()) << c.name;
      EXPECT_EQ(clean.error().code, c.error) << c.name;
    } else {
      ASSERT_TRUE(clean.has_value()) << c.name << ": " << clean.error();
      EXPECT_EQ(*clean, c.clean) << c.name;
    }
  }
}

}  // namespace
}  // namespace fe
