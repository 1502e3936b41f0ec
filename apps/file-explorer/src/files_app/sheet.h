#pragma once
// A sheet: a modal panel over the content with a title, a summary, detail lines and at most one
// action. The core keeps the open one; the root draws it and routes input to it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fe {

// The sheet's action button; the order is the one the published catalogue of sheets names.
enum class SheetAction : std::uint8_t {
  RemoveLocalCopy,
  DeletePermanently,
  EmptyTrash,
  ApplySafeMerge,
  ChooseDestination,
  RetryNearby,
};

struct Sheet {
  std::string title;
  std::string summary;
  std::vector<std::string> lines;
  std::optional<SheetAction> action;
  std::vector<std::filesystem::path> targets;  // what the action works on (the items to delete)
};

}  // namespace fe
