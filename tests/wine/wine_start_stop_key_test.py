"""A start/stop key of the user's choice under wine: with F9 or Ctrl+F9 stored in the registry,
as the program stores it, that key starts and stops sending into the Windows logging target,
and F12 then does nothing.

The environment is that of wine_program_test.py; xdotool presses the keys while the target has
the focus.
"""

from __future__ import annotations

import unittest

from start_stop_keys import INTERVAL_S, ChosenKeyCase, for_each_chosen_key
from wine_program_test import WineProgramCase


@for_each_chosen_key
class WineStartStopKeyTest(WineProgramCase, ChosenKeyCase):
    def start_with_key(self, name: str) -> None:
        self.start_program(["A", "B"], {"Way": "0", "Delay": "0", "TxtTime": str(INTERVAL_S),
                                        "StartStopKey": name})

    def press_keys(self, *keysyms: str) -> None:
        self.session.press_keys(*keysyms)

    def lines(self) -> list[bytes]:
        return self.target.lines()


if __name__ == "__main__":
    unittest.main()
