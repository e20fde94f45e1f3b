"""The whole program under a headless mutter, which offers programs no virtual keyboard: it types
through the desktop's remote-desktop portal (its question answered over AT-SPI as the user
would), and through XTest into Xwayland for what the keyboard layout lacks, but only while mutter
has an X11 window in front.

PARLEON_PROGRAM names the program. The remote-desktop portal plays the user's keyboard.
"""

from __future__ import annotations

import os
import time
import unittest
from pathlib import Path

from desktop_session import SYSTEM_PYTHON
from gnome_session import GnomeSession
from recording_session import HERE, timed_records, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
GTK4_RECORDER = HERE / "gtk4_line_recorder.py"
INTERVAL_S = 1  # the shortest interval there is
SHIFT_SYMBOLS = ['Hello, World! "Quotes" & <tags> {braces} [1+2=3] ~50% off_$9.99 @home #tag '
                 '|a\\b/c?',
                 "The QUICK brown fox: jumps; over 'the' lazy dog * (^_^) `ok`"]


class GnomePortalTest(unittest.TestCase):
    def start(self, messages: list[str]) -> None:
        self.session = GnomeSession()
        self.addCleanup(self.session.close)
        self.session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"  # the test clicks in it
        self.native_lines_file = self.session.folder / "native-lines.jsonl"
        program = self.session.install_program(Path(PROGRAM), messages)
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S))
        self.session.mark_desktop_notice_shown()
        self.program = program
        self.session.spawn([str(program)], cwd=self.session.folder)
        wait_until((self.session.runtime / "parleon-toggle").exists, 20, "the program")
        self.session.click("Parleon", "Load Quick Save")

    def open_xterm(self) -> None:
        self.session.spawn(["xterm", "-u8", "-e", *self.session.recorder_command()])
        wait_until(self.session.lines_file.exists, 20, "the X11 window")
        wait_until(self.session.x11_window_active, 20, "the X11 window to have the focus")

    def open_native_entry(self) -> None:
        self.session.spawn([SYSTEM_PYTHON, str(GTK4_RECORDER), str(self.native_lines_file)],
                           env={**self.session.env, "GDK_BACKEND": "wayland"})
        wait_until(self.native_lines_file.exists, 20, "the native window")

    def native_lines(self) -> list[str]:
        return [line.decode("utf-8", "replace")
                for _, line in timed_records(self.native_lines_file)]

    def xterm_lines(self) -> list[str]:
        return [line.decode("utf-8", "replace") for line in self.session.lines()]

    def toggle(self) -> None:
        self.session.run([str(self.program), "--toggle"])

    def test_an_ascii_message_with_shift_symbols_arrives_exactly_in_a_native_window(self) -> None:
        self.start(SHIFT_SYMBOLS)
        self.open_native_entry()
        self.toggle()
        self.session.approve_remote_desktop()  # asked at the first start
        wait_until(lambda: len(self.native_lines()) >= len(SHIFT_SYMBOLS), 30, "the lines")
        self.toggle()
        self.assertEqual(self.native_lines()[:len(SHIFT_SYMBOLS)], SHIFT_SYMBOLS)

    def test_an_x11_window_behind_a_native_one_gets_nothing(self) -> None:
        self.start(["B \u00e9 \u6f22!"])  # the layout (US) lacks two of them
        self.open_xterm()
        self.open_native_entry()  # in front of it now
        self.toggle()
        self.session.approve_remote_desktop()
        wait_until(lambda: self.native_lines(), 30, "the line")
        time.sleep(2 * INTERVAL_S)  # the X11 window had time to get what was sent wrong
        self.assertEqual(self.native_lines()[0], "B  !")  # what the layout has
        self.assertEqual(self.session.lines_file.read_bytes(), b"")


if __name__ == "__main__":
    unittest.main()
