"""A start/stop key of the user's choice under a headless sway: with F9 or Ctrl+F9 stored, the
program binds that key instead of F12, the key starts and stops sending into foot, and F12 then
does nothing in the program and reaches foot again, also after a reload of sway's configuration;
a binding of the user's own on F12 stays.

PARLEON_PROGRAM names the program; the seat's keyboard plays the user.
"""

from __future__ import annotations

import os
import time
import unittest
from pathlib import Path

from recording_session import wait_until
from start_stop_keys import CHOSEN_KEYS, INTERVAL_S, ChosenKeyCase, for_each_chosen_key
from sway_session import SwaySession

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")


@for_each_chosen_key
class WaylandStartStopKeyTest(ChosenKeyCase):
    def setUp(self) -> None:
        self.session = SwaySession()
        self.addCleanup(self.session.close)
        self.terminal = self.session.open_terminal()

    def start_with_key(self, name: str) -> None:
        program = self.session.install_program(Path(PROGRAM), ["A", "B"])
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S), start_stop_key=name)
        process = self.session.spawn([str(program)], cwd=self.session.folder)
        self.session.focus(process.pid)
        with self.session.hold("Control_L"):
            self.session.keyboard.tap("o")  # Load Quick Save
        self.session.focus(self.terminal)

    def press_keys(self, *keysyms: str) -> None:
        self.session.press_keys(*keysyms)

    def lines(self) -> list[bytes]:
        return self.session.lines()

    def test_a_binding_of_the_users_own_on_f12_is_kept_when_another_key_is_chosen(self) -> None:
        pressed = self.session.sway_folder / "f12-pressed"
        self.session.swaymsg(f"bindsym F12 exec touch {pressed}")
        self.start_with_key("F9")
        self.session.press_keys("F12")
        wait_until(pressed.exists, 5, "the user's own F12 binding to run")

    def test_a_reload_of_sway_binds_the_chosen_key_again_and_not_f12(self) -> None:
        self.start_with_key("Ctrl+F9")
        self.session.swaymsg("reload")
        time.sleep(1)  # sway reloads when it is idle, then tells the program
        self.expect_toggles_and_f12_does_nothing("Ctrl+F9", CHOSEN_KEYS["Ctrl+F9"])
        self.expect_f12_left_to_the_target()


if __name__ == "__main__":
    unittest.main()
