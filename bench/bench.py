#!/usr/bin/env python3
"""Runs every benchmark against one release build and prints one table of figures.

usage: bench.py BUILD_FOLDER [STAGE...]
       (stages: scale startup idle typing spare targets wayland portal timing long
       wine; all by default)

Everything runs under a display server of its own (Xvfb, or a headless sway for the Wayland
stage, a headless kwin and mutter for the portal stage), so the desktop in use is never touched.
The figures are measured, never asserted: a missed goal is shown in the table, not raised.
"""

from __future__ import annotations

import collections
import contextlib
import dataclasses
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from typing import Iterator

import spare_bench
import wine_bench
from corpus import corpus, exact_lines, xdotool_file  # the end-to-end tests' modules
from desktop_session import SYSTEM_PYTHON, DesktopSession
from gnome_session import GnomeSession
from kwin_session import KwinSession
from proc_status import status_kib
from recording_session import HERE, stop_processes, timed_records, wait_until
from sway_session import SwaySession
from x11_session import F12_SEQUENCE, Session

TICKS = 32  # arrivals per timing run: 31 ticks after the first
IDLE_WINDOWS = 6
IDLE_WINDOW_S = 5.0
START_RUNS = 41  # the medians of fewer moved by a tenth between runs on a shared machine
QUIET_S = 4.0  # a receiver that got nothing new for this long has got all it will get
SETTLE_S = 0.5  # the same, once the sender has ended


# ---------------------------------------------------------------------------------------------
# Processes and the terminal


def now_ms() -> float:
    return time.monotonic() * 1000.0


def window_of(session: Session, process: subprocess.Popen) -> str:
    return session.xdotool("search", "--sync", "--onlyvisible", "--pid",
                           str(process.pid)).split()[0]


def received(session: Session) -> list[tuple[float, bytes]]:
    """The terminal's lines so far, with their arrival times."""
    try:
        return session.lines_with_times()
    except json.JSONDecodeError:  # read while the recorder was writing a record
        time.sleep(0.01)
        return session.lines_with_times()


def wait_for(session: Session, count: int, timeout_s: float = 120.0) -> list[tuple[float, bytes]]:
    """The lines once count have come, or once none came for QUIET_S."""
    deadline = time.monotonic() + timeout_s
    seen, last_change = 0, time.monotonic()
    while time.monotonic() < deadline:
        lines = received(session)
        if len(lines) >= count:
            return lines
        if len(lines) != seen:
            seen, last_change = len(lines), time.monotonic()
        elif time.monotonic() - last_change > QUIET_S:
            return lines
        time.sleep(0.01)
    return received(session)


def settle(session: Session) -> list[tuple[float, bytes]]:
    """The lines once none came for SETTLE_S."""
    lines = received(session)
    while True:
        time.sleep(SETTLE_S)
        later = received(session)
        if len(later) == len(lines):
            return lines
        lines = later


class KeymapWatch:
    """Counts the keyboard mapping changes of the display, as another client sees them."""

    def __init__(self, session: Session, build: Path) -> None:
        self.process = session.spawn([str(build / "bench" / "parleon_bench_keymap_watch")],
                                     stdout=subprocess.PIPE, text=True)
        self.spare = int(self.process.stdout.readline().split()[1])
        self.keysyms = {int(word, 16) for word in self.process.stdout.readline().split()[1:]}
        self.changes: list[tuple[float, int]] = []
        os.set_blocking(self.process.stdout.fileno(), False)

    def changes_since(self, start_ms: float) -> int:
        """Changes notified since start_ms: the count of the device notified least often."""
        for line in self.process.stdout:
            _, moment, device = line.split()
            self.changes.append((float(moment), int(device)))
        per_device = collections.Counter(device for moment, device in self.changes
                                         if moment >= start_ms)
        return min(per_device.values(), default=0)

    def is_mapped(self, character: str) -> bool:
        code = ord(character)
        latin1 = 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF
        return (code if latin1 else 0x1000000 | code) in self.keysyms


# ---------------------------------------------------------------------------------------------
# The table


@dataclasses.dataclass
class Row:
    what: str
    parleon: str
    comparator: str = "-"
    ratio: str = "-"
    goal: str = "-"
    met: str = "-"


def verdict(met: bool) -> str:
    return "yes" if met else "NO"


def ratio_text(value: float) -> str:
    return f"{value:.2f}x" if math.isfinite(value) else "-"


def spread_text(values: list[float], digits: int = 0) -> str:
    """min / median / max of the samples."""
    if not values:
        return "-"
    return " / ".join(f"{value:.{digits}f}"
                      for value in (min(values), statistics.median(values), max(values)))


