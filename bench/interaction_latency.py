#!/usr/bin/env python3
"""Whole-process measurements of the explorer through its automation mode.

Each measurement starts `file-explorer --automation --window-size WxH FOLDER` with a private HOME and
XDG folders on a generated folder, and measures from the outside:

  latency   a selection move: the time from writing {"op":"key","key":"Down"} (or Up) to reading its
            answer, which the program sends after the key's frame is drawn; median and 90th percentile
  idle      CPU time (user + system, from /proc/PID/stat) the program spends per minute while
            nobody talks to it: the periodic re-listing of an unchanged folder
  a11y      the time to answer {"op":"a11y"}: one frame, then the accessibility tree as JSON
  remote    selection moves while a remote file operation waits on the network (a loopback server
            that accepts no connection), against the same moves before it started: the UI thread
            must not wait on the network, so the ratio stays near 1

With --baseline BIN the same measurements run against a second build in the same run, alternating
between the two programs, and the ratio baseline / candidate is printed for every figure.

  bench/interaction_latency.py --program build/bin/file-explorer \\
      --baseline /tmp/base/build/bin/file-explorer latency --size 1280x800 --size 3840x2160
  bench/interaction_latency.py --program build/bin/file-explorer idle --entries 100 --seconds 30
  bench/interaction_latency.py --program build/bin/file-explorer a11y --entries 100000
  bench/interaction_latency.py --program build/bin/file-explorer remote
"""

import argparse
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def make_folder(root: Path, entries: int) -> Path:
    """A folder of `entries` items: every tenth a folder, the others small files."""
    folder = root / f"folder-{entries}"
    if folder.exists():
        return folder
    folder.mkdir(parents=True)
    for i in range(entries):
        name = f"item {i:06d}"
        if i % 10 == 0:
            (folder / name).mkdir()
        else:
            with open(folder / (name + ".txt"), "wb") as f:
                f.write(b"x" * (i % 4096))
    return folder


class Explorer:
    """One automation session: requests in, one answer line out per request."""

    def __init__(self, program: str, folder: Path, size: str, home: Path):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LANGUAGE")}
        env.update({
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_STATE_HOME": str(home / ".local/state"),
            "XDG_DATA_HOME": str(home / ".local/share"),
            "XDG_CACHE_HOME": str(home / ".cache"),
            "VEMO_WORKSPACE_ROOTS": "",
            "LANG": "en_US.UTF-8",
        })
        self.proc = subprocess.Popen(
            [program, "--automation", "--window-size", size, str(folder)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, bufsize=1 << 20)

    def ask(self, request: dict) -> tuple[dict, float]:
        line = (json.dumps(request) + "\n").encode()
        start = time.perf_counter()
        self.proc.stdin.write(line)
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        elapsed = time.perf_counter() - start
        if not answer:
            raise RuntimeError("the program ended without answering " + json.dumps(request))
        return json.loads(answer), elapsed

    def cpu_seconds(self) -> float:
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # utime and stime are fields 14 and 15; the split starts at field 3.
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

    def close(self):
        try:
            self.ask({"op": "quit"})
        except (RuntimeError, BrokenPipeError):
            pass
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def settle(x: Explorer):
    """Waits until the first listing is shown."""
    for _ in range(200):
        snap, _ = x.ask({"op": "snapshot"})
        s = snap.get("snapshot") or {}
        if not s.get("is_loading", False):
            return
        time.sleep(0.05)


def measure_latency(program: str, folder: Path, size: str, presses: int, home: Path) -> list[float]:
    x = Explorer(program, folder, size, home)
    try:
        settle(x)
        x.ask({"op": "key", "key": "Down"})  # a cursor, and every text of the first rows shaped
        times = []
        for i in range(presses):
            # Down and Up in turns: the cursor walks between two rows and never hits an end.
            _, t = x.ask({"op": "key", "key": "Down" if i % 2 == 0 else "Up"})
            times.append(t)
        return times
    finally:
        x.close()


def measure_idle(program: str, folder: Path, seconds: float, home: Path) -> float:
    x = Explorer(program, folder, "1280x800", home)
    try:
        settle(x)
        time.sleep(1.0)  # past the start-up work
        before = x.cpu_seconds()
        time.sleep(seconds)
        after = x.cpu_seconds()
        return (after - before) * 60.0 / seconds
    finally:
        x.close()


def measure_a11y(program: str, folder: Path, rounds: int, home: Path) -> tuple[list[float], list[float]]:
    x = Explorer(program, folder, "1280x800", home)
    try:
        settle(x)
        frames, trees = [], []
        for _ in range(rounds):
            _, t_frame = x.ask({"op": "status"})  # one frame and a short answer
            answer, t_tree = x.ask({"op": "a11y"})
            if not answer.get("ok"):
                raise RuntimeError("a11y failed: " + json.dumps(answer))
            frames.append(t_frame)
            trees.append(t_tree)
        return frames, trees
    finally:
        x.close()


def write_stalled_account(home: Path, port: int):
    """A WebDAV account whose server accepts no connection, with its credential in the vault."""
    store = home / ".config" / "vemo-accounts"
    (store / "secrets").mkdir(parents=True, exist_ok=True)
    os.chmod(store / "secrets", 0o700)
    account = {"id": "stalled", "kind": "webdav", "label": "Stalled", "user_name": "alice",
               "options": {"server_url": f"https://127.0.0.1:{port}/dav/"}}
    (store / "accounts.json").write_text(json.dumps({"version": 1, "accounts": [account]}))
    secret = store / "secrets" / "stalled"
    secret.write_text("s3cret\n")
    os.chmod(secret, 0o600)


def measure_remote(program: str, folder: Path, presses: int, home: Path) -> tuple[list[float], list[float]]:
    # Connections complete in the kernel's backlog, but nothing ever answers the TLS handshake: the
    # operation waits on the network until the client's timeout.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    write_stalled_account(home, listener.getsockname()[1])
    x = Explorer(program, folder, "1280x800", home)
    try:
        settle(x)
        x.ask({"op": "key", "key": "Down"})

        def moves() -> list[float]:
            return [x.ask({"op": "key", "key": "Down" if i % 2 == 0 else "Up"})[1] for i in range(presses)]

        before = moves()
        started, _ = x.ask({"op": "invoke", "kind": 1, "action": "files.remote-dav",
                            "payload": ["browse", "stalled"], "request": "2" * 32})
        if started.get("outcome") != "pending":
            raise RuntimeError("the remote operation did not wait: " + json.dumps(started))
        during = moves()
        return before, during
    finally:
        x.close()
        listener.close()


def ms(v: float) -> str:
    return f"{v * 1000:8.2f} ms"


def percentile(values: list[float], p: float) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p * (len(ordered) - 1))))]


