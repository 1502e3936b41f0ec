#!/usr/bin/env bash
# Makes still images of the explorer for a person to look at: windows 700 and 800 pixels wide, a
# 1280x800 window at text scale 1.5, an inline rename in list and grid mode, each sheet (keyboard
# shortcuts, properties, permanent delete, Empty Trash), each folder state (empty folder, empty
# Trash, load error), each pop-up menu (context menu of a file and of empty space with the
# new-file submenu, the Trash's context menu, the view-options menu wide and compact, the sort
# menu), a grid of wide, tall and square pictures, and the grid's toolbar in German, all on a
# small demo folder made in /tmp for the purpose. The pictures are drawn with netpbm
# (scripts/install-deps.sh installs it).
#
#   scripts/screenshots.sh [OUT_DIR]        (default /tmp/fe-shots)
#
# The program is $FE_EXPLORER when set, else build/bin/file-explorer (built when missing). Each PNG's
# path is printed as it is written.
set -euo pipefail
cd "$(dirname "$0")/.."

out_dir=${1:-/tmp/fe-shots}
explorer=${FE_EXPLORER:-build/bin/file-explorer}
if [ ! -x "$explorer" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFE_BUILD_TESTS=OFF -DFE_BUILD_BENCH=OFF >&2
  cmake --build build -j "$(nproc)" --target file-explorer >&2
  explorer=build/bin/file-explorer
fi
explorer=$(realpath "$explorer")
mkdir -p "$out_dir"
out_dir=$(realpath "$out_dir")

# A home of its own, so that the pictures never show (or change) the real user's folders and settings.
demo=$(mktemp -d /tmp/fe-demo-XXXXXX)
trap 'rm -rf "$demo"' EXIT
home="$demo/home"
mkdir -p "$home"/{Desktop,Documents,Downloads,Music,Pictures,Videos,.config,.local/state,.local/share,.cache}
folder="$home/Documents/Demo project"
mkdir -p "$folder"/{Drafts,Invoices,"Photos from the trip"}
printf 'Meeting notes\n\n- budget\n- timeline\n' >"$folder/Notes from the meeting.md"
printf 'name,amount\nrent,1200\nfood,400\n' >"$folder/Quarterly budget.csv"
printf 'int main() { return 0; }\n' >"$folder/main.cpp"
printf '{"title": "demo"}\n' >"$folder/settings.json"
head -c 250000 /dev/zero >"$folder/Archive backup.tar.gz"
head -c 1800000 /dev/zero >"$folder/Holiday video.mp4"
head -c 64000 /dev/zero >"$folder/Thesis draft final version with a rather long name.pdf"
touch -d '2026-03-02 09:15' "$folder/main.cpp"
touch -d '2025-11-20 17:40' "$folder/Quarterly budget.csv"

# Pictures of three shapes, each of three coloured bands along its long side: a thumbnail that is
# cropped loses the outer bands, one that is stretched shows them too wide.
pictures="$home/Pictures/Trip"
mkdir -p "$pictures"
bands() {  # bands DIRECTION WIDTH HEIGHT: three bands of WIDTH x HEIGHT each, joined left-right or top-bottom
  local dir=$1 w=$2 h=$3
  pnmcat "$dir" <(ppmmake '#E5484D' "$w" "$h") <(ppmmake '#2FA36B' "$w" "$h") <(ppmmake '#3E7BEA' "$w" "$h")
}
bands -lr 200 150 | pnmtopng >"$pictures/Panorama of the bay.png"
bands -tb 150 200 | pnmtopng >"$pictures/Lighthouse portrait.png"
bands -lr 100 300 | pnmtopng >"$pictures/Square harbour.png"

in_demo_home() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LANGUAGE HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_STATE_HOME="$home/.local/state" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    LANG=en_US.UTF-8 "$@"
}

shoot() {
  local name=$1
  shift
  in_demo_home "$explorer" --shot "$out_dir/$name.png" --path "$folder" "$@" >/dev/null
  echo "$out_dir/$name.png"
}