def print_table(rows: list[Row]) -> None:
    header = Row("benchmark", "Parleon", "comparator", "ratio", "goal", "met")
    cells = [dataclasses.astuple(row) for row in [header, *rows]]
    widths = [max(len(cell[i]) for cell in cells) for i in range(len(cells[0]))]
    for index, cell in enumerate(cells):
        print(" | ".join(text.ljust(width) for text, width in zip(cell, widths)).rstrip())
        if index == 0:
            print("-+-".join("-" * width for width in widths))


# ---------------------------------------------------------------------------------------------
# (a) Typing a corpus into a terminal


def is_ascii(text: str) -> bool:
    return all(ord(character) < 0x80 for character in text)


@dataclasses.dataclass
class TypingRun:
    exact_lines: int
    chars_per_s: float
    ascii_chars_per_s: float
    keymap_changes: int


def exact_text(run: TypingRun, lines: list[str]) -> str:
    return f"{100.0 * run.exact_lines / len(lines):.1f} % ({run.exact_lines}/{len(lines)})"


def type_corpus(build: Path, command: list[str], lines: list[str]) -> TypingRun:
    with Session() as session:
        session.open_terminal()
        watch = KeymapWatch(session, build)
        start = now_ms()
        session.spawn(command).wait(timeout=300)
        typed = settle(session)
        changes = watch.changes_since(start)

    texts = [line.decode("utf-8", "replace") for _, line in typed]
    elapsed_s = (typed[-1][0] - start) / 1000.0 if typed else math.inf
    ascii_count = next(i for i, line in enumerate(lines) if not is_ascii(line))
    last_ascii = lines[ascii_count - 1]
    ascii_end = next((t for (t, _), text in zip(typed, texts) if text == last_ascii), math.inf)
    return TypingRun(
        exact_lines=exact_lines(lines, [line for _, line in typed]),
        chars_per_s=sum(len(line) for line in lines) / elapsed_s,
        ascii_chars_per_s=sum(len(line) for line in lines[:ascii_count]) * 1000.0 /
        (ascii_end - start),
        keymap_changes=changes)


def keymap_changes_per_batch(build: Path, message_files: list[Path], lines: list[str]) -> float:
    """The most keymap changes one message made per batch of spare keycodes it needed."""
    worst = 0.0
    with Session() as session:
        session.open_terminal()
        watch = KeymapWatch(session, build)
        for index, (message_file, line) in enumerate(zip(message_files, lines)):
            start = now_ms()
            session.run([str(send_keys(build)), str(message_file)])
            wait_for(session, index + 1, timeout_s=20)
            time.sleep(0.05)  # the last notification reaches the watcher
            changes = watch.changes_since(start)
            watch.changes.clear()
            unmapped = {character for character in line if not watch.is_mapped(character)}
            batches = math.ceil(len(unmapped) / watch.spare) if unmapped else 0
            if changes:
                worst = max(worst, changes / batches if batches else math.inf)
    return worst


def send_keys(build: Path) -> Path:
    """The end-to-end tests' driver: one X11KeySender::Send per file named."""
    return build / "tests" / "e2e" / "parleon_send_keys"


def write_message_files(folder: Path, lines: list[str]) -> list[Path]:
    """One message file per line, for the key sender's driver."""
    message_files = []
    for index, line in enumerate(lines):
        message_files.append(folder / f"message-{index:02}.txt")
        message_files[-1].write_text(line + "{ENTER}", encoding="utf-8")
    return message_files


def bench_typing(build: Path, folder: Path) -> list[Row]:
    lines = corpus()
    message_files = write_message_files(folder, lines)
    corpus_file = xdotool_file(folder, lines)

    parleon = type_corpus(build, [str(send_keys(build)), *map(str, message_files)], lines)
    xdotool_default = type_corpus(build, ["xdotool", "type", "--file", str(corpus_file)], lines)
    xdotool_fast = type_corpus(build, ["xdotool", "type", "--delay", "0", "--file",
                                       str(corpus_file)], lines)
    worst_batch = keymap_changes_per_batch(build, message_files, lines)

    rows = []
    for label, other in (("xdotool type", xdotool_default), ("xdotool --delay 0", xdotool_fast)):
        rows.append(Row(f"typing: lines exact, vs {label}", exact_text(parleon, lines),
                        exact_text(other, lines), "-", "100 %, comparator not",
                        verdict(parleon.exact_lines == len(lines) and
                                other.exact_lines < len(lines))))
    for label, other in (("xdotool type", xdotool_default), ("xdotool --delay 0", xdotool_fast)):
        rows.append(Row(f"typing: chars/s whole corpus, vs {label}",
                        f"{parleon.chars_per_s:.0f}", f"{other.chars_per_s:.0f}",
                        ratio_text(parleon.chars_per_s / other.chars_per_s)))
    ascii_ratio = parleon.ascii_chars_per_s / xdotool_fast.ascii_chars_per_s
    rows.append(Row("typing: chars/s ASCII, vs xdotool --delay 0",
                    f"{parleon.ascii_chars_per_s:.0f}", f"{xdotool_fast.ascii_chars_per_s:.0f}",
                    ratio_text(ascii_ratio), ">= 1x", verdict(ascii_ratio >= 1.0)))
    rows.append(Row("typing: keymap changes, whole corpus, vs xdotool --delay 0",
                    str(parleon.keymap_changes), str(xdotool_fast.keymap_changes),
                    ratio_text(parleon.keymap_changes / max(xdotool_fast.keymap_changes, 1))))
    rows.append(Row("typing: keymap changes per batch of spare keys (worst message)",
                    f"{worst_batch:.1f}", "-", "-", "<= 2 (change + restore)",
                    verdict(worst_batch <= 2.0)))
    return rows


