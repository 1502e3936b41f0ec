/*
 * Runs the archive commands against the explorer. Each one reads the selection or the shown path,
 * calls into the archive library, then sets one status message and answers whether anything was
 * done. Extract works on every selected archive at once and counts partial success. Extracting the
 * browsed archive falls back to Extract when the shown folder is not inside an archive.
 * Compressing writes one ZIP and selects it after the reload.
 */
#include "files_app/archive_commands.h"

#include <limits>

#include "archive/create_zip.h"
#include "archive/extract_archive.h"
#include "archive/extract_here.h"
#include "files_app/command_context.h"
#include "i18n/i18n.h"
#include "model/list_folder.h"
#include "model/utf8.h"

namespace fe {
namespace {

// Counts are passed as numbers; a count past what a double holds exactly is still shown large.
double count_of(std::uint64_t n) {
  return static_cast<double>(n);
}

}  // namespace

bool ArchiveCommands::operator()(const cmd::Extract&) const {
  // A zero `archives` count means nothing in the selection was taken as an archive, so the user is
  // asked to select one instead.
  const ExtractHereResult result = extract_here(ctx.explorer.selected_paths());
  if (result.archives == 0) {
    ctx.explorer.set_status(tr("files-archive-select"));
    return false;
  }
  // The folder is reloaded before the status is set, because a reload clears the status.
  ctx.explorer.refresh();
  if (result.failures.empty()) {
    ctx.explorer.set_status(tr_args("files-archive-extracted", {{"count", count_of(result.extracted)}}));
  } else {
    ctx.explorer.set_status(
        tr_args("files-archive-extracted-partial",
                {{"count", count_of(result.extracted)}, {"failures", describe_failures(result.failures)}}));
  }
  // True while at least one archive succeeded: 3 archives with 1 failure give 1 < 3, which is
  // true; 3 failures out of 3 give false.
  return result.failures.size() < result.archives;
}

bool ArchiveCommands::operator()(const cmd::ExtractBrowsedArchive&) const {
  const auto location = archive_location(ctx.state.current_path);
  // Outside an archive this runs the selection's Extract command, and the caller gets that
  // command's answer.
  if (!location) return ctx.explorer.run(cmd::Extract{});
  // Next to the archive itself, as Extract here does.
  auto destination = extract_here_destination(location->archive);
  // A destination error is wrapped in the same expected type as the extraction, so both kinds of
  // failure reach the single message below.
  auto extracted = destination ? extract_archive(location->archive, *destination)
                               : std::expected<std::uint64_t, FileError>(std::unexpected(destination.error()));
  if (!extracted) {
    ctx.explorer.set_status(tr_args("files-archive-extract-failed", {{"error", describe(extracted.error())}}));
    return false;
  }
  ctx.explorer.set_status(tr_args("files-archive-extracted", {{"count", count_of(*extracted)}}));
  return true;
}

bool ArchiveCommands::operator()(const cmd::CompressSelection&) const {
  const auto sources = ctx.explorer.selected_paths();
  if (sources.empty()) {
    ctx.explorer.set_status(tr("files-archive-select-compress"));
    return false;
  }
  auto destination = compress_destination(ctx.state.current_path, sources);
  auto created = destination ? create_zip(sources, *destination)
                             : std::expected<void, FileError>(std::unexpected(destination.error()));
  if (!created) {
    ctx.explorer.set_status(tr_args("files-archive-create-failed", {{"error", describe(created.error())}}));
    return false;
  }
  // The reload puts the new ZIP in the selection, and the status then names only its file name,
  // converted to UTF-8.
  ctx.explorer.reload_selecting(*destination);
  ctx.explorer.set_status(tr_args("files-archive-created", {{"name", utf8_lossy(destination->filename().native())}}));
  return true;
}

}  // namespace fe
