#pragma once
// The command kinds whose subject is not part of this build yet, in one visible place: each of
// them answers not applied, so the action path reports "file operation could not be applied".
// The operations, menus, archive, collaborative and remote work empties this list kind by kind,
// moving each into the handler of the module that owns it.

#include <type_traits>

#include "command/command.h"

namespace fe {

template <class... Kinds>
struct KindList {
  template <class T>
  static constexpr bool contains = (std::is_same_v<T, Kinds> || ...);
};

using UnbuiltKinds =
    KindList<cmd::OpenMenu, cmd::ShowShortcuts, cmd::OpenTerminal, cmd::MoveToTrash, cmd::UndoTrash, cmd::Paste,
             cmd::Extract, cmd::CompressSelection, cmd::SendNearby, cmd::NearbyChooseDevice,
             cmd::NearbyChooseDestination, cmd::NearbyAccept, cmd::NearbyRetry, cmd::NearbyCancel, cmd::OpenContextMenu,
             cmd::NewFileFromTemplate, cmd::Restore, cmd::ConfirmPermanentDelete, cmd::Purge, cmd::EmptyTrash,
             cmd::KeepOffline, cmd::AutomaticStorage, cmd::FreeLocalSpace, cmd::EvictDestructive, cmd::RetryTransfer,
             cmd::ShowProperties, cmd::ShowAvailability, cmd::ShowSharing, cmd::ShowHistory, cmd::CreateShareLink,
             cmd::ChangeShare, cmd::HistoryChange, cmd::MergeReview, cmd::CloseSheet>;

struct UnbuiltCommands {
  template <class Kind>
  requires UnbuiltKinds::contains<Kind>
  bool operator()(const Kind&) const { return false; }
};

}  // namespace fe