def type_corpus_under_sway(build: Path, command: list[str], lines: list[str],
                           text: bytes = b"", x_client: bool = False) -> TypingRun:
    """The corpus typed into foot under a headless sway, or into xterm under its Xwayland."""
    with SwaySession(str(build / "tests" / "e2e" / "parleon_seat_keyboard")) as session:
        if x_client:
            session.env = session.x_env()  # the target and the command are X clients
            session.open_target(["xterm", "-u8", "-e", *session.recorder_command()])
        else:
            session.open_terminal()
        start = now_ms()
        session.run(command, input=text, timeout=300)
        typed = settle(session)
    elapsed_s = (typed[-1][0] - start) / 1000.0 if typed else math.inf
    return TypingRun(exact_lines(lines, [line for _, line in typed]),
                     sum(len(line) for line in lines) / elapsed_s, math.nan, 0)


WAYLAND_RUNS = 3
CHROMIUM_TITLE = "parleon-chromium-target"


def open_wayland_target(session: SwaySession, target: str) -> None:
    """Starts the target under the session's sway, focused and recording."""
    if target == "foot":
        session.open_terminal()
    elif target == "GTK 4":
        session.open_target([SYSTEM_PYTHON, str(HERE / "gtk4_line_recorder.py"),
                             str(session.lines_file)])
    else:  # Chromium, as its end-to-end test runs it
        session.spawn([sys.executable, str(HERE / "chromium_line_recorder.py"),
                       str(session.lines_file), "--ozone-platform=wayland"])
        wait_until(lambda: any(window.get("name") == CHROMIUM_TITLE
                               for window in session.windows()), 60, "Chromium's window")
        session.swaymsg(f'[title="{CHROMIUM_TITLE}"]', "focus")
        wait_until(session.lines_file.exists, 60, "Chromium's text box")
        time.sleep(1)  # Chromium takes keys a moment after its box has the focus


def type_into_wayland_target(build: Path, target: str, command: list[str], lines: list[str],
                             text: bytes = b"") -> TypingRun:
    """The lines typed into the target under a headless sway of their own: from the command's
    start to the arrival of the last line."""
    with SwaySession(str(build / "tests" / "e2e" / "parleon_seat_keyboard")) as session:
        open_wayland_target(session, target)
        start = now_ms()
        session.run(command, input=text, timeout=300)
        with contextlib.suppress(TimeoutError):
            session.wait_lines(len(lines), timeout_s=60)
        typed = settle(session)
    elapsed_s = (typed[-1][0] - start) / 1000.0 if typed else math.inf
    return TypingRun(exact_lines(lines, [line for _, line in typed]),
                     sum(len(line) for line in lines) / elapsed_s, math.nan, 0)


def runs_spread_text(runs: list[TypingRun], lines: list[str]) -> str:
    """Chars/s as min / median / max of the runs, and the lines exact in the worst run."""
    rates = sorted(run.chars_per_s for run in runs)
    worst = min(run.exact_lines for run in runs)
    return (f"{rates[0]:.0f} / {statistics.median(rates):.0f} / {rates[-1]:.0f} "
            f"({worst}/{len(lines)} exact)")


