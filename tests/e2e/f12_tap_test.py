"""Short taps of F12 under a real X server: a press and release that both fall between two of
the program's 100 ms polls still toggles sending, once.

PARLEON_PROGRAM names the program, which runs from a folder of its own beside a quick-save
file; xdotool taps F12 while a terminal has the focus.
"""

from __future__ import annotations

import os
import time
import unittest
from pathlib import Path

from x11_session import Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
TAP_S = "0.01"
TAPS = 8
# Three polls: a second toggle for the same tap would have happened by then.
SETTLE_S = 0.3


class F12TapTest(unittest.TestCase):
    def test_each_10_ms_tap_toggles_once(self) -> None:
        with Session() as session:
            session.open_terminal()
            program = session.install_program(Path(PROGRAM), ["tick"])
            session.seed_settings(0, delay=0, interval="10")
            process = session.spawn([str(program)], cwd=session.folder)
            window = session.program_window(process)
            session.load_quick_save(window)
            captions = ["Parleon - Started", "Parleon - Stopped"] * (TAPS // 2)
            for tap, caption in enumerate(captions):
                # One xdotool run, so that the press lasts the sleep and no process start.
                session.xdotool("keydown", "F12", "sleep", TAP_S, "keyup", "F12")
                wait_until(lambda: session.xdotool("getwindowname", window) == caption, 5,
                           f"tap {tap + 1} to show {caption!r}")
                time.sleep(SETTLE_S)
                self.assertEqual(session.xdotool("getwindowname", window), caption,
                                 f"tap {tap + 1} toggled more than once")


if __name__ == "__main__":
    unittest.main()
