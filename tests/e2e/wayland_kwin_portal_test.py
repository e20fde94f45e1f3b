"""The whole program under a headless KDE Plasma compositor, typing through the desktop's
remote-desktop portal into a native Wayland window (a GTK entry): F12, heard through KDE's global
shortcut service, starts sending, and an ASCII message with Shift symbols arrives exactly.

PARLEON_PROGRAM names the program. The remote-desktop portal plays the user's keyboard.
"""

from __future__ import annotations

import os
import signal
import time
import unittest
from pathlib import Path

from kwin_session import SYSTEM_PYTHON, KwinSession
from recording_session import HERE, POLL_S, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
GTK_RECORDER = HERE / "gtk_line_recorder.py"
INTERVAL_S = 1  # the shortest interval there is
MESSAGES = ['Hello, World! "Quotes" & <tags> {braces} [1+2=3] ~50% off_$9.99 @home #tag |a\\b/c?',
            "The QUICK brown fox: jumps; over 'the' lazy dog * (^_^) `ok`"]


class KwinPortalTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = KwinSession()
        self.addCleanup(self.session.close)
        self.program = self.session.install_program(Path(PROGRAM), MESSAGES)
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S))
        self.session.mark_desktop_notice_shown()

    def start_program(self):
        process = self.session.spawn([str(self.program)], cwd=self.session.folder)
        wait_until(self.session.shortcut_registered, 20, "the program's shortcut")
        time.sleep(1)  # its window takes the focus
        self.session.key("press", "Control_L")
        self.session.tap("o")  # Load Quick Save
        self.session.key("release", "Control_L")
        # The window opened last has the focus: a native one.
        self.session.spawn([SYSTEM_PYTHON, str(GTK_RECORDER), str(self.session.lines_file)],
                           env={**self.session.env, "GDK_BACKEND": "wayland"})
        wait_until(self.session.lines_file.exists, 20, "the target window")
        return process

    def press_f12(self) -> None:
        self.session.key("press", "F12")
        time.sleep(POLL_S)
        self.session.key("release", "F12")

    def test_an_ascii_message_arrives_exactly_in_a_native_window(self) -> None:
        process = self.start_program()
        self.press_f12()
        typed = self.session.wait_lines(len(MESSAGES), timeout_s=30)
        self.press_f12()
        self.assertEqual([line.decode("utf-8", "replace") for line in typed[:len(MESSAGES)]],
                         MESSAGES)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
