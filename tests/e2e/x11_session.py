"""An X server of the test's own (Xvfb) with a target window that records every line typed into
it: a terminal (xterm, whose keys Xlib translates) or a Qt window (translated by xkbcommon).

Each session starts its own server on a free display, so tests may run in parallel; close()
ends every process the session started, by its id.
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Callable

HERE = Path(__file__).resolve().parent
RECORDER = HERE.parent.parent / "bench" / "line_recorder.py"

# What xterm sends for F12, which the tests press while the terminal has the focus.
F12_SEQUENCE = b"\x1b[24~"
# A key held this long is seen by the program's 100 ms hotkey poll, with room to spare.
POLL_S = 0.3


def wait_until(done: Callable[[], bool], timeout_s: float, what: str) -> None:
    deadline = time.monotonic() + timeout_s
    while not done():
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out waiting for {what}")
        time.sleep(0.01)


class Session:
    def __init__(self, server_args: tuple[str, ...] = ()) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="parleon-e2e-"))
        self.processes: list[subprocess.Popen] = []
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset", *server_args],
            pass_fds=[write_end], stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("WAYLAND_DISPLAY", "XAUTHORITY")}
        self.env.update(DISPLAY=self.display, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        QT_QPA_PLATFORM="xcb",
                        XDG_CONFIG_HOME=str(self.folder / "config"),
                        XDG_DATA_HOME=str(self.folder / "data"),
                        XDG_RUNTIME_DIR=str(self.folder / "runtime"))
        for name in ("config", "data", "runtime"):
            (self.folder / name).mkdir(mode=0o700)
        self.lines_file = self.folder / "lines.jsonl"
        self.target_window = ""

    def spawn(self, command: list[str], **options) -> subprocess.Popen:
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        options.setdefault("env", self.env)
        process = subprocess.Popen(command, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def run(self, command: list[str], **options) -> subprocess.CompletedProcess:
        options.setdefault("env", self.env)
        options.setdefault("capture_output", True)
        options.setdefault("timeout", 30)
        return subprocess.run(command, check=True, **options)

    def xdotool(self, *args: str) -> str:
        return self.run(["xdotool", *args], text=True).stdout.strip()

    def open_terminal(self) -> None:
        """Starts xterm recording each line typed into it, and gives it the keyboard focus."""
        self.open_target(["xterm", "-u8", "-geometry", "100x20+0+0", "-e", "python3",
                          str(RECORDER), str(self.lines_file)])

    def open_qt_window(self, recorder: str) -> None:
        """Starts the Qt line recorder, and gives it the keyboard focus."""
        self.open_target([recorder, str(self.lines_file)])

    def open_target(self, command: list[str]) -> None:
        target = self.spawn(command)
        wait_until(self.lines_file.exists, 20, "the target window")
        self.target_window = self.xdotool("search", "--sync", "--pid", str(target.pid)).split()[0]
        self.focus(self.target_window)

    def focus(self, window: str) -> None:
        self.xdotool("windowfocus", "--sync", window)

    def lines(self) -> list[bytes]:
        with open(self.lines_file, encoding="ascii") as records:
            return [bytes.fromhex(json.loads(record)["hex"]) for record in records]

    def lines_with_times(self) -> list[tuple[float, bytes]]:
        with open(self.lines_file, encoding="ascii") as records:
            return [(entry["t"], bytes.fromhex(entry["hex"]))
                    for entry in map(json.loads, records)]

    def wait_lines(self, count: int, timeout_s: float = 20) -> list[bytes]:
        wait_until(lambda: len(self.lines()) >= count, timeout_s, f"{count} lines")
        return self.lines()

    def install_program(self, program: Path, messages: list[str]) -> Path:
        """A copy of the program in a folder of its own, beside a quick-save file of messages."""
        folder = self.folder / "program"
        folder.mkdir(exist_ok=True)
        copy = folder / "parleon"
        shutil.copy2(program, copy)
        (folder / "quicksave.txt").write_bytes(
            "".join(message + "\r\n" for message in messages).encode("utf-8"))
        return copy

    def seed_settings(self, way: int, delay: int, interval: str) -> None:
        """Stores the send order, the random delay and the interval as the program keeps them."""
        entries = {"Way": str(way), "Delay": str(delay), "TxtTime": interval}
        # QSettings keeps the entry application/section/key as [application] and section\key.
        text = "".join(f"[{key}]\n{key}\\{key}={value}\n\n" for key, value in entries.items())
        (self.folder / "config" / "Parleon.conf").write_text(text, encoding="utf-8")

    def press_f12(self, hold_s: float = POLL_S) -> None:
        self.xdotool("keydown", "F12")
        time.sleep(hold_s)
        self.xdotool("keyup", "F12")

    def set_layout(self, *args: str) -> None:
        self.run(["setxkbmap", "-display", self.display, *args])

    def close(self) -> None:
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.server.terminate()
        self.server.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self) -> "Session":
        return self

    def __exit__(self, *_) -> None:
        self.close()
