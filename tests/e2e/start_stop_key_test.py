"""A start/stop key of the user's choice under a real X server: with F9 or Ctrl+F9 stored, that
key starts and stops sending into a terminal, and F12 then does nothing.

PARLEON_PROGRAM names the program; xdotool presses the keys while the terminal has the focus.
"""

from __future__ import annotations

import os
import unittest
from pathlib import Path

from start_stop_keys import INTERVAL_S, ChosenKeyCase, for_each_chosen_key
from x11_session import Session

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")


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


if __name__ == "__main__":
    unittest.main()
