#!/usr/bin/env bash
# The listing as a whole process: `file-explorer --automation DIR` answering one snapshot and quitting,
# against a C program that runs readdir + fstatat over the same folder, in interleaved rounds. Each
# side's start-up is subtracted: the same run on an empty folder. DIR holds 100,000 empty files and
# lies outside any workspace (VEMO_WORKSPACE_ROOTS is set empty).
#
#   bench/listing_process.sh [BUILD_DIR] [ROUNDS]      (defaults: build, 11)
#
# Needs BUILD_DIR/bin/file-explorer (cmake --build build --target file-explorer) and a C compiler.
# Prints the median wall and CPU (user + system) time of each run, the listing cost of each side
# (folder minus empty) and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
rounds=${2:-11}
explorer="$build/bin/file-explorer"
[ -x "$explorer" ] || { echo "listing_process: $explorer is missing; build the file-explorer target" >&2; exit 2; }

work=$(mktemp -d /tmp/fe-listing-process-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config" "$work/home/.local/state" "$work/home/.local/share" "$work/home/.cache" \
  "$work/big" "$work/empty"

# The baseline: what listing costs at the system-call floor, as a process of its own.
cat >"$work/c_list.c" <<'EOF'
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
int main(int argc, char** argv) {
  DIR* d = opendir(argv[1]);
  if (!d) return 1;
  unsigned long long total = 0, count = 0;
  struct dirent* e;
  while ((e = readdir(d)) != NULL) {
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) total += (unsigned long long)st.st_size;
    ++count;
  }
  closedir(d);
  printf("%llu %llu\n", count, total);
  return 0;
}
EOF
cc -O2 -o "$work/c_list" "$work/c_list.c"

# 100,000 empty files with 20-character names spread like real ones.
letters=abcdefghijklmnopqrstuvwxyz
(cd "$work/big" && for ((i = 0; i < 100000; i++)); do
  printf '%s%015x.txt\n' "${letters:i%26:1}" $((i * 2654435761))
done | xargs touch)
files=$(find "$work/big" -maxdepth 1 -type f | wc -l)

snapshot_quit() {
  printf '%s\n' '{"op":"snapshot"}' '{"op":"quit"}' |
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
      XDG_STATE_HOME="$work/home/.local/state" XDG_DATA_HOME="$work/home/.local/share" \
      XDG_CACHE_HOME="$work/home/.cache" LANG=C.UTF-8 VEMO_WORKSPACE_ROOTS= "$explorer" --automation "$1"
}

# Sanity: the explorer lists the whole folder.
count=$(snapshot_quit "$work/big" 2>/dev/null | sed -n '1s/.*"entry_count":\([0-9]*\).*/\1/p')
if [ "$count" != "$files" ]; then
  echo "listing_process: the snapshot counted ${count:-nothing}, the folder holds $files files" >&2
  exit 1
fi

# One run of a command: "wall cpu" in seconds (bash's time: real, user + system).
measure() {
  local out
  out=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1)
  awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }' <<<"$out"
}

declare -A samples
for ((r = 0; r < rounds; r++)); do
  runs=(explorer-big explorer-empty c-big c-empty)
  # Interleaved, with the order turned around every other round.
  if ((r % 2)); then runs=(c-empty c-big explorer-empty explorer-big); fi
  for run in "${runs[@]}"; do
    case $run in
      explorer-big) result=$(measure snapshot_quit "$work/big") ;;
      explorer-empty) result=$(measure snapshot_quit "$work/empty") ;;
      c-big) result=$(measure "$work/c_list" "$work/big") ;;
      c-empty) result=$(measure "$work/c_list" "$work/empty") ;;
    esac
    samples[$run]+="$result"$'\n'
  done
done

median() { # column
  sort -n -k"$1" | awk -v c="$1" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

printf 'listing_process: %d files, %d interleaved rounds, medians in ms\n' "$files" "$rounds"
declare -A wall cpu
for run in explorer-big explorer-empty c-big c-empty; do
  wall[$run]=$(printf '%s' "${samples[$run]}" | median 1)
  cpu[$run]=$(printf '%s' "${samples[$run]}" | median 2)
  awk -v n="$run" -v w="${wall[$run]}" -v c="${cpu[$run]}" 'BEGIN { printf "  %-15s wall %8.1f  cpu %8.1f\n", n, w * 1000, c * 1000 }'
done
awk -v ew="${wall[explorer-big]}" -v ee="${wall[explorer-empty]}" -v cw="${wall[c-big]}" -v ce="${wall[c-empty]}" \
  -v ec="${cpu[explorer-big]}" -v eec="${cpu[explorer-empty]}" -v cc="${cpu[c-big]}" -v cec="${cpu[c-empty]}" 'BEGIN {
  printf "  listing (folder minus empty): explorer wall %.1f cpu %.1f; C loop wall %.1f cpu %.1f\n",
    (ew - ee) * 1000, (ec - eec) * 1000, (cw - ce) * 1000, (cc - cec) * 1000
  printf "  ratio: wall %.2fx, cpu %.2fx\n", (ew - ee) / (cw - ce), (ec - eec) / (cc - cec)
}'
