#include "model/list_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "collab/item_attributes.h"
#include "model/dir_reader.h"
#include "model/display_order.h"
#include "model/local_time_cache.h"
#include "model/utf8.h"

namespace fe {
namespace {

// One item after its metadata was read, before it becomes an entry. The name is made here, in
// directory order, and later moved into its entry: building the entries in display order then
// touches each item once instead of also reading its name bytes at random.
struct RawItem {
  std::string name;  // UTF-8 (invalid bytes of the raw name replaced)
  std::uint64_t size = 0;
  MediaType mime;
  std::optional<LocalDateTime> modified;
  std::uint32_t name_offset = 0;  // the raw name inside the path block's names (a NUL follows it)
  std::uint16_t name_size = 0;    // names are at most 255 bytes
  bool is_dir = false;
  LinkTarget link = LinkTarget::None;
};

// What the first pass gathers: the bytes every path shares, and the items.
struct RawListing {
  std::shared_ptr<PathBlock> block;
  std::vector<RawItem> items;

  std::string_view raw_name(const RawItem& item) const noexcept {
    return std::string_view(block->names.get() + item.name_offset, item.name_size);
  }
};

// Reads the folder and every item's metadata. Hidden items are skipped when `hidden` says so; each
// kept item is also fed to `order` (when given) while its fields are at hand.
std::expected<RawListing, std::error_code> read_raw(const std::filesystem::path& folder, HiddenItems hidden,
                                                    DisplayOrderBuilder* order) {
  auto listing = DirListing::read(folder);
  if (!listing) return std::unexpected(listing.error());

  if (order) order->reserve(listing->size());
  RawListing raw;
  // Every raw name once, NUL after each: fstatat takes them from here, and the paths point here.
  std::size_t name_bytes = 0;
  for (const RawDirItem& item : listing->items()) name_bytes += item.name.size() + 1;
  raw.block = std::make_shared<PathBlock>();
  raw.block->head = folder.native();
  raw.block->names = std::make_unique_for_overwrite<char[]>(name_bytes == 0 ? 1 : name_bytes);
  char* names = raw.block->names.get();

  MediaTypeGuesser guesser;
  LocalTimeCache times;
  raw.items.reserve(listing->size());
  std::size_t offset = 0;
  for (const RawDirItem& dir_item : listing->items()) {
    const std::string_view name = dir_item.name;
    if (hidden == HiddenItems::Hide && is_hidden_name(name)) continue;
    std::memcpy(names + offset, name.data(), name.size());
    names[offset + name.size()] = '\0';
    const char* name_z = names + offset;

    RawItem& item = raw.items.emplace_back();
    item.name_offset = static_cast<std::uint32_t>(offset);
    item.name_size = static_cast<std::uint16_t>(name.size());
    offset += name.size() + 1;

    struct stat st;
    if (::fstatat(listing->fd(), name_z, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      item.is_dir = S_ISDIR(st.st_mode);
      item.size = static_cast<std::uint64_t>(st.st_size);
      item.modified = times.convert(st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec));
      // Only links pay for a second look, at what they lead to (a loop counts as missing).
      if (S_ISLNK(st.st_mode)) {
        struct stat target;
        item.link = ::fstatat(listing->fd(), name_z, &target, 0) != 0 ? LinkTarget::Missing
                    : S_ISDIR(target.st_mode)                         ? LinkTarget::Folder
                                                                      : LinkTarget::Other;
      }
    }
    item.name = is_valid_utf8(name) ? std::string(name) : utf8_lossy(name);
    item.mime = guesser.guess(item.name);
    if (order) order->add(item.name, item.is_dir, item.size, item.modified, item.mime);
  }
  return raw;
}

// The entries of `raw` in the order of `positions` (directory order when null); the names move.
std::vector<FileEntry> build_entries(RawListing& raw, const std::vector<std::uint32_t>* positions,
                                     bool read_collaborative) {
  std::vector<FileEntry> entries;
  entries.reserve(raw.items.size());
  const std::shared_ptr<const PathBlock> block = raw.block;
  std::optional<ItemAttributeReader> attributes;
  std::string path;  // the item's full path for the attribute calls, one buffer for all
  if (read_collaborative) {
    attributes.emplace();
    path = block->head;
    if (path.empty() || path.back() != '/') path.push_back('/');
  }
  const std::size_t folder_size = path.size();

  const std::size_t count = positions ? positions->size() : raw.items.size();
  // In display order the items are visited at random: ask for them a little ahead of use.
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < count; ++k) {
    if (positions && k + kAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(&raw.items[(*positions)[k + kAhead]]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(RawItem) - 1);
    }
    RawItem& item = raw.items[positions ? (*positions)[k] : k];
    FileEntry& entry = entries.emplace_back();
    const std::string_view raw_name = raw.raw_name(item);
    entry.name = std::move(item.name);
    entry.path = CompactPath::in_block(block, raw_name);
    entry.size = item.size;
    entry.mime = item.mime;
    entry.modified = item.modified;
    entry.is_dir = item.is_dir;
    entry.link = item.link;
    if (attributes) {
      path.resize(folder_size);
      path.append(raw_name);
      ItemCollab collab = attributes->read(path.c_str(), item.is_dir ? ItemKind::Folder : ItemKind::File);
      entry.sync = collab.sync;
      entry.content_hash = collab.content_hash;
      entry.record_id = collab.record_id;
      entry.collab = std::move(collab.records);
    }
  }
  return entries;
}

}  // namespace

std::expected<std::vector<FileEntry>, std::error_code> list_folder(const std::filesystem::path& folder,
                                                                   bool read_collaborative) {
  auto raw = read_raw(folder, HiddenItems::Show, nullptr);
  if (!raw) return std::unexpected(raw.error());
  return build_entries(*raw, nullptr, read_collaborative);
}

std::expected<std::vector<FileEntry>, std::error_code> list_folder_for_display(const std::filesystem::path& folder,
                                                                               bool read_collaborative,
                                                                               DisplayOptions options) {
  DisplayOrderBuilder order(options.key, 0);
  auto raw = read_raw(folder, options.hidden, &order);
  if (!raw) return std::unexpected(raw.error());
  const std::vector<std::uint32_t> positions = order.finish(options.order);
  return build_entries(*raw, &positions, read_collaborative);
}

std::optional<ArchiveLocation> archive_location(const std::filesystem::path& /*path*/) {
  return std::nullopt;
}

}  // namespace fe
