"""A start/stop key of the user's choice under a real X server: with F9 or Ctrl+F9 stored, that
key starts and stops sending into a terminal, and F12 then does nothing but reach the terminal;
a tap of it too short for a poll to find it held counts when its modifiers were held at its
press.

PARLEON_PROGRAM names the program, PARLEON_F12_STATE reports a key through its X11 key
state; xdotool presses the keys while the terminal has the focus.
"""

from __future__ import annotations

import os
import unittest
from pathlib import Path

from start_stop_keys import INTERVAL_S, ChosenKeyCase, for_each_chosen_key
from x11_session import Session

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
# Far shorter than a poll: gone before the next read.
TAP_S = 0.01


@for_each_chosen_key
class StartStopKeyTest(ChosenKeyCase):
    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.open_terminal()

    def start_with_key(self, name: str) -> None:
        program = self.session.install_program(Path(PROGRAM), ["A", "B"])
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S), start_stop_key=name)
        self.session.start_program(program)

    def press_keys(self, *keysyms: str) -> None:
        self.session.press_keys(*keysyms)

    def lines(self) -> list[bytes]:
        return self.session.lines()

    def test_a_tap_between_two_reads_counts_with_the_modifiers_held_at_its_press(self) -> None:
        cases = [
            # stored key, keys tapped (let go of the last first), then two reads
            ("Ctrl+F9", ("Control_L", "F9"), ["down", "up"]),
            ("Ctrl+F9", ("F9",), ["up", "up"]),
            ("Ctrl+F9", ("Control_L",), ["up", "up"]),
            ("F9", ("F9",), ["down", "up"]),
            ("F9", ("Shift_L", "F9"), ["down", "up"]),  # without modifiers, whatever is held
        ]
        for name, keysyms, reads in cases:
            with self.subTest(key=name, tapped=keysyms):
                ask = self.session.f12_state(name)
                self.assertEqual(ask(), "up")
                self.session.press_keys(*keysyms, hold_s=TAP_S)
                self.assertEqual([ask(), ask()], reads)


if __name__ == "__main__":
    unittest.main()
