/*
 * Keeps one TextInput for inline renaming and mirrors the core's rename state into it. start loads
 * the name with its stem selected; sync clears the field once the core has no rename index and
 * forwards edits; route takes keys and presses while a rename is in progress; draw places the
 * field at the rectangle the file view wrote into the shared slot. Typed text reaches the core as
 * EditRename only when it differs from the text last pushed.
 */
#include "files_app/rename_field.h"

#include "i18n/i18n.h"
#include "vemo_ui/widgets/text_input.h"

namespace fe {
namespace {

// The part of a file name a user usually retypes: everything before the extension. A leading full
// stop does not start an extension, and a folder's whole name is its stem.
std::size_t stem_length(const std::string& name, bool is_dir) {
  if (is_dir) return name.size();
  // rfind takes the last dot: "report.pdf" gives 6, "a.tar.gz" gives 5 (stem "a.tar"), and
  // ".bashrc" has its dot at 0, so the whole name of 7 is used.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name.size();
  return dot;
}

}  // namespace

RenameField::RenameField()
    : field_(std::make_unique<vemo_ui::TextInput>(kId, tr("files-new-name-placeholder"))),
      slot_(std::make_shared<std::optional<vemo_ui::Rect>>()) {
  field_->with_accessible_name(tr("files-new-name-placeholder"));
}

RenameField::~RenameField() = default;

vemo_ui::Widget& RenameField::widget() {
  return *field_;
}

const vemo_ui::Widget& RenameField::widget() const {
  return *field_;
}

// Replaces the shared slot instead of clearing it, so writes by a view holding the old slot no
// longer move the field; only the new view's rectangle is drawn.
RenameSlot RenameField::new_slot() {
  slot_ = std::make_shared<std::optional<vemo_ui::Rect>>();
  return slot_;
}

void RenameField::clear() {
  // Resets the flag, the pushed text, focus, text and placement, so a later start begins from a
  // blank field.
  active_ = false;
  pushed_.clear();
  field_->set_focus(false);
  field_->set_text({});
  field_->place({});
}

void RenameField::start(const Explorer& core, const std::string& name) {
  const auto& rename = core.state().rename;
  if (!rename.index) return;
  field_->set_text(name);
  const auto& entries = core.state().entry_list();
  // The index is checked against the current list; an index past its end is treated as a file.
  const bool is_dir = *rename.index < entries.size() && entries[*rename.index].is_dir;
  auto& editor = field_->editor();
  // Putting the cursor at the stem's end and then extending back to 0 selects the stem, e.g.
  // "notes.txt" selects "notes", so typing replaces the name and keeps the extension.
  editor.set_cursor(stem_length(name, is_dir));
  editor.set_cursor(0, vemo_ui::Extend::Yes);
  // Recording the starting name as pushed keeps the next push_text from sending the unchanged
  // name.
  pushed_ = name;
  active_ = true;
}

void RenameField::sync(Explorer& core, vemo_ui::SyncContext& ctx) {
  // Once the core no longer has a rename index, the field is cleared before it syncs, so no stale
  // text is pushed.
  if (!core.state().rename.index && active_) clear();
  field_->sync(ctx);
  if (active_) push_text(core);
}

void RenameField::push_text(Explorer& core) {
  // Sends only changes, so repeated syncs and events with the same text run no EditRename.
  if (field_->text() == pushed_) return;
  pushed_ = field_->text();
  core.run(cmd::EditRename{pushed_});
}

void RenameField::focus() {
  if (active_) field_->set_focus(true);
}

bool RenameField::route(const vemo_ui::Event& e, Explorer& core, vemo_ui::EventContext& ctx) {
  using vemo_ui::Event;
  using vemo_ui::Key;
  if (!core.state().rename.index) return false;
  // Keys pressed during input-method composition go to the field, so an Enter that confirms
  // composed text does not commit the rename.
  if (e.type == Event::Type::KeyPress && !e.composing) {
    if (e.key == Key::Enter) {
      // The latest text is pushed before CommitRename, so the commit uses what the field shows.
      push_text(core);
      core.run(cmd::CommitRename{});
      return true;
    }
    if (e.key == Key::Escape) {
      core.run(cmd::CancelRename{});
      return true;
    }
  }
  // A primary press outside the field's bounds commits, the same as Enter, and the press is
  // consumed.
  if (e.is_press(vemo_ui::PointerButton::Primary) && !field_->bounds().contains(e.position)) {
    push_text(core);
    core.run(cmd::CommitRename{});
    return true;
  }
  // Everything else belongs to the field, so typing never reaches the window's shortcuts.
  if (!field_->has_focus()) field_->set_focus(true);
  field_->handle_event(e, ctx);
  push_text(core);
  return true;
}

void RenameField::draw(const Explorer& core, vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  if (!core.state().rename.index || !slot_ || !*slot_) return;
  field_->place(**slot_);
  field_->draw(p, ctx);
}

}  // namespace fe