def bench_wayland(build: Path, folder: Path) -> list[Row]:
    rows = []
    for target in ("foot", "GTK 4", "Chromium"):
        lines = corpus()
        if target == "Chromium":  # it folds characters beyond the Basic Multilingual Plane
            lines = [line for line in lines if all(ord(c) <= 0xFFFF for c in line)]
        files = [str(path) for path in write_message_files(folder, lines)]
        commands = {
            "Parleon": ([str(build / "tests" / "e2e" / "parleon_wayland_send_keys"), *files], b""),
            "the bare client": ([str(build / "bench" / "parleon_bench_wayland_bare_client"),
                                 *files], b""),
            "wtype": (["wtype", "-"], "".join(line + "\n" for line in lines).encode("utf-8")),
        }
        runs: dict[str, list[TypingRun]] = {name: [] for name in commands}
        for _ in range(WAYLAND_RUNS):  # alternated, so that a slow spell hits each alike
            for name, (command, text) in commands.items():
                runs[name].append(type_into_wayland_target(build, target, command, lines, text))
        parleon = runs["Parleon"]
        exact = all(run.exact_lines == len(lines) for run in parleon)
        slowest = min(run.chars_per_s for run in parleon)
        goal, met = ("100 %", verdict(exact))
        if target == "foot":
            goal, met = ">= 10000, 100 %", verdict(exact and slowest >= 10000)
        for name in ("the bare client", "wtype"):
            median = statistics.median(run.chars_per_s for run in parleon)
            other = statistics.median(run.chars_per_s for run in runs[name])
            rows.append(Row(f"wayland: chars/s whole corpus into {target}, min / median / max of "
                            f"{WAYLAND_RUNS}, vs {name}", runs_spread_text(parleon, lines),
                            runs_spread_text(runs[name], lines), ratio_text(median / other), goal,
                            met))
    return rows


# ---------------------------------------------------------------------------------------------
# The remote-desktop portal sender on the full desktops, which offer no virtual keyboard

PORTAL_RUNS = 3
GTK4_RECORDER = HERE / "gtk4_line_recorder.py"


def layout_lines() -> list[str]:
    """The corpus lines a US layout types whole: the ASCII ones."""
    return [line for line in corpus() if is_ascii(line)]


def runs_of(records: list[tuple[float, bytes]], lines: list[str]) -> list[TypingRun]:
    """Each whole run of the lines among the records: its exactness and its characters per second
    from the arrival of its first line to that of its last, so the tick and the portal's start
    are left out."""
    runs = []
    for start in range(0, len(records) - len(lines) + 1, len(lines)):
        run = records[start:start + len(lines)]
        elapsed_s = (run[-1][0] - run[0][0]) / 1000.0
        runs.append(TypingRun(exact_lines(lines, [line for _, line in run]),
                              sum(len(line) for line in lines[1:]) / elapsed_s, math.nan, 0))
    return runs


def records_once(path: Path, count: int, timeout_s: float = 120.0) -> list[tuple[float, bytes]]:
    """The target's records once count have come (fewer, when the time runs out)."""
    def read() -> list[tuple[float, bytes]]:
        try:
            return timed_records(path) if path.exists() else []
        except json.JSONDecodeError:  # read while the recorder was writing a record
            return []
    with contextlib.suppress(TimeoutError):
        wait_until(lambda: len(read()) >= count, timeout_s, f"{count} lines")
    time.sleep(SETTLE_S)
    return read()


def portal_session(desktop: str) -> DesktopSession:
    if desktop == "kwin":
        return KwinSession()
    session = GnomeSession()
    session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"  # its menu is clicked over AT-SPI
    return session


def portal_runs(build: Path, desktop: str, lines: list[str]) -> list[TypingRun]:
    """The program typing the lines as one message, once a second, into a native GTK 4 entry
    through the desktop's portal, until PORTAL_RUNS have arrived."""
    with contextlib.closing(portal_session(desktop)) as session:
        # The program presses Enter after the message itself.
        program = session.install_program(build / "src" / "parleon", ["{ENTER}".join(lines)])
        session.seed_settings(0, delay=0, interval="1")
        session.mark_desktop_notice_shown()
        session.spawn([str(program)], cwd=session.folder)
        wait_until((session.runtime / "parleon-toggle").exists, 20, "the program")
        if isinstance(session, KwinSession):
            wait_until(session.shortcut_registered, 20, "the program's shortcut")
            time.sleep(1)  # its window takes the focus
            session.press_keys("Control_L", "o")  # Load Quick Save
        else:
            session.click("Parleon", "Load Quick Save")
        target = session.folder / "native-lines.jsonl"
        session.spawn([SYSTEM_PYTHON, str(GTK4_RECORDER), str(target)],
                      env={**session.env, "GDK_BACKEND": "wayland"})
        wait_until(target.exists, 20, "the native window")
        session.run([str(program), "--toggle"])
        if isinstance(session, GnomeSession):
            session.approve_remote_desktop()  # asked at the first start
        records = records_once(target, PORTAL_RUNS * len(lines))
        session.run([str(program), "--toggle"])
    return runs_of(records, lines)


def xtest_runs(build: Path, desktop: str, lines: list[str]) -> list[TypingRun]:
    """The X11 sender typing the lines as one message PORTAL_RUNS times into xterm under the
    desktop's Xwayland, through XTest, driven by the end-to-end tests' driver."""
    with contextlib.closing(portal_session(desktop)) as session:
        message = session.folder / "message.txt"
        message.write_text("{ENTER}".join(lines) + "{ENTER}", encoding="utf-8")
        driver = session.install_program(send_keys(build), [])  # where the session's user runs it
        session.spawn(["xterm", "-u8", "-e", *session.recorder_command()])
        wait_until(session.lines_file.exists, 20, "the X11 window")
        if isinstance(session, GnomeSession):
            wait_until(session.x11_window_active, 20, "the X11 window to have the focus")
        session.run([str(driver), *[str(message)] * PORTAL_RUNS], timeout=300)
        records = records_once(session.lines_file, PORTAL_RUNS * len(lines))
    return runs_of(records, lines)


