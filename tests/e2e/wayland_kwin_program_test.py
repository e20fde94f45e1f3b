"""The whole program under a headless KDE Plasma compositor: F12, heard through KDE's global
shortcut service, starts and stops sending into a focused X11 window, whichever window has the
focus when it is pressed; the shortcut is given back at the close.

PARLEON_PROGRAM names the program. The remote-desktop portal plays the user's keyboard.
"""

from __future__ import annotations

import os
import signal
import subprocess
import time
import unittest
from pathlib import Path

from kwin_session import KwinSession
from recording_session import POLL_S, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
INTERVAL_S = 1  # the shortest interval there is
MESSAGES = ["A", "B é", "C 漢字"]


class KwinProgramTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = KwinSession()
        self.addCleanup(self.session.close)
        self.program = self.session.install_program(Path(PROGRAM), MESSAGES)
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S))
        self.session.mark_desktop_notice_shown()

    def shortcut_registered(self) -> bool:
        answer = subprocess.run(self.session.as_user(
            ["gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel", "--object-path",
             "/component/parleon", "--method", "org.kde.kglobalaccel.Component.shortcutNames"]),
            env=self.session.env, capture_output=True, text=True, timeout=10)
        return "toggle" in answer.stdout

    def start_program(self):
        process = self.session.spawn([str(self.program)], cwd=self.session.folder)
        wait_until(self.shortcut_registered, 20, "the program's shortcut")
        time.sleep(1)  # its window takes the focus
        self.session.key("press", "Control_L")
        self.session.tap("o")  # Load Quick Save
        self.session.key("release", "Control_L")
        # The X11 window opened last has the focus.
        self.session.spawn(["xterm", "-u8", "-e", *self.session.recorder_command()])
        wait_until(self.session.lines_file.exists, 20, "the target window")
        return process

    def press_f12(self) -> None:
        self.session.key("press", "F12")
        time.sleep(POLL_S)
        self.session.key("release", "F12")

    def typed(self) -> list[str]:
        return [line.decode("utf-8", "replace") for line in self.session.lines()]

    def test_f12_starts_and_stops_and_is_given_back_at_close(self) -> None:
        process = self.start_program()
        self.press_f12()
        self.session.wait_lines(2)
        self.press_f12()
        count = len(self.typed())
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(self.typed(), (MESSAGES * 2)[:count])
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertFalse(self.shortcut_registered())


if __name__ == "__main__":
    unittest.main()
