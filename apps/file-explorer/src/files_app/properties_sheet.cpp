/*
 * Builds the Properties sheet of one entry from the entry's own fields. It has a title carrying
 * the name and a summary picked by whether the entry has collaborative data. Then come the type,
 * location, size and modified lines, followed by any collaborative lines.
 */
#include "files_app/properties_sheet.h"

#include "files_app/collab_properties.h"
#include "files_app/folder_state.h"
#include "i18n/formatting.h"
#include "i18n/i18n.h"

namespace fe {

Sheet properties_sheet(const FileEntry& entry, const std::optional<std::filesystem::path>& home) {
  Sheet sheet;
  sheet.title = tr_args("files-properties-title", {{"name", entry.name}});
  sheet.summary = tr(has_collab_data(entry) ? "files-properties-collab-summary" : "files-properties-summary");
  const std::string type(entry.mime.text());
  // An entry with no media type text shows the translated unknown label instead of an empty value.
  sheet.lines.push_back(tr_args("files-property-type", {{"type", type.empty() ? tr("files-property-unknown") : type}}));
  sheet.lines.push_back(
      tr_args("files-property-location", {{"location", display_path(entry.path.parent_path(), home)}}));
  sheet.lines.push_back(tr_args("files-property-size", {{"size", format_entry_size(entry.is_dir, entry.size)}}));
  sheet.lines.push_back(tr_args("files-property-modified", {{"time", format_optional_time(entry.modified)}}));
  append_collab_property_lines(entry, sheet.lines);
  return sheet;
}

}  // namespace fe