def runs_text(runs: list[TypingRun], lines: list[str]) -> str:
    """chars/s min / median / max, and each run's lines exact."""
    exact = ", ".join(str(run.exact_lines) for run in runs)
    return (f"{spread_text([run.chars_per_s for run in runs])} ({exact} of {len(lines)} exact)"
            if runs else "no run arrived")


def slower_text(runs: list[TypingRun], others: list[TypingRun]) -> str:
    """The ratio of the medians as one over how many times slower, which two digits would not
    show."""
    if not runs or not others:
        return "-"
    ratio = (statistics.median(run.chars_per_s for run in others) /
             statistics.median(run.chars_per_s for run in runs))
    return f"1/{ratio:.0f}"


def bench_portal(build: Path, _: Path) -> list[Row]:
    lines = layout_lines()
    rows = []
    for desktop, name in (("kwin", "KDE (kwin)"), ("mutter", "GNOME (mutter)")):
        try:
            portal = portal_runs(build, desktop, lines)
            xtest = xtest_runs(build, desktop, lines)
        except (OSError, RuntimeError, subprocess.SubprocessError) as error:  # the other runs
            rows.append(Row(f"portal on {name}: failed ({error})", "-"))
            continue
        rows.append(Row(f"portal: chars/s of the ASCII lines into a GTK 4 entry on {name}, "
                        f"min / median / max of {PORTAL_RUNS}, vs XTest into xterm there",
                        runs_text(portal, lines), runs_text(xtest, lines),
                        slower_text(portal, xtest),
                        f"{len(lines)}/{len(lines)} in each run",
                        verdict(len(portal) == PORTAL_RUNS and
                                all(run.exact_lines == len(lines) for run in portal))))
    return rows


# ---------------------------------------------------------------------------------------------
# (g) Typing into a Windows program under wine and into an X terminal under Xwayland


def bench_targets(build: Path, folder: Path) -> list[Row]:
    lines = corpus()
    commands = [[str(send_keys(build)), *map(str, write_message_files(folder, lines))],
                ["xdotool", "type", "--file", str(xdotool_file(folder, lines))]]
    wine = [wine_bench.typing_by(build, command, lines) for command in commands]
    runs = {"the wine target": [TypingRun(exact, rate, math.nan, 0) for exact, rate in wine],
            "xterm under Xwayland": [type_corpus_under_sway(build, command, lines, x_client=True)
                                     for command in commands]}
    rows = []
    for target, (parleon, xdotool) in runs.items():
        rows.append(Row(f"targets: lines exact into {target}, vs xdotool type",
                        exact_text(parleon, lines), exact_text(xdotool, lines), "-", "100 %",
                        verdict(parleon.exact_lines == len(lines))))
        rows.append(Row(f"targets: chars/s whole corpus into {target}, vs xdotool type",
                        f"{parleon.chars_per_s:.0f}", f"{xdotool.chars_per_s:.0f}",
                        ratio_text(parleon.chars_per_s / xdotool.chars_per_s)))
    return rows


# ---------------------------------------------------------------------------------------------
# (b) to (d): the real program


def start_parleon(session: Session, build: Path, messages: list[str], way: int, delay: int,
                  interval: str) -> subprocess.Popen:
    """A copy of the program in a folder of its own beside its quick-save file, with the stored
    send order, random delay and interval; its window shown."""
    program = session.install_program(build / "src" / "parleon", messages)
    session.seed_settings(way, delay, interval)
    process = session.spawn([str(program)])
    window_of(session, process)
    return process


def tick_errors(arrivals: list[float]) -> list[float]:
    """Each arrival's distance from its schedule, in milliseconds: the timer is re-armed once a
    message has been typed, so a tick is due one interval after the one before it."""
    return [abs(b - a - 1000.0) for a, b in zip(arrivals, arrivals[1:])]


@contextlib.contextmanager
def busy_cores() -> Iterator[None]:
    """A busy loop per core, at normal priority."""
    loops = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
             for _ in range(os.cpu_count() or 1)]
    try:
        yield
    finally:
        stop_processes(loops)


def ready_to_send(session: Session, build: Path, messages: list[str]) -> str:
    """The program with the messages loaded, top to bottom every second, and the terminal
    focused, so that F12 starts it; its window."""
    window = window_of(session, start_parleon(session, build, messages, way=0, delay=0,
                                              interval="1"))
    session.load_quick_save(window)
    return window


