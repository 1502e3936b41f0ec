#!/usr/bin/env python3
"""Opening a large folder, as a whole process: given on the command line against being the start
folder.

Each run starts `file-explorer --automation`, asks for one snapshot and quits; the wall time from
start to exit and the peak resident memory (wait4) are taken. "argument" passes the folder on the
command line (HOME is an empty folder); "start" passes nothing and makes the folder HOME, so it is
the start folder. Both list the same folder once if nothing is listed twice; the ratio argument /
start shows what a second listing costs. Rounds alternate between the ways and the programs.

  bench/open_folder.py --program build/bin/file-explorer --baseline /tmp/base/file-explorer \\
      --entries 300000 --rounds 3
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from interaction_latency import make_folder  # noqa: E402


def open_once(program: str, folder: Path, way: str, private: Path) -> tuple[float, float, int]:
    """Seconds to the snapshot's answer, seconds to exit, peak RSS in KiB."""
    home = private / "home"
    home.mkdir(parents=True, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LANGUAGE")}
    env.update({
        "HOME": str(folder if way == "start" else home),
        "XDG_CONFIG_HOME": str(private / "config"),
        "XDG_STATE_HOME": str(private / "state"),
        "XDG_DATA_HOME": str(private / "share"),
        "XDG_CACHE_HOME": str(private / "cache"),
        "VEMO_WORKSPACE_ROOTS": "",
        "LANG": "en_US.UTF-8",
    })
    argv = [program, "--automation"] + ([str(folder)] if way == "argument" else [])
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    proc.stdin.write(b'{"op":"snapshot"}\n')
    proc.stdin.flush()
    answer = json.loads(proc.stdout.readline())
    shown = time.perf_counter() - start
    proc.stdin.write(b'{"op":"quit"}\n')
    proc.stdin.close()
    proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    ended = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    snap = answer.get("snapshot") or {}
    if snap.get("directory") != str(folder):
        raise RuntimeError(f"{way}: the snapshot shows {snap.get('directory')}, not {folder}")
    return shown, ended, usage.ru_maxrss


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the file-explorer to measure")
    parser.add_argument("--baseline", help="a second file-explorer to compare with, in the same run")
    parser.add_argument("--work", help="folder for the generated folders (default: a temporary one)")
    parser.add_argument("--entries", type=int, default=300000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    programs = [("candidate", args.program)] + ([("baseline", args.baseline)] if args.baseline else [])
    with tempfile.TemporaryDirectory(prefix="fe-open-") as tmp:
        work = Path(args.work) if args.work else Path(tmp)
        work.mkdir(parents=True, exist_ok=True)
        folder = make_folder(work, args.entries)
        samples = {(name, way): [] for name, _ in programs for way in ("argument", "start")}
        for r in range(args.rounds):
            for name, program in programs:
                for way in (("argument", "start") if r % 2 == 0 else ("start", "argument")):
                    samples[(name, way)].append(open_once(program, folder, way, Path(tmp) / f"{name}-{way}-{r}"))
        print(f"opening {args.entries} entries, {args.rounds} rounds, medians:")
        for name, _ in programs:
            row = {}
            for way in ("argument", "start"):
                s = samples[(name, way)]
                row[way] = (statistics.median(v[0] for v in s), statistics.median(v[1] for v in s),
                            statistics.median(v[2] for v in s))
                print(f"  {name:9s} {way:8s} shown {row[way][0] * 1000:8.1f} ms   exit {row[way][1] * 1000:8.1f} ms"
                      f"   peak RSS {row[way][2] / 1024:7.1f} MiB")
            print(f"  {name:9s} argument / start: time {row['argument'][0] / row['start'][0]:.2f}x, "
                  f"peak memory {row['argument'][2] / row['start'][2]:.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
