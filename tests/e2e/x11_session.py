"""An X server of the test's own (Xvfb) with a target window that records every line typed into
it: a terminal (xterm, whose keys Xlib translates), a Qt window (translated by xkbcommon) or a
GTK 3 entry.

Each session starts its own server on a free display, so tests may run in parallel; close()
ends every process the session started, by its id.
"""

from __future__ import annotations

import os
import subprocess
import time
from pathlib import Path
from typing import Callable

from recording_session import (  # noqa: F401 (shared names)
    HERE, POLL_S, SYSTEM_PYTHON, RecordingSession, wait_until)

GTK_RECORDER = HERE / "gtk_line_recorder.py"
# What xterm sends for F12, which the tests press while the terminal has the focus.
F12_SEQUENCE = b"\x1b[24~"
# Reports F12 through the program's X11 key state, one answer a line read.
F12_STATE = os.environ.get("PARLEON_F12_STATE", "")


class Session(RecordingSession):
    def __init__(self, server_args: tuple[str, ...] = ()) -> None:
        super().__init__()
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
        self.env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        self.target_window = ""

    def xdotool(self, *args: str) -> str:
        return self.run(["xdotool", *args], text=True).stdout.strip()

    def f12_state(self, hotkey: str = "") -> Callable[[], str]:
        """The program's X11 key state on this display, watching F12 or the hotkey named as the
        program stores it ("Ctrl+F9"): each call answers "down" or "up"."""
        state = self.spawn([F12_STATE, *([hotkey] if hotkey else [])], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, text=True)

        def ask() -> str:
            state.stdin.write("?\n")
            state.stdin.flush()
            return state.stdout.readline().strip()

        return ask

    def open_terminal(self, chunks: bool = False) -> None:
        """Starts xterm recording each line typed into it (with chunks, every read of its keys
        too), and gives it the keyboard focus."""
        self.open_target(["xterm", "-u8", "-geometry", "100x20+0+0", "-e",
                          *self.recorder_command(chunks)])

    def open_qt_window(self, recorder: str) -> None:
        """Starts the Qt line recorder, and gives it the keyboard focus."""
        self.open_target([recorder, str(self.lines_file)])

    def open_gtk_entry(self) -> subprocess.Popen:
        """Starts the GTK 3 line recorder and gives its entry the keyboard focus."""
        target = self.spawn([SYSTEM_PYTHON, str(GTK_RECORDER), str(self.lines_file)])
        windows = self.xdotool("search", "--sync", "--onlyvisible", "--pid", str(target.pid))
        self.target_window = windows.split()[0]
        self.focus(self.target_window)
        wait_until(self.lines_file.exists, 20, "the GTK entry's focus")
        return target

    def open_target(self, command: list[str]) -> None:
        target = self.spawn(command)
        wait_until(self.lines_file.exists, 20, "the target window")
        self.target_window = self.xdotool("search", "--sync", "--pid", str(target.pid)).split()[0]
        self.focus(self.target_window)

    def focus(self, window: str) -> None:
        self.xdotool("windowfocus", "--sync", window)

    def program_window(self, process: subprocess.Popen) -> str:
        """The main window of the program running as process, once it is mapped."""
        return self.xdotool("search", "--sync", "--pid", str(process.pid),
                            "--name", "^Parleon$").split()[0]

    def load_quick_save(self, window: str) -> None:
        """Loads the quick-save file in the program's window, then gives the target the focus."""
        self.focus(window)
        self.xdotool("key", "ctrl+o")
        self.focus(self.target_window)

    def start_program(self, program: Path) -> subprocess.Popen:
        """Starts the program and loads its quick-save file, the target keeping the focus."""
        process = self.spawn([str(program)], cwd=self.folder)
        self.load_quick_save(self.program_window(process))
        return process

    def press_f12(self, hold_s: float = POLL_S) -> None:
        self.xdotool("keydown", "F12")
        time.sleep(hold_s)
        self.xdotool("keyup", "F12")

    def press_keys(self, *keysyms: str, hold_s: float = POLL_S) -> None:
        """Presses the keys in turn, holds them all, and lets go of them the last first, in one
        xdotool run so that no process start lengthens the hold."""
        downs = [arg for keysym in keysyms for arg in ("keydown", keysym)]
        ups = [arg for keysym in reversed(keysyms) for arg in ("keyup", keysym)]
        self.xdotool(*downs, "sleep", str(hold_s), *ups)

    def set_layout(self, *args: str) -> None:
        self.run(["setxkbmap", "-display", self.display, *args])

    def close(self) -> None:
        self.end_processes()
        self.server.terminate()
        self.server.wait(timeout=10)
        super().close()
