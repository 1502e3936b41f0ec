/*
 * Turns a file entry's collaborative attributes into localized Properties lines. Each group of
 * lines is added only when the entry holds the matching record. A value the record lacks is shown
 * with the shared unknown text, and numbers are passed to the translator as doubles.
 */
#include "files_app/collab_properties.h"

#include <algorithm>

#include <fmt/format.h>

#include "collab_types/uuid.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

// Enough of the digest to tell two contents apart at a glance; the text adds the ellipsis.
constexpr std::size_t kShownHashBytes = 8;

// Eight bytes give sixteen lowercase hex digits, two per byte; a byte of 0x0a becomes "0a".
std::string hex_prefix(const ContentHash& hash) {
  std::string out;
  for (std::size_t i = 0; i < kShownHashBytes; ++i) out += fmt::format("{:02x}", hash[i]);
  return out;
}

ArgValue number_or_unknown(const std::optional<std::uint64_t>& value) {
  if (value) return static_cast<double>(*value);
  return tr("files-property-unknown");
}

std::string text_or_unknown(const std::optional<std::string>& value) {
  // An empty string counts as unknown, the same as an absent value.
  return value && !value->empty() ? *value : tr("files-property-unknown");
}

// Widening lets the 32-bit media fields share number_or_unknown with 64-bit values.
std::optional<std::uint64_t> widen(const std::optional<std::uint32_t>& v) {
  return v ? std::optional<std::uint64_t>(*v) : std::nullopt;
}

std::string residency_text(const Residency& residency) {
  switch (residency.state) {
    case ResidencyState::NotResident:
      return tr("files-residency-metadata-only");
    case ResidencyState::Partial:
      return tr_args("files-residency-partly-local", {{"bytes", format_size(residency.bytes)}});
    case ResidencyState::Resident:
      break;
  }
  return tr_args("files-residency-local", {{"bytes", format_size(residency.bytes)}});
}

}  // namespace

bool has_collab_data(const FileEntry& entry) {
  // A collab map that exists but is empty does not count as collaborative data.
  return entry.sync || entry.content_hash || entry.record_id || (entry.collab && !entry.collab->empty());
}

std::string format_duration_ms(std::uint64_t ms) {
  // Integer division drops the milliseconds. For example, 3725000 ms is 3725 s, so h = 1, m = 2, s
  // = 5 and the text is "1:02:05"; 65999 ms gives "1:05".
  const std::uint64_t seconds = ms / 1000;
  const std::uint64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) return fmt::format("{}:{:02}:{:02}", h, m, s);
  return fmt::format("{}:{:02}", m, s);
}

void append_collab_property_lines(const FileEntry& entry, std::vector<std::string>& lines) {
  std::optional<std::string> record;
  // The entry's own record id is used first; the metadata record's id is used only when the entry
  // has none.
  if (entry.record_id) {
    record = collab_types::format_uuid(collab_types::Uuid{*entry.record_id});
  } else if (const MetadataProjection* m = entry.metadata()) {
    record = collab_types::format_uuid(m->record_id);
  }
  if (record) lines.push_back(tr_args("files-property-collaborative-record", {{"record", *record}}));
  if (entry.content_hash)
    lines.push_back(tr_args("files-property-content", {{"hash", hex_prefix(*entry.content_hash)}}));

  if (const MetadataProjection* m = entry.metadata()) {
    const auto& p = m->properties;
    lines.push_back(tr_args("files-property-dimensions", {{"width", number_or_unknown(widen(p.image_width))},
                                                          {"height", number_or_unknown(widen(p.image_height))}}));
    lines.push_back(tr_args("files-property-duration", {{"duration", p.duration_ms ? format_duration_ms(*p.duration_ms)
                                                                                   : tr("files-property-unknown")}}));
    lines.push_back(tr_args("files-property-pages", {{"count", number_or_unknown(widen(p.page_count))}}));
    lines.push_back(tr_args("files-property-codec", {{"codec", text_or_unknown(p.codec)}}));
    lines.push_back(tr_args("files-property-container", {{"container", text_or_unknown(p.container)}}));
  }
  if (const AvailabilityProjection* a = entry.availability()) {
    lines.push_back(tr_args("files-property-on-device", {{"state", residency_text(a->residency)}}));
  }
  if (const ShareProjection* share = entry.share()) {
    // Only grants whose status is Active are counted.
    const auto active = std::ranges::count_if(
        share->grants, [](const ShareGrantProjection& g) { return g.status == GrantStatus::Active; });
    lines.push_back(tr_args("files-property-sharing", {{"count", static_cast<double>(active)}}));
  }
  if (const HistoryProjection* h = entry.history()) {
    // Only open conflicts are counted, while the versions figure is the history's total.
    const auto open =
        std::ranges::count_if(h->conflicts, [](const FileConflictV1& c) { return c.status == ConflictStatus::Open; });
    lines.push_back(tr_args("files-property-history", {{"versions", static_cast<double>(h->total_versions)},
                                                       {"conflicts", static_cast<double>(open)}}));
  }
}

}  // namespace fe