# Drives the automation mode: the last entry renamed in place, in list and then in grid mode.
shoot_rename() {
  in_demo_home "$explorer" --automation --window-size 800x560 "$folder" >/dev/null <<EOF
{"op":"key","key":"End"}
{"op":"key","key":"F2"}
{"op":"shot","path":"$out_dir/rename-list.png"}
{"op":"key","key":"Escape"}
{"op":"invoke","kind":2,"action":"files.folder-command","payload":"grid"}
{"op":"key","key":"F2"}
{"op":"shot","path":"$out_dir/rename-grid.png"}
EOF
  echo "$out_dir/rename-list.png"
  echo "$out_dir/rename-grid.png"
}

# Drives the automation mode: each sheet and each folder state the explorer can show.
shoot_sheets_and_states() {
  local trash="$home/.local/share/Trash/files"
  local empty="$home/Documents/Empty folder"
  mkdir -p "$empty"
  printf 'old\n' >"$folder/Old draft.txt"
  printf 'older\n' >"$folder/Older draft.txt"
  in_demo_home "$explorer" --automation --window-size 800x560 "$folder" >/dev/null <<EOF
{"op":"key","key":"F1"}
{"op":"shot","path":"$out_dir/sheet-shortcuts.png"}
{"op":"key","key":"Escape"}
{"op":"invoke","kind":2,"action":"files.entry-command","payload":["properties","$folder/main.cpp"]}
{"op":"shot","path":"$out_dir/sheet-properties.png"}
{"op":"key","key":"Escape"}
{"op":"invoke","kind":1,"action":"files.entry-command","payload":["trash","$folder/Old draft.txt"]}
{"op":"invoke","kind":1,"action":"files.entry-command","payload":["trash","$folder/Older draft.txt"]}
{"op":"invoke","kind":2,"action":"files.open","payload":"$trash"}
{"op":"key","key":"Home"}
{"op":"key","key":"Delete"}
{"op":"shot","path":"$out_dir/sheet-permanent-delete.png"}
{"op":"key","key":"Escape"}
{"op":"invoke","kind":1,"action":"files.folder-command","payload":"empty-trash"}
{"op":"shot","path":"$out_dir/sheet-empty-trash.png"}
{"op":"key","key":"Enter"}
{"op":"shot","path":"$out_dir/state-empty-trash.png"}
{"op":"invoke","kind":2,"action":"files.open","payload":"$home"}
{"op":"invoke","kind":2,"action":"files.open","payload":"$home/Documents"}
{"op":"invoke","kind":2,"action":"files.open","payload":"$empty"}
{"op":"shot","path":"$out_dir/state-empty-folder.png"}
EOF
  rmdir "$empty"
  # A folder that cannot be read shows the load error with Try Again.
  in_demo_home "$explorer" --automation --window-size 800x560 "$home/Documents/No such folder" >/dev/null <<EOF
{"op":"shot","path":"$out_dir/state-load-error.png"}
EOF
  local name
  for name in sheet-shortcuts sheet-properties sheet-permanent-delete sheet-empty-trash state-empty-trash \
    state-empty-folder state-load-error; do
    echo "$out_dir/$name.png"
  done
}

