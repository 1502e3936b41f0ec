/*
 * Builds and compares paths held in one of two forms: whole in their own block, or as a folder
 * text shared with other paths plus a leaf name inside that block. pieces() presents either form
 * as folder, optional slash and leaf. size, append_to, native and equality all work on those three
 * views without joining them first.
 */
#include "model/compact_path.h"

#include <algorithm>
#include <cstring>

namespace fe {

CompactPath::CompactPath(std::string bytes) {
  // An empty text keeps no block, so it equals a default path through the identity check in
  // operator==.
  if (bytes.empty()) return;
  auto block = std::make_shared<PathBlock>();
  block->head = std::move(bytes);
  block_ = std::move(block);
}

CompactPath CompactPath::join(std::string_view folder, std::string_view name) {
  std::string text;
  // A slash is added only when the folder is non-empty and does not already end in one. So "/a"
  // and "/a/" joined with "b" both give "/a/b", and "" with "b" gives "b".
  const bool needs_slash = !folder.empty() && folder.back() != '/';
  text.reserve(folder.size() + name.size() + (needs_slash ? 1 : 0));
  text.append(folder);
  if (needs_slash) text.push_back('/');
  text.append(name);
  return CompactPath(std::move(text));
}

CompactPath CompactPath::in_block(std::shared_ptr<const PathBlock> block, std::string_view leaf) noexcept {
  CompactPath p;
  // The same slash rule as join, decided once from the shared folder text.
  p.separator_ = !block->head.empty() && block->head.back() != '/';
  p.block_ = std::move(block);
  p.leaf_ = leaf.data();
  p.leaf_size_ = static_cast<std::uint32_t>(leaf.size());
  return p;
}

CompactPath::Pieces CompactPath::pieces() const noexcept {
  if (!block_) return {};
  // A path held whole has a null leaf, so its bytes are the head alone.
  return {block_->head, separator_ ? std::string_view("/") : std::string_view(),
          std::string_view(leaf_ ? leaf_ : "", leaf_size_)};
}

std::size_t CompactPath::size() const noexcept {
  const Pieces p = pieces();
  return p.head.size() + p.separator.size() + p.leaf.size();
}

void CompactPath::append_to(std::string& out) const {
  const Pieces p = pieces();
  out.append(p.head).append(p.separator).append(p.leaf);
}

std::string CompactPath::native() const {
  std::string out;
  out.reserve(size());
  append_to(out);
  return out;
}

bool operator==(const CompactPath& a, const CompactPath& b) noexcept {
  // The same block and leaf give a fast yes; different lengths below give a fast no.
  if (a.block_ == b.block_ && a.leaf_ == b.leaf_ && a.leaf_size_ == b.leaf_size_) return true;
  if (a.size() != b.size()) return false;
  // Walk both as three pieces each, comparing the overlapping runs.
  const CompactPath::Pieces pa = a.pieces(), pb = b.pieces();
  const std::string_view sa[] = {pa.head, pa.separator, pa.leaf};
  const std::string_view sb[] = {pb.head, pb.separator, pb.leaf};
  std::size_t ia = 0, ib = 0, oa = 0, ob = 0;
  // Exhausted pieces are skipped, then the run both current pieces still have is compared. For
  // example, "/a" + "/" + "b" against a whole "/a/b" compares 2 bytes, then 1, then 1.
  for (;;) {
    while (ia < 3 && oa == sa[ia].size()) ++ia, oa = 0;
    while (ib < 3 && ob == sb[ib].size()) ++ib, ob = 0;
    if (ia == 3 || ib == 3) return ia == 3 && ib == 3;
    const std::size_t n = std::min(sa[ia].size() - oa, sb[ib].size() - ob);
    if (std::memcmp(sa[ia].data() + oa, sb[ib].data() + ob, n) != 0) return false;
    oa += n;
    ob += n;
  }
}

}  // namespace fe
