"""The start/stop keys the end-to-end tests choose instead of F12, and the proof each desktop's
test makes with every one of them: the chosen key starts sending and stops it, and F12 then
starts nothing.

A desktop's test derives from ChosenKeyCase and is decorated with @for_each_chosen_key, which
gives it one test per key of CHOSEN_KEYS.
"""

from __future__ import annotations

import re
import time
import unittest
from typing import Callable

from recording_session import wait_until
from x11_session import F12_SEQUENCE  # what a terminal (xterm, foot) gets for F12

# Each key as the program stores it, with the keysyms a user holds for it, in the order pressed.
CHOSEN_KEYS = {
    "F9": ("F9",),
    "Ctrl+F9": ("Control_L", "F9"),
}
INTERVAL_S = 1  # the shortest interval there is
# Ten polls: long enough for a toggle to show, and for what was on its way at a stop, also on a
# busy machine.
SETTLE_S = 1.0


class ChosenKeyCase(unittest.TestCase):
    """What a desktop's test gives: a program started with a key stored, the user's hands and
    the lines the target, a terminal unless told otherwise, got."""

    def start_with_key(self, name: str) -> None:
        """Starts the program with the key stored (order top to bottom, no random delay, the
        interval INTERVAL_S), loads its list and gives the target the focus."""
        raise NotImplementedError

    def press_keys(self, *keysyms: str) -> None:
        raise NotImplementedError

    def lines(self) -> list[bytes]:
        raise NotImplementedError

    def expect_f12_left_to_the_target(self) -> None:
        """Checks that F12, pressed last, reached the focused terminal, which the desktop would
        have kept from it while F12 was bound."""
        count = len(self.lines())
        self.press_keys("Return")
        self.assertTrue(self.wait_lines(count + 1)[-1].endswith(F12_SEQUENCE), self.lines())

    def wait_lines(self, count: int) -> list[bytes]:
        wait_until(lambda: len(self.lines()) >= count, 20, f"{count} lines")
        return self.lines()

    def expect_silence(self, what: str) -> None:
        time.sleep(SETTLE_S)
        count = len(self.lines())
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(len(self.lines()), count, what)

    def prove_chosen_key(self, name: str, keysyms: tuple[str, ...]) -> None:
        self.start_with_key(name)
        self.expect_toggles_and_f12_does_nothing(name, keysyms)
        self.expect_f12_left_to_the_target()

    def expect_toggles_and_f12_does_nothing(self, name: str, keysyms: tuple[str, ...]) -> None:
        count = len(self.lines())
        self.press_keys(*keysyms)
        self.wait_lines(count + 2)  # sending started
        self.press_keys(*keysyms)
        self.expect_silence(f"lines typed after {name} stopped sending")
        self.press_keys("F12")
        self.expect_silence("lines typed after F12")


def for_each_chosen_key(case: type[ChosenKeyCase]) -> type[ChosenKeyCase]:
    """Gives the case one test per chosen key: test_f9_starts_and_stops_and_f12_does_nothing
    and so on."""
    for name, keysyms in CHOSEN_KEYS.items():
        test: Callable[[ChosenKeyCase], None] = (
            lambda self, name=name, keysyms=keysyms: self.prove_chosen_key(name, keysyms))
        slug = re.sub(r"\W+", "_", name.lower())
        setattr(case, f"test_{slug}_starts_and_stops_and_f12_does_nothing", test)
    return case
