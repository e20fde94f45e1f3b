"""Short taps of F12 under wine: a press and release that both fall between two of the
program's 100 ms polls still toggles sending, once, and the keys still reach the focused window.

The environment is that of wine_program_test.py; xdotool taps F12 while the Windows logging
target has the focus.
"""

from __future__ import annotations

import time
import unittest

from wine_program_test import WineProgramCase
from x11_session import wait_until

TAP_S = "0.02"
TAPS = 6
# Three polls: a second toggle for the same tap would have happened by then.
SETTLE_S = 0.3


class F12TapTest(WineProgramCase):
    def test_each_20_ms_tap_toggles_once(self) -> None:
        self.start_program(["tick"], {"Way": "0", "TxtTime": "10"})
        captions = ["Parleon - Started", "Parleon - Stopped"] * (TAPS // 2)
        for tap, caption in enumerate(captions):
            # One xdotool run, so that the press lasts the sleep and no process start.
            self.session.xdotool("keydown", "F12", "sleep", TAP_S, "keyup", "F12")
            wait_until(lambda: self.title() == caption, 5, f"tap {tap + 1} to show {caption!r}")
            time.sleep(SETTLE_S)
            self.assertEqual(self.title(), caption, f"tap {tap + 1} toggled more than once")
        self.session.xdotool("type", "ok")
        wait_until(lambda: self.target.text().endswith(b"ok"), 5, "the keys typed")


if __name__ == "__main__":
    unittest.main()
