#pragma once
// Small hostile archives with what listing and extraction must make of them. The same bytes are
// kept under archive/tests/data/ as fuzzing seeds and regression files (make_corpus writes them).

#include <optional>
#include <string>
#include <vector>

#include "fileops/file_error.h"

namespace fe::testing {

// Where the link entries of the corpus point: from the top of an extraction folder inside
// <sandbox>/out/, "../../outside" is <sandbox>/outside; absolute names aim at kEscapeFolder.
inline constexpr const char* kOutsideLink = "../../outside";
inline constexpr const char* kEscapeFolder = "/tmp/fe-archive-escape";

struct HostileCase {
  std::string file_name;  // its extension decides the kind
  std::string bytes;
  // Listing: the error kind, or the cleaned entry paths in archive order (folders end without "/").
  std::optional<FileErrc> list_error;
  std::vector<std::string> listed;
  // Extraction: the error kind, or every item below the destination ("dir/" for folders), sorted.
  std::optional<FileErrc> extract_error;
  std::vector<std::string> extracted;
};

std::vector<HostileCase> hostile_corpus();

}  // namespace fe::testing
