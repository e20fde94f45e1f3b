"""The wine rows of the benchmark table: parleon.exe under wine against a minimal Qt window
cross-built with the same Qt for Windows, and typing into the Windows logging target.

The Windows build folder is build/windows beside the benchmarks' own build, made by run.sh; the
logging target comes from the benchmarks' own build.
"""

from __future__ import annotations

import os
import statistics
import time
from pathlib import Path

from corpus import exact_lines, xdotool_file
from proc_status import status_kib
from wine_session import LogTarget, Wine
from x11_session import Session

START_RUNS = 7
SETTLE_S = 4.0  # a target that got nothing new for this long has got all it will get


def windows_build(build: Path) -> Path:
    """The Windows build. Its programs find their DLLs through PARLEON_WINDOWS_BUILD, which this
    sets for every Wine made afterwards."""
    windows = build.parent / "windows"
    os.environ["PARLEON_WINDOWS_BUILD"] = str(windows)
    return windows


def open_log_target(build: Path, wine: Wine) -> LogTarget:
    wine.start_window_manager()
    return wine.open_log_target(str(build / "tests" / "targets" / "parleon_wm_char_log.exe"))


def start_ms(session: Session, wine: Wine, timer: Path, program: Path) -> float:
    """Milliseconds from starting wine with the program to the mapping of its first window."""
    done = session.run([str(timer), "1", "wine", str(program)], env=wine.env, text=True,
                       timeout=60)
    return float(done.stdout)


def peak_mib(wine: Wine, program: Path, title: str) -> float:
    """The program's peak memory once its window has been up for a second."""
    process = wine.start(program)
    wine.find_window(title)
    time.sleep(1.0)
    peak = status_kib(process.pid, "VmHWM") / 1024.0  # wine's loader runs the program in its own process
    process.kill()
    process.wait()
    return peak


def bench_start(build: Path, row: type) -> list:
    timer = build / "bench" / "parleon_bench_startup"
    windows = windows_build(build)
    programs = {"^Parleon$": windows / "src" / "parleon.exe",
                "^Minimal$": windows / "bench" / "parleon_bench_minimal_window.exe"}
    times: dict[str, list[float]] = {title: [] for title in programs}
    with Session() as session, Wine(session) as wine:
        wine.store({"Way": "1", "Delay": "0", "TxtTime": "5"})
        for program in programs.values():
            start_ms(session, wine, timer, program)  # wine's own first start
        for _ in range(START_RUNS):  # alternated, so that a slow spell hits both alike
            for title, program in programs.items():
                times[title].append(start_ms(session, wine, timer, program))
        mib = {title: peak_mib(wine, program, title) for title, program in programs.items()}
    parleon_ms, minimal_ms = (statistics.median(values) for values in times.values())
    parleon_mib, minimal_mib = mib.values()
    return [
        row(f"wine: start-up to window mapped, median of {START_RUNS}, ms", f"{parleon_ms:.0f}",
            f"{minimal_ms:.0f}", f"{parleon_ms / minimal_ms:.2f}x"),
        row("wine: peak memory of the program's process, MiB", f"{parleon_mib:.1f}",
            f"{minimal_mib:.1f}", f"{parleon_mib / minimal_mib:.2f}x"),
    ]


def arrival_span(target: LogTarget, count: int, timeout_s: float) -> tuple[float, float]:
    """When the first byte and the last line's end arrived, by watching the log grow."""
    first = last = None
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        text = target.text()
        now = time.monotonic()
        if text and first is None:
            first = now
        if text.count(b"\n") >= count:
            last = now
            break
        time.sleep(0.0005)
    if last is None:
        time.sleep(SETTLE_S)  # what is still on its way
        last = time.monotonic()
    return first or last, last


def typing_by_parleon(build: Path, lines: list[str]) -> tuple[int, float]:
    """The corpus as one message, so that one tick of parleon.exe types all of it."""
    windows = windows_build(build)
    with Session() as session, Wine(session) as wine:
        target = open_log_target(build, wine)
        program = session.install_program(windows / "src" / "parleon.exe", ["{ENTER}".join(lines)])
        wine.store({"Way": "0", "Delay": "0", "TxtTime": "1"})
        wine.start(program)
        window = wine.find_window("^Parleon$")
        time.sleep(0.5)
        wine.focus(window)
        session.xdotool("key", "ctrl+o")
        target.focus()
        session.press_f12()
        first, last = arrival_span(target, len(lines), timeout_s=60)
        session.press_f12()
        exact = exact_lines(lines, target.lines())
    return exact, sum(len(line) for line in lines) / (last - first)


def typing_by(build: Path, command: list[str], lines: list[str]) -> tuple[int, float]:
    """The lines exact and the chars/s of a command that types the corpus."""
    with Session() as session, Wine(session) as wine:
        target = open_log_target(build, wine)
        session.spawn(command)
        first, last = arrival_span(target, len(lines), timeout_s=120)
        exact = exact_lines(lines, target.lines())
    return exact, sum(len(line) for line in lines) / (last - first)


def bench_typing(build: Path, folder: Path, lines: list[str], row: type) -> list:
    parleon_exact, parleon_rate = typing_by_parleon(build, lines)
    xdotool_exact, xdotool_rate = typing_by(
        build, ["xdotool", "type", "--delay", "0", "--file", str(xdotool_file(folder, lines))],
        lines)
    return [
        row("wine: typing into a Windows edit control, lines exact (xdotool type --delay 0)",
            f"{parleon_exact}/{len(lines)}", f"{xdotool_exact}/{len(lines)}"),
        row("wine: typing, chars/s from the first character to the last",
            f"{parleon_rate:.0f}", f"{xdotool_rate:.0f}", f"{parleon_rate / xdotool_rate:.2f}x"),
    ]
