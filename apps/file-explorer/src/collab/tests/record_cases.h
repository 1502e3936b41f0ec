#pragma once
// Table tests of one record reader: each case changes a valid record and says whether the reader
// still accepts it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_support/collab_samples.h"

namespace fe::testing {

using ordered = test_support::samples::ordered;

struct RecordCase {
  const char* label;
  std::function<void(ordered&)> change;
  bool accepted;
};

// Runs every case against `parse` (a raw text → optional record function); `base` is valid.
template <typename Parse, std::size_t N>
void expect_record_cases(const ordered& base, const RecordCase (&cases)[N], Parse parse) {
  ASSERT_TRUE(parse(base.dump()).has_value()) << "the unchanged record must be accepted";
  for (const RecordCase& c : cases) {
    ordered record = base;
    c.change(record);
    EXPECT_EQ(parse(record.dump()).has_value(), c.accepted) << c.label << ": " << record.dump();
  }
}

// `text` padded with blanks to exactly `size` bytes (blanks after a JSON value are allowed).
inline std::string padded_to(std::string text, std::size_t size) {
  text.resize(size, ' ');
  return text;
}

}  // namespace fe::testing