def programs(args) -> list[tuple[str, str]]:
    out = [("candidate", args.program)]
    if args.baseline:
        out.append(("baseline", args.baseline))
    return out


def ratio_line(label: str, results: dict[str, float]):
    if "baseline" in results and results.get("candidate", 0) > 0:
        print(f"  {label}: baseline / candidate = {results['baseline'] / results['candidate']:.2f}x")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the file-explorer to measure")
    parser.add_argument("--baseline", help="a second file-explorer to compare with, in the same run")
    parser.add_argument("--work", help="folder for the generated folders (default: a temporary one)")
    sub = parser.add_subparsers(dest="what", required=True)
    lat = sub.add_parser("latency", help="selection move: key press to answer")
    lat.add_argument("--size", action="append", help="window size WxH (repeatable; default 1280x800 and 3840x2160)")
    lat.add_argument("--entries", type=int, default=100)
    lat.add_argument("--presses", type=int, default=200)
    lat.add_argument("--rounds", type=int, default=3, help="sessions per program and size, alternating")
    idle = sub.add_parser("idle", help="CPU per minute of an idle session")
    idle.add_argument("--entries", type=int, action="append", help="folder sizes (default 100 and 100000)")
    idle.add_argument("--seconds", type=float, default=30)
    a11y = sub.add_parser("a11y", help="accessibility tree export")
    a11y.add_argument("--entries", type=int, default=100000)
    a11y.add_argument("--rounds", type=int, default=5)
    remote = sub.add_parser("remote", help="selection moves while a remote operation waits on the network")
    remote.add_argument("--entries", type=int, default=100)
    remote.add_argument("--presses", type=int, default=200)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="fe-bench-") as tmp:
        work = Path(args.work) if args.work else Path(tmp)
        work.mkdir(parents=True, exist_ok=True)
        home = Path(tmp) / "home"
        home.mkdir(exist_ok=True)

        if args.what == "latency":
            folder = make_folder(work, args.entries)
            for size in args.size or ["1280x800", "3840x2160"]:
                print(f"selection move, {args.entries} entries, window {size}:")
                samples: dict[str, list[float]] = {name: [] for name, _ in programs(args)}
                for _ in range(args.rounds):
                    for name, program in programs(args):
                        samples[name] += measure_latency(program, folder, size, args.presses, home)
                medians = {}
                for name, values in samples.items():
                    medians[name] = statistics.median(values)
                    print(f"  {name:9s} median {ms(medians[name])}   p90 {ms(percentile(values, 0.9))}"
                          f"   ({len(values)} presses)")
                ratio_line("median", medians)
        elif args.what == "idle":
            for entries in args.entries or [100, 100000]:
                folder = make_folder(work, entries)
                print(f"idle CPU per minute, {entries} entries, measured over {args.seconds:.0f} s:")
                results = {}
                for name, program in programs(args):
                    results[name] = measure_idle(program, folder, args.seconds, home)
                    print(f"  {name:9s} {results[name]:8.3f} s CPU per minute")
                ratio_line("CPU", results)
        elif args.what == "remote":
            folder = make_folder(work, args.entries)
            print(f"selection move, {args.entries} entries, before and while a remote operation waits:")
            for name, program in programs(args):
                before, during = measure_remote(program, folder, args.presses, home)
                b, d = statistics.median(before), statistics.median(during)
                print(f"  {name:9s} before median {ms(b)}   during median {ms(d)}   during / before = {d / b:.2f}x")
        else:
            folder = make_folder(work, args.entries)
            print(f"accessibility tree, {args.entries} entries:")
            results = {}
            for name, program in programs(args):
                frames, trees = measure_a11y(program, folder, args.rounds, home)
                results[name] = statistics.median(trees)
                print(f"  {name:9s} a11y answer median {ms(results[name])}   (a frame alone: "
                      f"{ms(statistics.median(frames))})")
            ratio_line("a11y answer", results)
    return 0


if __name__ == "__main__":
    sys.exit(main())