def send_ticks(build: Path) -> list[float]:
    """Arrival times of TICKS messages sent every second into the terminal."""
    with Session() as session:
        session.open_terminal()
        ready_to_send(session, build, ["tick"])
        session.press_f12()
        lines = wait_for(session, TICKS, timeout_s=TICKS + 30)
        session.press_f12()
    return [t for t, _ in lines]


def bench_timing(build: Path, _: Path) -> list[Row]:
    rows = []
    for label, load in (("idle", contextlib.nullcontext), ("all cores busy", busy_cores)):
        with load():
            arrivals = send_ticks(build)
        if len(arrivals) < 2:
            rows.append(Row(f"timing {label}: no ticks arrived", "-"))
            continue
        errors = sorted(tick_errors(arrivals))
        median = statistics.median(errors)
        p95 = errors[min(len(errors) - 1, math.ceil(0.95 * len(errors)) - 1)]
        worst = errors[-1]
        rows.append(Row(f"timing {label}: tick error median / p95 / max, ms ({len(errors)} ticks)",
                        f"{median:.1f} / {p95:.1f} / {worst:.1f}", "-", "-",
                        "median <= 2, max <= 20", verdict(median <= 2.0 and worst <= 20.0)))
        drift = arrivals[-1] - arrivals[0] - 1000.0 * (len(arrivals) - 1)
        rows.append(Row(f"timing {label}: last tick against n seconds after the first, ms",
                        f"{drift:.1f}"))
    return rows


