/*
 * Checks that a thumbnail key changes with each input it is built from and stays equal for equal
 * inputs. File keys are compared through their hex text, which must be 64 lower-case hex digits.
 * Content keys depend only on the hash and the pixel size, and KeyHash must tell apart keys whose
 * hashes differ.
 */
#include <gtest/gtest.h>

#include <set>

#include "thumbnail/key.h"

namespace thumbnail {
namespace {

TEST(Key, EveryInputNamesAnotherThumbnail) {
  const Key base = key_for_file("/home/a/photo.png", 1000, 42, 256);
  const Key keys[] = {
      base,
      key_for_file("/home/a/photo2.png", 1000, 42, 256),
      key_for_file("/home/a/photo.png", 1001, 42, 256),
      key_for_file("/home/a/photo.png", 1000, 43, 256),
      key_for_file("/home/a/photo.png", 1000, 42, 128),
  };
  std::set<std::string> hexes;
  for (const Key& k : keys) hexes.insert(k.hex());
  // Five distinct hex strings show that none of the five inputs collide.
  EXPECT_EQ(hexes.size(), std::size(keys));
  EXPECT_EQ(base, key_for_file("/home/a/photo.png", 1000, 42, 256));
  EXPECT_EQ(base.hex().size(), 64u);
  EXPECT_EQ(base.hex().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Key, ContentKeysDependOnHashAndSizeOnly) {
  std::array<std::uint8_t, 32> hash{};
  hash[31] = 7;
  const Key a = key_for_content(hash, 256);
  EXPECT_EQ(a, key_for_content(hash, 256));
  EXPECT_NE(a, key_for_content(hash, 255));
  hash[0] = 1;
  EXPECT_NE(a, key_for_content(hash, 256));
  EXPECT_NE(KeyHash{}(a), KeyHash{}(key_for_content(hash, 256)));
}

}  // namespace
}  // namespace thumbnail
