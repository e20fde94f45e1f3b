"""The whole program under a headless KDE Plasma compositor: F12, heard through KDE's global
shortcut service, starts and stops sending into a focused X11 window, whichever window has the
focus when it is pressed; the shortcut is given back at the close.

PARLEON_PROGRAM names the program. The remote-desktop portal plays the user's keyboard.
"""

from __future__ import annotations

import os
import signal
import time
import unittest
from pathlib import Path

from kwin_session import KwinSession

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

    def typed(self) -> list[str]:
        return [line.decode("utf-8", "replace") for line in self.session.lines()]

    def test_f12_starts_and_stops_and_is_given_back_at_close(self) -> None:
        process = self.session.start_program(self.program)
        self.session.press_keys("F12")
        self.session.wait_lines(2)
        self.session.press_keys("F12")
        count = len(self.typed())
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(self.typed(), (MESSAGES * 2)[:count])
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertFalse(self.session.shortcut_registered())


if __name__ == "__main__":
    unittest.main()