def cpu_ns(pid: int) -> int:
    """On-CPU time of every thread of the process, in nanoseconds."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        with contextlib.suppress(FileNotFoundError):
            total += int((task / "schedstat").read_text().split()[0])
    return total


def minimal_window(build: Path) -> Path:
    return build / "bench" / "parleon_bench_minimal_window"


def bench_idle(build: Path, _: Path) -> list[Row]:
    with Session() as session:
        parleon = start_parleon(session, build, [], way=1, delay=0, interval="5")
        minimal = session.spawn([str(minimal_window(build))])
        window_of(session, minimal)
        time.sleep(3.0)  # past the start-up work
        # Both run side by side, so that a busy spell of the machine hits both; the spread of
        # the windows' ratios shows how far one such spell moves the figure.
        spent = {parleon.pid: 0, minimal.pid: 0}
        ratios = []
        for _ in range(IDLE_WINDOWS):
            before = {pid: cpu_ns(pid) for pid in spent}
            time.sleep(IDLE_WINDOW_S)
            window = {pid: cpu_ns(pid) - ns for pid, ns in before.items()}
            ratios.append(window[parleon.pid] / window[minimal.pid])
            spent = {pid: spent[pid] + window[pid] for pid in spent}
        memory = {pid: status_kib(pid, "VmRSS") / 1024.0 for pid in spent}

    per_minute = {pid: ns / 1e6 * 60.0 / (IDLE_WINDOWS * IDLE_WINDOW_S)
                  for pid, ns in spent.items()}
    cpu_ratio = spent[parleon.pid] / spent[minimal.pid]
    memory_ratio = memory[parleon.pid] / memory[minimal.pid]
    return [
        Row(f"idle: CPU ms per minute (window shown, F12 poll); ratio (of {IDLE_WINDOWS} "
            f"windows: lowest-highest)", f"{per_minute[parleon.pid]:.1f}",
            f"{per_minute[minimal.pid]:.1f}",
            f"{ratio_text(cpu_ratio)} ({min(ratios):.2f}-{max(ratios):.2f})", "<= 1.1x",
            verdict(cpu_ratio <= 1.1)),
        Row("idle: resident memory, MiB", f"{memory[parleon.pid]:.1f}",
            f"{memory[minimal.pid]:.1f}", ratio_text(memory_ratio), "<= 1.2x",
            verdict(memory_ratio <= 1.2)),
    ]


def start_times(session: Session, build: Path, program: Path, runs: int) -> list[float]:
    timer = str(build / "bench" / "parleon_bench_startup")
    done = session.run([timer, str(runs), str(program)], text=True, timeout=120)
    return [float(line) for line in done.stdout.split()]


def bench_startup(build: Path, _: Path) -> list[Row]:
    with Session() as session:
        program = session.install_program(build / "src" / "parleon", [])
        session.seed_settings(way=1, delay=0, interval="5")
        times: dict[Path, list[float]] = {program: [], minimal_window(build): []}
        for candidate in times:
            start_times(session, build, candidate, 1)  # warms the file cache
        for _ in range(START_RUNS):  # alternated, so that a slow spell hits both alike
            for candidate, measured in times.items():
                measured += start_times(session, build, candidate, 1)
    parleon, minimal = times.values()
    ratio = statistics.median(parleon) / statistics.median(minimal)
    return [Row(f"start-up to window mapped, min / median / max of {START_RUNS}, ms; ratio of "
                "the medians", spread_text(parleon, 1), spread_text(minimal, 1), ratio_text(ratio),
                "<= 1.1x", verdict(ratio <= 1.1))]


# ---------------------------------------------------------------------------------------------
# (e) Scale


def bench_scale(build: Path, _: Path) -> list[Row]:
    with Session() as session:
        done = session.run([str(build / "bench" / "parleon_bench_scale"),
                            "--benchmark_format=json"], text=True, timeout=300)
    results = [entry for entry in json.loads(done.stdout)["benchmarks"]
               if "error_message" not in entry]
    rows = []
    for entry in results:
        if entry["name"].startswith("BM_QuickSaveLoad"):
            load_ms = entry["real_time"]
            rows.append(Row(f"scale: load 100,000 messages into a {entry['label']}, ms",
                            f"{load_ms:.0f}", "-", "-", "< 1000", verdict(load_ms < 1000.0)))
    # Per list kind, the send order whose tick (median of the repetitions) grew most from 10 to
    # 100,000 items.
    ticks: dict[str, dict[str, dict]] = collections.defaultdict(dict)
    for entry in results:
        if entry["name"].startswith("BM_SendTick") and entry.get("aggregate_name") == "median":
            case = re.search(r"order:\d+/items:\d+", entry["run_name"]).group()
            ticks[entry["label"]][case] = entry
    for label, by_size in ticks.items():
        orders = {name.split("/")[0] for name in by_size}
        growth = {order: by_size[f"{order}/items:100000"]["cpu_time"] /
                  by_size[f"{order}/items:10"]["cpu_time"] for order in orders}
        order = max(growth, key=growth.get)
        rows.append(Row(f"scale: send tick, {label}, worst {order.replace(':', ' ')}: "
                        "us at 100,000 vs 10 items",
                        f"{by_size[f'{order}/items:100000']['cpu_time'] / 1000:.1f}",
                        f"{by_size[f'{order}/items:10']['cpu_time'] / 1000:.1f}",
                        ratio_text(growth[order]), "same (<= 1.2x)",
                        verdict(growth[order] <= 1.2)))
    return rows


# ---------------------------------------------------------------------------------------------
# (f) Long messages through the real program: responsiveness, stop, speed

LONG_MESSAGES = {
    "2,000 CJK": "".join(chr(0x4E00 + i) for i in range(2000)),  # none on a US key
    "5,000 ASCII": ("The quick brown fox jumps over the lazy dog, 0123456789! " * 90)[:5000],
}
STALL_PROBE_S = {"2,000 CJK": 12, "5,000 ASCII": 5}  # three messages or more, each
STOP_RUNS = 5
TICK_RATIO_GOALS = {"5,000 ASCII": 0.9}  # the program's tick against the driver, Shift included
F12_TAP_S = 0.15


def ping_probe(build: Path) -> Path:
    return build / "bench" / "parleon_bench_ping_probe"


def typed_chunks(session: Session) -> list[tuple[float, bytes]]:
    """Every read of the terminal's keys, without what F12 itself sent."""
    try:
        chunks = session.chunks_with_times()
    except json.JSONDecodeError:  # read while the recorder was writing a record
        time.sleep(0.01)
        chunks = session.chunks_with_times()
    return [(t, chunk.replace(F12_SEQUENCE, b"")) for t, chunk in chunks]


def typing_speeds(chunks: list[tuple[float, bytes]], length: int) -> list[float]:
    """Characters per second of each whole message: from its first key to its Enter."""
    speeds, start = [], None
    for t, chunk in chunks:
        if not chunk:
            continue
        start = t if start is None else start
        if b"\r" in chunk:
            speeds.append(length * 1000.0 / (t - start))
            start = None
    return speeds


def program_run(build: Path, message: str, probe_s: int,
                sending: bool = True) -> tuple[float, list[float]]:
    """The longest round trip of a ping to the main window while it sends the message every
    second (or, not sending, sits idle), and the typing speed of each message."""
    with Session() as session:
        session.open_terminal(chunks=True)
        window = ready_to_send(session, build, [message])
        probe = session.spawn([str(ping_probe(build)), window, str(probe_s)],
                              stdout=subprocess.PIPE, text=True)
        if sending:
            session.press_f12()
        pings, _ = probe.communicate(timeout=probe_s + 30)
        if sending:
            session.press_f12()
        time.sleep(SETTLE_S)
        chunks = typed_chunks(session)
    round_trips = [float(line.split()[1]) for line in pings.splitlines()]
    return max(round_trips, default=math.inf), typing_speeds(chunks, len(message))


