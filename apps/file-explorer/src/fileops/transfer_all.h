#pragma once
// Transferring several items in one go, as paste and drag-and-drop do.

#include <filesystem>
#include <span>
#include <vector>

#include "fileops/file_error.h"
#include "fileops/transfer.h"

namespace fe {

struct TransferFailure {
  std::filesystem::path source;
  FileError error;

  friend bool operator==(const TransferFailure&, const TransferFailure&) = default;
};

struct TransferBatch {
  std::vector<std::filesystem::path> published;  // where each transferred item now is, in order
  std::vector<TransferFailure> failed;           // each source that failed, in order, with its error
};

// Transfers every source in order into `destination`; a failure does not stop the others.
TransferBatch transfer_all(std::span<const std::filesystem::path> sources, const std::filesystem::path& destination,
                           TransferMode mode);

// The dragged items that a drop onto `destination` moves, in order: an item is skipped when its
// parent is the destination, when it is the destination itself, or when the destination lies
// inside it. Paths are compared component by component as written, after lexical normalisation;
// the transfer still refuses what only the file system can tell (a link to the same folder).
std::vector<std::filesystem::path> items_to_drop(std::span<const std::filesystem::path> dragged,
                                                 const std::filesystem::path& destination);

}  // namespace fe
