#pragma once
// The fixed identifiers of the explorer's widgets, which the toolkit's focus, the identified
// rectangles and automation address them by.

namespace fe {

inline constexpr char kFileViewId[] = "file_view";
inline constexpr char kPlacesSidebarId[] = "places_sidebar";
inline constexpr char kPathBarId[] = "path_bar";
inline constexpr char kPathInputId[] = "files.path_input";
inline constexpr char kRenameInputId[] = "files.rename_input";

}  // namespace fe