# Drives the automation mode: each pop-up menu, opened as a user would open it.
shoot_menus() {
  mkdir -p "$home/Templates"
  printf 'Dear ,\n' >"$home/Templates/Letter.txt"
  printf '# Title\n' >"$home/Templates/Markdown note.md"
  printf 'left over\n' >"$home/Documents/Old draft.txt"
  local trash="$home/.local/share/Trash/files"
  in_demo_home XDG_TEMPLATES_DIR="$home/Templates" "$explorer" --automation --window-size 1000x640 "$folder" \
    >/dev/null <<EOF
{"op":"key","key":"Down"}
{"op":"key","key":"Down"}
{"op":"key","key":"Down"}
{"op":"key","key":"Down"}
{"op":"key","key":"Menu"}
{"op":"shot","path":"$out_dir/menu-context-file.png"}
{"op":"key","key":"Escape"}
{"op":"key","key":"Escape"}
{"op":"pointer","event":"press","x":600,"y":560,"button":"secondary"}
{"op":"pointer","event":"release","x":600,"y":560,"button":"secondary"}
{"op":"key","key":"n"}
{"op":"key","key":"n"}
{"op":"key","key":"Right"}
{"op":"shot","path":"$out_dir/menu-context-new-file.png"}
{"op":"key","key":"Escape"}
{"op":"key","key":"Escape"}
{"op":"invoke","kind":1,"action":"vemo.ui.control.invoke","payload":"files.view_menu"}
{"op":"shot","path":"$out_dir/menu-view-options.png"}
{"op":"key","key":"Escape"}
{"op":"invoke","kind":2,"action":"files.folder-command","payload":"grid"}
{"op":"invoke","kind":1,"action":"vemo.ui.control.invoke","payload":"files.sort_menu"}
{"op":"shot","path":"$out_dir/menu-sort.png"}
EOF
  in_demo_home "$explorer" --automation --window-size 1000x640 "$home/Documents" >/dev/null <<EOF
{"op":"invoke","kind":1,"action":"files.entry-command","payload":["trash","$home/Documents/Old draft.txt"]}
{"op":"invoke","kind":2,"action":"files.open","payload":"$trash"}
{"op":"key","key":"Down"}
{"op":"key","key":"Menu"}
{"op":"shot","path":"$out_dir/menu-context-trash.png"}
EOF
  in_demo_home XDG_TEMPLATES_DIR="$home/Templates" "$explorer" --automation --window-size 700x560 "$folder" \
    >/dev/null <<EOF
{"op":"invoke","kind":1,"action":"vemo.ui.control.invoke","payload":"files.view_menu"}
{"op":"key","key":"s"}
{"op":"key","key":"Right"}
{"op":"shot","path":"$out_dir/menu-view-options-compact.png"}
EOF
  local shot
  for shot in menu-context-file menu-context-new-file menu-view-options menu-sort menu-context-trash \
    menu-view-options-compact; do
    echo "$out_dir/$shot.png"
  done
}

# The pictures in the grid, once their thumbnails are ready: each whole and in its own shape.
shoot_picture_grid() {
  in_demo_home "$explorer" --automation --window-size 800x560 "$pictures" >/dev/null <<EOF
{"op":"invoke","kind":2,"action":"files.folder-command","payload":"grid"}
{"op":"wait","ms":1500}
{"op":"shot","path":"$out_dir/grid-pictures.png"}
{"op":"key","key":"Plus","mods":["ctrl"]}
{"op":"key","key":"Plus","mods":["ctrl"]}
{"op":"key","key":"Plus","mods":["ctrl"]}
{"op":"wait","ms":1500}
{"op":"shot","path":"$out_dir/grid-pictures-zoomed.png"}
EOF
  echo "$out_dir/grid-pictures.png"
  echo "$out_dir/grid-pictures-zoomed.png"
}

# The grid's toolbar in German: "Sortieren nach" whole in its button.
shoot_german_grid() {
  in_demo_home env LANG=de_DE.UTF-8 "$explorer" --automation --window-size 1280x800 "$folder" >/dev/null <<EOF
{"op":"invoke","kind":2,"action":"files.folder-command","payload":"grid"}
{"op":"shot","path":"$out_dir/grid-toolbar-de.png"}
EOF
  echo "$out_dir/grid-toolbar-de.png"
}

shoot width-700 --size 700x560
shoot width-800 --size 800x600
shoot text-scale-1.5 --size 1280x800 --text-scale 1.5
shoot_rename
shoot_sheets_and_states
shoot_menus
shoot_picture_grid
shoot_german_grid
