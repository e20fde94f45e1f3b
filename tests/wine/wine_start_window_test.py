"""parleon.exe under wine, kept to its start window: with "Type Only Into the Start Window"
stored on, sending started by F12 in chat box A types nothing into chat box B while B has the
focus, goes on in A once A has it again, and stops, saying so in one box, when A closes.
"""

from __future__ import annotations

import subprocess
import time
import unittest
from pathlib import Path

from wine_program_test import WineProgramCase
from wine_session import LOG_TARGET, LOG_TARGET_TITLE, windows_path
from x11_session import POLL_S, wait_until

MESSAGES = [f"line{number}" for number in range(1, 21)]
SETTINGS = {"Way": "0", "TxtTime": "1", "Delay": "0", "StartWindowOnly": "1"}
# Several intervals of 1 s: ticks that would type, were the focus not kept to A.
AWAY_S = 3.5


class StartWindowTest(WineProgramCase):
    def open_second_target(self) -> tuple[str, Path]:
        """Chat box B beside A, and its log; A gets the focus back."""
        log = self.session.folder / "b.log"
        self.wine.start(LOG_TARGET, windows_path(log))
        wait_until(log.exists, 30, "chat box B")
        found: list[str] = []

        def look() -> bool:
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                     LOG_TARGET_TITLE], env=self.session.env,
                                    capture_output=True, text=True)
            found[:] = [window for window in result.stdout.split() if window != self.target.window]
            return bool(found)

        wait_until(look, 30, "the window of chat box B")
        self.target.focus()
        return found[0], log

    def boxes(self) -> list[str]:
        """The shown windows titled as the program's boxes are."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Parleon$"],
                               env=self.session.env, capture_output=True, text=True)
        return found.stdout.split()

    def typed_in_a(self) -> list[str]:
        return [line.decode("utf-8") for line in self.target.lines()]

    def test_b_gets_nothing_a_gets_the_rest_and_closing_a_stops(self) -> None:
        b_window, b_log = self.open_second_target()
        self.start_program(MESSAGES, SETTINGS)
        self.session.press_f12()
        wait_until(lambda: len(self.typed_in_a()) >= 2, 30, "two lines in A")

        self.wine.focus(b_window)
        before = len(self.typed_in_a())
        time.sleep(AWAY_S)
        self.assertLessEqual(len(self.typed_in_a()) - before, 1, "at most the line under way")
        self.assertEqual(b_log.read_bytes(), b"", "nothing is typed into B")
        self.assertEqual(self.title(), "Parleon - Started")

        self.target.focus()
        count = len(self.typed_in_a())
        wait_until(lambda: len(self.typed_in_a()) >= count + 2, 30, "A to get more lines")
        typed = self.typed_in_a()
        self.assertEqual(typed, MESSAGES[:len(typed)], "in order, none lost or cut")

        self.session.xdotool("key", "alt+F4")  # A has the focus
        wait_until(lambda: self.title() == "Parleon - Stopped", 10, "the stop")
        wait_until(lambda: len(self.boxes()) == 1, 10, "the box that says why")
        time.sleep(5 * POLL_S)
        self.assertEqual(len(self.boxes()), 1, "one box")
        self.assertEqual(b_log.read_bytes(), b"")


if __name__ == "__main__":
    unittest.main()
