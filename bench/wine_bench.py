"""The wine rows of the benchmark table: parleon.exe under wine against a minimal Qt window
cross-built with the same Qt for Windows, and typing into the Windows logging target.

The Windows build folder is build/windows beside the benchmarks' own build, made by run.sh; the
logging target comes from the benchmarks' own build.
"""

from __future__ import annotations

import contextlib
import dataclasses
import os
import statistics
import time
from pathlib import Path

from corpus import exact_lines, xdotool_file
from proc_status import status_kib
from wine_session import LogTarget, Wine
from x11_session import Session, wait_until

START_RUNS = 7
IDLE_SETTLE_S = 5.0  # past the start-up work
IDLE_S = 40.0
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


@dataclasses.dataclass
class Usage:
    """What a process and its wine server spent: CPU in nanoseconds, and the context switches
    of the process's threads: each wake-up, and under wine each wait for the wine server's
    answer too."""
    cpu_ns: int = 0
    server_ns: int = 0
    wake_ups: int = 0

    def __sub__(self, other: "Usage") -> "Usage":
        return Usage(self.cpu_ns - other.cpu_ns, self.server_ns - other.server_ns,
                     self.wake_ups - other.wake_ups)


def task_figures(pid: int) -> tuple[int, int]:
    """On-CPU nanoseconds and context switches, summed over the process's threads."""
    cpu_ns = switches = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        with contextlib.suppress(FileNotFoundError):
            cpu_ns += int((task / "schedstat").read_text().split()[0])
            for line in (task / "status").read_text().splitlines():
                if line.split(":")[0].endswith("ctxt_switches"):  # voluntary and not
                    switches += int(line.split()[1])
    return cpu_ns, switches


def usage(pid: int, server: int) -> Usage:
    cpu_ns, switches = task_figures(pid)
    return Usage(cpu_ns, task_figures(server)[0], switches)


def start_wine_server(session: Session, wine: Wine) -> int:
    """Starts the prefix's wine server in the foreground, so that its process is known (wine's
    own start of it leaves it detached), and returns its id once it takes clients."""
    server = session.spawn(["wineserver", "--foreground"], env=wine.env)
    prefix = wine.prefix.stat()
    # /tmp/.wine-UID upstream, /tmp/wine-XXXXXX in Debian's build
    socket = f"*wine-*/server-{prefix.st_dev:x}-{prefix.st_ino:x}/socket"
    wait_until(lambda: any(Path("/tmp").glob(socket)), 10, "the wine server")
    return server.pid


def idle_usage(programs: dict[str, Path]) -> dict[str, Usage]:
    """Each program (by its window's title) idle with its window shown, over IDLE_S, in a wine
    prefix and on an X server of its own, all side by side, so that a busy spell of the machine
    hits them alike."""
    with contextlib.ExitStack() as stack:
        started = {}
        for title, program in programs.items():
            session = stack.enter_context(Session())
            wine = stack.enter_context(Wine(session))
            server = start_wine_server(session, wine)
            process = wine.start(program)
            wine.find_window(title)
            started[title] = (process.pid, server)
        time.sleep(IDLE_SETTLE_S)
        before = {title: usage(*ids) for title, ids in started.items()}
        time.sleep(IDLE_S)
        return {title: usage(*ids) - before[title] for title, ids in started.items()}


def bench_idle(build: Path, row: type) -> list:
    windows = windows_build(build)
    spent = idle_usage({"^Parleon$": windows / "src" / "parleon.exe",
                        "^Minimal$": windows / "bench" / "parleon_bench_minimal_window.exe"})
    parleon, minimal = spent.values()

    def per_minute_ms(ns: int) -> float:
        return ns / 1e6 * 60.0 / IDLE_S

    def cells(figure: float, comparator: float, text: str, goal: float = 0.0) -> list[str]:
        """The figures, their ratio, and against a goal on it whether it was met."""
        ratio = figure / comparator if comparator else float("inf")
        met = "-" if not goal else "yes" if ratio <= goal else "NO"
        return [format(figure, text), format(comparator, text),
                f"{ratio:.2f}x" if comparator else "-", f"<= {goal}x" if goal else "-", met]

    return [
        row(f"wine: idle CPU ms per minute of the program's process (window shown, F12 poll), "
            f"over {IDLE_S:.0f} s", *cells(per_minute_ms(parleon.cpu_ns),
                                            per_minute_ms(minimal.cpu_ns), ".1f", 1.1)),
        row("wine: idle CPU ms per minute of its wine server",
            *cells(per_minute_ms(parleon.server_ns), per_minute_ms(minimal.server_ns), ".1f",
                   1.1)),
        row("wine: idle context switches a second of the program's threads (wake-ups and waits "
            "for the wine server)",
            *cells(parleon.wake_ups / IDLE_S, minimal.wake_ups / IDLE_S, ".1f")),
    ]
