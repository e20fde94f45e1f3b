"""A start/stop key of the user's choice under wine: with F9 or Ctrl+F9 stored in the registry,
as the program stores it, that key starts and stops sending into the Windows logging target,
and F12 then does nothing; a tap of Ctrl+F9 too short for a poll to find Ctrl held counts, and
so does Ctrl+Pause, which Windows calls Break.

The environment is that of wine_program_test.py; xdotool presses the keys while the target has
the focus.
"""

from __future__ import annotations

import time
import unittest

from start_stop_keys import CHOSEN_KEYS, INTERVAL_S, SETTLE_S, ChosenKeyCase, for_each_chosen_key
from wine_program_test import WineProgramCase
from x11_session import wait_until

TAP_S = 0.02


@for_each_chosen_key
class WineStartStopKeyTest(WineProgramCase, ChosenKeyCase):
    def start_with_key(self, name: str) -> None:
        self.start_program(["A", "B"], {"Way": "0", "Delay": "0", "TxtTime": str(INTERVAL_S),
                                        "StartStopKey": name})

    def press_keys(self, *keysyms: str) -> None:
        self.session.press_keys(*keysyms)

    def lines(self) -> list[bytes]:
        return self.target.lines()

    def expect_f12_left_to_the_target(self) -> None:
        """Nothing to see: Windows keeps no key from the target, and F12 types no character."""

    def test_each_20_ms_tap_of_ctrl_f9_toggles_once(self) -> None:
        # Ctrl is let go of right after F9, long before the next poll.
        self.expect_each_tap_toggles_once("Ctrl+F9", CHOSEN_KEYS["Ctrl+F9"])

    def test_each_20_ms_tap_of_ctrl_pause_toggles_once(self) -> None:
        # Windows gives Pause pressed with Ctrl as another key: Break.
        self.expect_each_tap_toggles_once("Ctrl+Pause", ("Control_L", "Pause"))

    def expect_each_tap_toggles_once(self, name: str, keysyms: tuple[str, ...]) -> None:
        self.start_with_key(name)
        for tap, caption in enumerate(["Parleon - Started", "Parleon - Stopped"] * 2):
            self.session.press_keys(*keysyms, hold_s=TAP_S)
            wait_until(lambda: self.title() == caption, 5, f"tap {tap + 1} to show {caption!r}")
            time.sleep(SETTLE_S)
            self.assertEqual(self.title(), caption, f"tap {tap + 1} toggled more than once")


if __name__ == "__main__":
    unittest.main()
