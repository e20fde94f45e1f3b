"""The whole program under a headless KDE Plasma compositor, which offers programs no virtual
keyboard: it types through the desktop's remote-desktop portal, and through XTest into Xwayland
for what the keyboard layout lacks, but only while KWin has an X11 window in front. F12 is heard
through KDE's global shortcut service.

PARLEON_PROGRAM names the program. The remote-desktop portal plays the user's keyboard.
"""

from __future__ import annotations

import ast
import os
import signal
import subprocess
import time
import unittest
from pathlib import Path

from corpus import CORPUS_LINES
from kwin_session import SYSTEM_PYTHON, KwinSession
from recording_session import HERE, POLL_S, timed_records, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
GTK4_RECORDER = HERE / "gtk4_line_recorder.py"
GTK3_RECORDER = HERE / "gtk_line_recorder.py"
INTERVAL_S = 1  # the shortest interval there is
SHIFT_SYMBOLS = ['Hello, World! "Quotes" & <tags> {braces} [1+2=3] ~50% off_$9.99 @home #tag '
                 '|a\\b/c?',
                 "The QUICK brown fox: jumps; over 'the' lazy dog * (^_^) `ok`"]


class KwinPortalTest(unittest.TestCase):
    def start(self, messages: list[str]):
        self.session = KwinSession()
        self.addCleanup(self.session.close)
        self.native_lines_file = self.session.folder / "native-lines.jsonl"
        program = self.session.install_program(Path(PROGRAM), messages)
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S))
        self.session.mark_desktop_notice_shown()
        self.program = program
        process = self.session.spawn([str(program)], cwd=self.session.folder)
        wait_until(self.session.shortcut_registered, 20, "the program's shortcut")
        time.sleep(1)  # its window takes the focus
        self.session.key("press", "Control_L")
        self.session.tap("o")  # Load Quick Save
        self.session.key("release", "Control_L")
        return process

    def open_xterm(self) -> None:
        self.session.spawn(["xterm", "-u8", "-e", *self.session.recorder_command()])
        wait_until(self.session.lines_file.exists, 20, "the X11 window")

    def open_native_entry(self, recorder: Path = GTK4_RECORDER) -> None:
        self.session.spawn([SYSTEM_PYTHON, str(recorder), str(self.native_lines_file)],
                           env={**self.session.env, "GDK_BACKEND": "wayland"})
        wait_until(self.native_lines_file.exists, 20, "the native window")

    def bus(self, *arguments: str) -> str:
        return subprocess.run(self.session.as_user(["gdbus", "call", "--session", *arguments]),
                              env=self.session.env, capture_output=True, text=True,
                              timeout=10).stdout

    def bus_name_of(self, pid: int) -> str:
        daemon = ["--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus"]
        names = ast.literal_eval(self.bus(*daemon, "--method", "org.freedesktop.DBus.ListNames"))
        for name in names[0]:
            answer = self.bus(*daemon, "--method",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
            if name.startswith(":") and answer.strip() == f"(uint32 {pid},)":
                return name
        raise LookupError(f"no bus name of process {pid}")

    def native_lines(self) -> list[str]:
        return [line.decode("utf-8", "replace")
                for _, line in timed_records(self.native_lines_file)]

    def xterm_lines(self) -> list[str]:
        return [line.decode("utf-8", "replace") for line in self.session.lines()]

    def press_f12(self) -> None:
        self.session.key("press", "F12")
        time.sleep(POLL_S)
        self.session.key("release", "F12")

    def type_shift_symbols_into(self, recorder: Path) -> None:
        process = self.start(SHIFT_SYMBOLS)
        self.open_native_entry(recorder)
        self.press_f12()
        wait_until(lambda: len(self.native_lines()) >= len(SHIFT_SYMBOLS), 30, "the lines")
        self.press_f12()
        self.assertEqual(self.native_lines()[:len(SHIFT_SYMBOLS)], SHIFT_SYMBOLS)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)

    def test_an_ascii_message_with_shift_symbols_arrives_exactly_in_a_gtk4_window(self) -> None:
        self.type_shift_symbols_into(GTK4_RECORDER)

    def test_an_ascii_message_with_shift_symbols_arrives_exactly_in_a_gtk3_window(self) -> None:
        self.type_shift_symbols_into(GTK3_RECORDER)

    def toggle(self) -> None:
        """What a desktop shortcut bound to the toggle command does."""
        self.session.run([str(self.program), "--toggle"], timeout=10)

    def test_the_corpus_arrives_exactly_in_an_x11_window(self) -> None:
        self.start(CORPUS_LINES)
        self.open_xterm()
        self.toggle()
        self.session.wait_lines(len(CORPUS_LINES), timeout_s=30)
        self.press_f12()
        self.assertEqual(self.xterm_lines()[:len(CORPUS_LINES)], CORPUS_LINES)

    def test_an_x11_window_behind_a_native_one_gets_nothing(self) -> None:
        process = self.start(["B \u00e9 \u6f22!"])  # the layout (US) lacks two of them
        self.open_xterm()
        self.open_native_entry()  # in front of it now
        # Only KWin is believed about the window in front.
        self.bus("--dest", self.bus_name_of(process.pid), "--object-path",
                 "/io/github/parleon/Focus", "--method", "io.github.parleon.Focus.Activated", "x11")
        self.press_f12()
        wait_until(lambda: self.native_lines(), 30, "the line")
        time.sleep(2 * INTERVAL_S)  # the X11 window had time to get what was sent wrong
        self.assertEqual(self.native_lines()[0], "B  !")  # what the layout has
        self.assertEqual(self.xterm_lines(), [])
        self.assertEqual(self.session.lines_file.read_bytes(), b"")


if __name__ == "__main__":
    unittest.main()
