"""One parleon.exe per session under wine: a second start shows the first one's window and ends,
and F12 then types each message once. The environment is wine_program_test.py's.
"""

from __future__ import annotations

import unittest
from pathlib import Path


from wine_program_test import PROGRAM, WineProgramCase
from x11_session import wait_until


class SingleInstanceTest(WineProgramCase):
    def test_a_second_start_shows_the_first_window_and_ends(self) -> None:
        first = self.start_program(["A", "B"], {"Way": "0", "TxtTime": "1"})
        self.session.xdotool("windowminimize", "--sync", self.window)
        wait_until(lambda: "Iconic" in self.window_state(), 5, "the first window minimised")
        self.target.focus()

        second = self.wine.start(self.session.folder / "program" / PROGRAM.name)
        self.assertEqual(second.wait(timeout=5), 0)
        wait_until(lambda: "Normal" in self.window_state(), 5, "the first window restored")
        self.assertIsNone(first.poll())
        windows = self.session.xdotool("search", "--onlyvisible", "--name", "^Parleon( - .*)?$")
        self.assertEqual(windows.split(), [self.window])

        self.target.focus()
        self.session.press_f12()
        self.assertEqual(self.typed(3)[:3], ["A", "B", "A"])  # each once, in turn
        self.stop_and_expect_silence()


if __name__ == "__main__":
    unittest.main()