def driver_speeds(build: Path, folder: Path, message: str, count: int) -> list[float]:
    """The typing speed of the message handed to the end-to-end tests' driver every second,
    count times, as the program's tick hands it to the same key sender: the first message into
    a fresh terminal alone came out up to twice as fast as the later ones."""
    message_file = folder / "long-message.txt"
    message_file.write_text(message + "{ENTER}", encoding="utf-8")
    with Session() as session:
        session.open_terminal(chunks=True)
        driver = session.spawn([str(send_keys(build)), "--step", *[str(message_file)] * count],
                               stdin=subprocess.PIPE, text=True)
        for _ in range(count):  # a message that takes longer waits, as a tick would
            driver.stdin.write("\n")
            driver.stdin.flush()
            time.sleep(1.0)
        driver.stdin.close()
        driver.wait(timeout=60)
        time.sleep(SETTLE_S)
        return typing_speeds(typed_chunks(session), len(message))


def stop_times(build: Path, message: str) -> list[float]:
    """Milliseconds from the release of an F12 tapped in the middle of the message to the last
    key that arrived; the release counts from before xdotool is started, an upper bound."""
    times = []
    with Session() as session:
        session.open_terminal(chunks=True)
        ready_to_send(session, build, [message])
        for _ in range(STOP_RUNS):
            typed_before = sum(len(chunk) for _, chunk in typed_chunks(session))
            session.press_f12()
            deadline = time.monotonic() + 20
            while (sum(len(chunk) for _, chunk in typed_chunks(session)) < typed_before + 600
                   and time.monotonic() < deadline):
                time.sleep(0.01)
            session.xdotool("keydown", "F12")
            time.sleep(F12_TAP_S)
            released = now_ms()
            session.xdotool("keyup", "F12")
            time.sleep(1.5)  # past the interval, so that a tick would have typed
            last_key = max(t for t, chunk in typed_chunks(session) if chunk)
            times.append(last_key - released)
    return times


def bench_long_messages(build: Path, folder: Path) -> list[Row]:
    rows = []
    # The probe's own floor on this machine: the longest round trip to the idle window.
    idle, _ = program_run(build, "idle", STALL_PROBE_S["5,000 ASCII"], sending=False)
    for label, message in LONG_MESSAGES.items():
        stall, speeds = program_run(build, message, STALL_PROBE_S[label])
        rows.append(Row(f"long messages: longest UI stall while sending {label} every second "
                        f"(ping round trip), vs the idle window, ms", f"{stall:.1f}",
                        f"{idle:.1f}", "-", "< 20", verdict(stall < 20.0)))
        driver = driver_speeds(build, folder, message, max(len(speeds), 1))
        ratio = (statistics.median(speeds) / statistics.median(driver)
                 if speeds and driver else math.nan)
        goal = TICK_RATIO_GOALS.get(label)
        rows.append(Row(f"long messages: chars/s of {label} through the program's tick, min / "
                        f"median / max of {len(speeds)} messages, vs the driver; ratio of the "
                        "medians", spread_text(speeds), spread_text(driver), ratio_text(ratio),
                        f">= {goal}x" if goal else "-", verdict(ratio >= goal) if goal else "-"))
    times = stop_times(build, LONG_MESSAGES["2,000 CJK"])
    rows.append(Row(f"long messages: F12 release to the last key, 2,000 CJK, min / median / max "
                    f"of {len(times)}, ms", spread_text(times), "-", "-", "< 150",
                    verdict(max(times) < 150.0)))
    return rows


# ---------------------------------------------------------------------------------------------


def bench_spare(build: Path, folder: Path) -> list[Row]:
    return spare_bench.bench_spare(build, folder, corpus(), Row, busy_cores)


def bench_wine(build: Path, folder: Path) -> list[Row]:
    return (wine_bench.bench_start(build, Row) + wine_bench.bench_idle(build, Row) +
            wine_bench.bench_typing(build, folder, corpus(), Row))


STAGES = {"scale": bench_scale, "startup": bench_startup, "idle": bench_idle,
          "typing": bench_typing, "spare": bench_spare, "targets": bench_targets,
          "wayland": bench_wayland, "portal": bench_portal, "timing": bench_timing,
          "long": bench_long_messages, "wine": bench_wine}


def main() -> int:
    unknown = [name for name in sys.argv[2:] if name not in STAGES]
    if len(sys.argv) < 2 or unknown:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    build = Path(sys.argv[1]).resolve()
    stages = [STAGES[name] for name in sys.argv[2:]] or list(STAGES.values())
    rows: list[Row] = []
    with tempfile.TemporaryDirectory(prefix="parleon-bench-") as folder:
        for stage in stages:
            print(f"running {stage.__name__} ...", file=sys.stderr, flush=True)
            try:
                rows += stage(build, Path(folder))
            except (OSError, subprocess.SubprocessError, TimeoutError, ValueError) as error:
                rows.append(Row(f"{stage.__name__}: failed ({error})", "-"))
    print_table(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
