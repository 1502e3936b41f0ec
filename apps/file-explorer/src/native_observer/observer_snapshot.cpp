/*
 * Builds the observer's JSON snapshot of the view from an ObserverInput, with members kept in
 * insertion order. It also computes the order hash: SHA-256 over each entry's name length, name
 * bytes and folder flag. The hash is computed once per published list through a per-thread cache
 * keyed by a weak reference to that list, so repeated snapshots of an unchanged list reuse its hex
 * text. snapshot_ready decides the "ready" member.
 */
#include "native_observer/observer_snapshot.h"

#include <sodium.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "model/utf8.h"

namespace fe {
namespace {

using ordered = nlohmann::ordered_json;

ordered rect_json(const vemo_ui::Rect& r) {
  return ordered::array({r.x0, r.y0, r.x1, r.y1});
}

}  // namespace

std::array<std::uint8_t, 32> order_hash(std::span<const FileEntry> entries) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  // The digest is fed in large runs: three small updates per entry cost more than the hashing.
  constexpr std::size_t kRun = 16384;
  unsigned char run[kRun];
  std::size_t used = 0;
  // Bytes gather in the 16 KiB stack buffer, which is flushed when the next piece would not fit. A
  // piece larger than the whole buffer then goes straight to the hash after the flush, so the byte
  // order stays the same.
  const auto feed = [&](const void* data, std::size_t size) {
    if (used + size > kRun) {
      crypto_hash_sha256_update(&state, run, used);
      used = 0;
      if (size > kRun) {
        crypto_hash_sha256_update(&state, static_cast<const unsigned char*>(data), size);
        return;
      }
    }
    std::memcpy(run + used, data, size);
    used += size;
  };
  for (const FileEntry& e : entries) {
    const std::uint64_t len = e.name.size();
    unsigned char le[8];
    // The length is written as 8 bytes, lowest first: a 300-byte name gives 2C 01 00 00 00 00 00
    // 00. The prefix keeps "ab"+"c" apart from "a"+"bc".
    for (int i = 0; i < 8; ++i) le[i] = static_cast<unsigned char>(len >> (8 * i));
    feed(le, sizeof le);
    feed(e.name.data(), e.name.size());
    const unsigned char kind = e.is_dir ? 1 : 0;
    feed(&kind, 1);
  }
  // Flushes whatever is left; an empty list hashes zero bytes.
  crypto_hash_sha256_update(&state, run, used);
  std::array<std::uint8_t, 32> out{};
  crypto_hash_sha256_final(&state, out.data());
  return out;
}

std::string order_hash_hex(std::span<const FileEntry> entries) {
  auto digest = order_hash(entries);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (auto b : digest) {
    // Each byte becomes two lowercase hex digits, high nibble first: 0xA5 gives "a5".
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

std::string cached_order_hash_hex(const std::shared_ptr<const std::vector<FileEntry>>& entries) {
  // A published list never changes (it is replaced as a whole), so its hash stays right as long as
  // that very list lives; the weak reference cannot mistake a new list at the same address for it.
  struct Cached {
    std::weak_ptr<const std::vector<FileEntry>> list;
    std::string hex;
  };
  // thread_local gives each thread its own cache, so no locking is needed.
  thread_local Cached cached;
  // A null list hashes as empty and leaves the cache untouched.
  if (!entries) return order_hash_hex({});
  // lock() yields null once the cached list is gone, so a freed list never matches a live one.
  if (cached.list.lock() != entries) {
    cached.hex = order_hash_hex(*entries);
    cached.list = entries;
  }
  return cached.hex;
}

bool snapshot_ready(const ObserverInput& in) {
  if (in.loading || in.has_error) return false;
  if (!in.root_rect.is_valid()) return false;
  if (!in.viewport_rect || !in.viewport_rect->is_valid()) return false;
  if (!in.content_rect || !in.content_rect->is_valid()) return false;
  return true;
}

std::string build_observer_snapshot(const ObserverInput& in) {
  // A null list is treated as empty through this static empty vector.
  static const std::vector<FileEntry> kNone;
  const auto& entries = in.entries ? *in.entries : kNone;
  ordered selected_indices = ordered::array();
  ordered selected_names = ordered::array();
  for (std::size_t i : in.selected) {
    selected_indices.push_back(i);
    // An index past the list gets an empty name rather than failing.
    selected_names.push_back(i < entries.size() ? entries[i].name : std::string());
  }
  ordered o;
  o["app"] = "vemo.file-explorer";
  o["view_id"] = "file_view";
  o["directory"] = utf8_lossy(in.directory);
  o["entry_count"] = entries.size();
  o["order_hash"] = cached_order_hash_hex(in.entries);
  o["hash_algorithm"] = "sha256";
  o["ready"] = snapshot_ready(in);
  o["is_loading"] = in.loading;
  o["has_error"] = in.has_error;
  o["thumbnail_pending"] = in.thumbnail_pending ? ordered(*in.thumbnail_pending) : ordered(nullptr);
  o["selected_indices"] = std::move(selected_indices);
  o["selected_names"] = std::move(selected_names);
  o["primary_index"] = in.primary ? ordered(*in.primary) : ordered(nullptr);
  o["offset_x"] = in.offset.x;
  o["offset_y"] = in.offset.y;
  o["offset_units"] = "pixels";
  o["last_cursor"] = ordered::array({in.last_cursor.x, in.last_cursor.y});
  o["root_rect"] = rect_json(in.root_rect);
  o["viewport_rect"] = in.viewport_rect ? rect_json(*in.viewport_rect) : ordered(nullptr);
  o["content_rect"] = in.content_rect ? rect_json(*in.content_rect) : ordered(nullptr);
  o["view_mode"] = in.view_mode;
  o["sort_by"] = std::string(sort_key_name(in.sort_key));
  o["sort_order"] = std::string(sort_order_name(in.sort_order));
  // Compact output with no indentation. Invalid UTF-8, for example in entry names, is replaced
  // rather than making dump throw.
  return o.dump(-1, ' ', false, ordered::error_handler_t::replace);
}

}  // namespace fe
