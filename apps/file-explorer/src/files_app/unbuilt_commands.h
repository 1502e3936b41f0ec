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
  // Whether `Handler` takes none of the kinds.
  template <class Handler>
  static constexpr bool none_taken_by = (!std::is_invocable_v<Handler, const Kinds&> && ...);
};

using UnbuiltKinds = KindList<cmd::SendNearby, cmd::NearbyChooseDevice, cmd::NearbyChooseDestination, cmd::NearbyAccept,
                              cmd::NearbyRetry, cmd::NearbyCancel, cmd::ShowSharing, cmd::ShowHistory,
                              cmd::CreateShareLink, cmd::ChangeShare, cmd::HistoryChange, cmd::MergeReview>;

struct UnbuiltCommands {
  template <class Kind>
  requires UnbuiltKinds::contains<Kind>
  bool operator()(const Kind&) const { return false; }
};

}  // namespace fe
