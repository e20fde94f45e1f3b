"""The spare-key rows: the X11 sender typing characters that no key types (so batch after batch
of spare keycodes, each changed only once the target has taken the keys typed with it) into four
kinds of target, several runs each.

Each run gets an Xvfb of its own with the target holding the focus, and types the corpus, one
message a line, then a line of distinct CJK characters, through the end-to-end tests' driver
parleon_send_keys. The rate is the CJK line's length over the time from the arrival of the line
before it to its own; a run is exact when every line arrived byte for byte.
"""

from __future__ import annotations

import contextlib
import dataclasses
import statistics
import subprocess
import time
from pathlib import Path
from typing import Callable, ContextManager

import wine_bench
from corpus import exact_lines
from wine_session import Wine
from x11_session import Session

RUNS = 5
WINE_RUNS = 3  # wine takes its keys about 30 times slower
CJK_LENGTH = 2000  # 53 batches of Xvfb's 19 spare keycodes, two characters each
QUIET_S = 0.5  # a target that got nothing new for this long once the driver ended has all
GOAL_XTERM = 2800.0
BARE_WAIT_MS = 5  # a batch: the shortest wait with which the bare loop was exact into xterm


@dataclasses.dataclass
class SpareRun:
    exact: bool
    chars_per_s: float


def cjk_line() -> str:
    return "".join(chr(0x4E00 + i) for i in range(CJK_LENGTH))


def message_files(folder: Path, lines: list[str]) -> list[str]:
    paths = []
    for index, line in enumerate(lines):
        path = folder / f"spare-{index:02}.txt"
        path.write_text(line + "{ENTER}", encoding="utf-8")
        paths.append(str(path))
    return paths


def settled(read: Callable[[], list]) -> list:
    """What read() gives once it gave the same length for QUIET_S."""
    seen = read()
    while True:
        time.sleep(QUIET_S)
        later = read()
        if len(later) == len(seen):
            return later
        seen = later


def x11_run(build: Path, folder: Path, lines: list[str],
            open_target: Callable[[Session], object]) -> SpareRun:
    with Session() as session:
        open_target(session)
        session.spawn([str(build / "tests" / "e2e" / "parleon_send_keys"),
                       *message_files(folder, lines)]).wait(timeout=600)
        typed = settled(session.lines_with_times)
    rate = CJK_LENGTH * 1000.0 / (typed[-1][0] - typed[-2][0]) if len(typed) > 1 else 0.0
    return SpareRun(exact_lines(lines, [line for _, line in typed]) == len(lines) == len(typed),
                    rate)


def bare_run(build: Path, folder: Path) -> SpareRun:
    """The comparator: the bare loop into xterm, the CJK line between two Returns."""
    line = cjk_line()
    path = folder / "bare.txt"
    path.write_text(line, encoding="utf-8")
    with Session() as session:
        session.open_terminal()
        session.run([str(build / "bench" / "parleon_bench_bare_spare_loop"), str(BARE_WAIT_MS),
                     str(path)])
        typed = settled(session.lines_with_times)
    rate = CJK_LENGTH * 1000.0 / (typed[1][0] - typed[0][0]) if len(typed) == 2 else 0.0
    return SpareRun(len(typed) == 2 and typed[1][1].decode("utf-8", "replace") == line, rate)


def wine_run(build: Path, folder: Path, lines: list[str]) -> SpareRun:
    """The logging target notes no times: the arrival of each line is watched for."""
    with Session() as session, Wine(session) as wine:
        target = wine_bench.open_log_target(build, wine)
        driver = session.spawn([str(build / "tests" / "e2e" / "parleon_send_keys"),
                                *message_files(folder, lines)])
        arrivals: dict[int, float] = {}  # by the count of lines then
        deadline = time.monotonic() + 600
        while len(arrivals) < 2 and time.monotonic() < deadline:
            count = target.text().count(b"\n")
            if count >= len(lines) - 1:
                arrivals.setdefault(count, time.monotonic())
            if driver.poll() is not None and deadline - time.monotonic() > QUIET_S * 4:
                deadline = time.monotonic() + QUIET_S * 4  # what is still on its way
            time.sleep(0.0005)
        driver.wait(timeout=600)
        typed = settled(target.lines)
    rate = (CJK_LENGTH / (arrivals[len(lines)] - arrivals[len(lines) - 1])
            if len(arrivals) == 2 else 0.0)
    return SpareRun(exact_lines(lines, typed) == len(lines) == len(typed), rate)


def median_rate(runs: list[SpareRun]) -> float:
    return statistics.median(run.chars_per_s for run in runs)


def rates_text(runs: list[SpareRun]) -> str:
    rates = sorted(run.chars_per_s for run in runs)
    exact = sum(run.exact for run in runs)
    return (f"{rates[0]:.0f} / {statistics.median(rates):.0f} / {rates[-1]:.0f}, "
            f"{exact}/{len(runs)} runs exact")


def bench_spare(build: Path, folder: Path, corpus: list[str], row: type,
                busy: Callable[[], ContextManager[None]]) -> list:
    lines = [*corpus, cjk_line()]
    qt_recorder = str(build / "tests" / "e2e" / "parleon_qt_line_recorder")
    targets: dict[str, Callable[[], SpareRun]] = {
        "xterm": lambda: x11_run(build, folder, lines, Session.open_terminal),
        "xterm, all cores busy": lambda: x11_run(build, folder, lines, Session.open_terminal),
        "a GTK 3 entry": lambda: x11_run(build, folder, lines, Session.open_gtk_entry),
        "a Qt 6 line edit": lambda: x11_run(
            build, folder, lines, lambda session: session.open_qt_window(qt_recorder)),
        "the wine target": lambda: wine_run(build, folder, lines),
    }
    rows = []
    for target, run in targets.items():
        on_xterm = target.startswith("xterm")
        load = busy() if target.endswith("busy") else contextlib.nullcontext()
        runs, bare = [], []
        with load:
            for _ in range(WINE_RUNS if "wine" in target else RUNS):
                runs.append(run())
                if on_xterm:  # alternated, so that a slow spell hits both alike
                    bare.append(bare_run(build, folder))
        met = all(r.exact for r in runs)
        goal = "all exact"
        comparator = ratio = "-"
        if on_xterm:
            met = met and min(r.chars_per_s for r in runs) >= GOAL_XTERM
            goal = f">= {GOAL_XTERM:,.0f}, {goal}"
            comparator = rates_text(bare)
            ratio = f"{median_rate(runs) / median_rate(bare):.2f}x"
        what = (f"spare keys: chars/s of {CJK_LENGTH:,} CJK after the corpus into {target}, "
                "min / median / max" +
                (f", vs a bare loop waiting {BARE_WAIT_MS} ms a batch" if on_xterm else ""))
        rows.append(row(what, rates_text(runs), comparator, ratio, goal, "yes" if met else "NO"))
    return rows
