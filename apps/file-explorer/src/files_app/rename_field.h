#pragma once
// The inline rename field: one text input for the window's whole life, laid over the renamed
// entry's name where the file view leaves room for it. While a rename is in progress it owns the
// keyboard: Enter commits, Escape cancels, a primary press outside commits, everything else is
// typing. It holds only the text being edited; which entry is renamed is the core's.

#include <memory>
#include <optional>
#include <string>

#include "command/widget_ids.h"
#include "files_app/explorer.h"
#include "vemo_ui/widget.h"
#include "views/file_view.h"

namespace vemo_ui {
class TextInput;
}

namespace fe {

class RenameField {
 public:
  static constexpr const char* kId = kRenameInputId;

  RenameField();
  ~RenameField();

  // Shows the name the core asked for, its stem selected.
  void start(const Explorer& core, const std::string& name);
  // Follows the core's rename state and pushes typed text to it as the pending new name.
  void sync(Explorer& core, vemo_ui::SyncContext& ctx);
  // Whether the event belonged to the rename in progress.
  bool route(const vemo_ui::Event& e, Explorer& core, vemo_ui::EventContext& ctx);
  void focus();
  void draw(const Explorer& core, vemo_ui::Painter& p, vemo_ui::DrawContext& ctx);

  // Where the file view wants the field drawn; a new slot for every new view.
  RenameSlot new_slot();
  vemo_ui::Widget& widget();
  const vemo_ui::Widget& widget() const;

 private:
  void push_text(Explorer& core);
  void clear();

  std::unique_ptr<vemo_ui::TextInput> field_;
  RenameSlot slot_;
  std::string pushed_;
  bool active_ = false;
};

}  // namespace fe
