#pragma once
// Commands of the internal drag: arming a candidate on a press and starting the drag once the
// pointer moved far enough. The drop itself is the root's (Explorer::end_drag).

#include "command/command.h"

namespace fe {

struct CommandContext;

struct DragCommands {
  CommandContext& ctx;

  bool operator()(const cmd::ArmDrag& c) const;
  bool operator()(const cmd::StartDrag&) const;
  bool operator()(const cmd::DisarmDrag&) const;
};

}  // namespace fe
