"""Short taps of F12 under a real X server: a press and release that both fall between two of
the program's 100 ms polls still toggles sending, once.

PARLEON_PROGRAM names the program, which runs from a folder of its own beside a quick-save
file; PARLEON_F12_STATE reports F12 through the program's X11 key state. xdotool taps F12 while
a terminal has the focus.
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


def tap_f12(session: Session) -> None:
    # One xdotool run, so that the press lasts the sleep and no process start.
    session.xdotool("keydown", "F12", "sleep", TAP_S, "keyup", "F12")


class F12TapTest(unittest.TestCase):
    def test_a_tap_between_two_reads_is_down_for_the_next_read_only(self) -> None:
        with Session() as session:
            ask = session.f12_state()
            self.assertEqual(ask(), "up")
            for _ in range(3):
                tap_f12(session)
                self.assertEqual([ask(), ask()], ["down", "up"])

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
                tap_f12(session)
                wait_until(lambda: session.xdotool("getwindowname", window) == caption, 5,
                           f"tap {tap + 1} to show {caption!r}")
                time.sleep(SETTLE_S)
                self.assertEqual(session.xdotool("getwindowname", window), caption,
                                 f"tap {tap + 1} toggled more than once")


if __name__ == "__main__":
    unittest.main()
