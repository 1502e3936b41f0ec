#!/usr/bin/env python3
"""How long requests wait while the shown folder is re-listed, as a whole process.

Each session starts `file-explorer --automation FOLDER` (a private HOME, outside any workspace) on a
generated folder of N entries and, once the folder is shown, sends {"op":"status"} requests (one
frame and a short answer each) back to back, 10 ms apart, for longer than the periodic re-listing
interval of that folder (30 s from 20,000 entries on) and a listing of it, so that one re-listing falls inside the
window. The figure is the largest delay: the slowest answer minus the median answer (a frame).
The CPU seconds the process spent in the window show that the re-listing ran.

  unchanged  nothing changes on disk: the re-listing finds the same entries
  changed    one file is added when the window opens: the re-listing replaces the list

With --baseline BIN a second build is measured in the same run, the two alternating, and the ratio
baseline / candidate of the largest delay is printed.

  bench/relist_latency.py --program build/bin/file-explorer --baseline /tmp/base/file-explorer \\
      --entries 100000 --entries 300000
"""

import argparse
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from interaction_latency import Explorer, make_folder, ms, settle  # noqa: E402


def measure_window(program: str, folder: Path, seconds: float, change: bool, home: Path) -> dict:
    added = folder / "added during the window.txt"
    if added.exists():
        added.unlink()
    x = Explorer(program, folder, "1280x800", home)
    try:
        settle(x)
        x.ask({"op": "status"})
        cpu_before = x.cpu_seconds()
        if change:
            added.write_bytes(b"new")
        times = []
        end = time.perf_counter() + seconds
        while time.perf_counter() < end:
            _, t = x.ask({"op": "status"})
            times.append(t)
            time.sleep(0.01)
        cpu = x.cpu_seconds() - cpu_before
        snap, _ = x.ask({"op": "snapshot"})
        count = (snap.get("snapshot") or {}).get("entry_count")
    finally:
        x.close()
        if added.exists():
            added.unlink()
    median = statistics.median(times)
    return {"median": median, "max": max(times), "delay": max(times) - median, "cpu": cpu, "count": count,
            "requests": len(times)}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the file-explorer to measure")
    parser.add_argument("--baseline", help="a second file-explorer to compare with, in the same run")
    parser.add_argument("--work", help="folder for the generated folders (default: a temporary one)")
    parser.add_argument("--entries", type=int, action="append", help="folder sizes (default 100000 and 300000)")
    parser.add_argument("--seconds", type=float, default=45,
                        help="window per session: the interval and a listing of the folder")
    parser.add_argument("--mode", action="append", choices=["unchanged", "changed"],
                        help="what the re-listing finds (default both)")
    args = parser.parse_args()

    programs = [("candidate", args.program)] + ([("baseline", args.baseline)] if args.baseline else [])
    with tempfile.TemporaryDirectory(prefix="fe-relist-") as tmp:
        work = Path(args.work) if args.work else Path(tmp)
        work.mkdir(parents=True, exist_ok=True)
        home = Path(tmp) / "home"
        home.mkdir(exist_ok=True)
        for entries in args.entries or [100000, 300000]:
            folder = make_folder(work, entries)
            for mode in args.mode or ["unchanged", "changed"]:
                print(f"requests during a re-listing, {entries} entries, {mode}, {args.seconds:.0f} s window:")
                delays = {}
                for name, program in programs:
                    r = measure_window(program, folder, args.seconds, mode == "changed", home)
                    delays[name] = r["delay"]
                    print(f"  {name:9s} median {ms(r['median'])}   slowest {ms(r['max'])}   largest delay "
                          f"{ms(r['delay'])}   cpu {r['cpu']:.2f} s   ({r['requests']} requests, "
                          f"{r['count']} entries at the end)")
                if "baseline" in delays and delays["candidate"] > 0:
                    print(f"  largest delay: baseline / candidate = {delays['baseline'] / delays['candidate']:.1f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
