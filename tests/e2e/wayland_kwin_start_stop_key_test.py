"""A start/stop key of the user's choice under a headless KDE Plasma compositor: with F9 or
Ctrl+F9 stored, the program registers that key, not F12, as its shortcut with KDE's global
shortcut service; the key starts and stops sending into an X11 terminal, and F12 then does
nothing in the program and reaches the terminal. Another program holding F12 there changes
none of it.

PARLEON_PROGRAM names the program. The remote-desktop portal plays the user's keyboard.
"""

from __future__ import annotations

import os
import unittest
from pathlib import Path

from kwin_session import KwinSession
from recording_session import wait_until
from start_stop_keys import CHOSEN_KEYS, INTERVAL_S, ChosenKeyCase, for_each_chosen_key

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
# Each chosen key as the service's answer gives it: a Qt key code, modifiers included.
QT_KEY_F9, QT_KEY_F12, QT_CTRL = 0x01000038, 0x0100003b, 0x04000000
SHORTCUT_KEYS = {"F9": f"([{QT_KEY_F9}],)", "Ctrl+F9": f"([{QT_CTRL | QT_KEY_F9}],)"}


@for_each_chosen_key
class KwinStartStopKeyTest(ChosenKeyCase):
    def setUp(self) -> None:
        self.session = KwinSession()
        self.addCleanup(self.session.close)
        self.session.mark_desktop_notice_shown()

    def start_with_key(self, name: str) -> None:
        program = self.session.install_program(Path(PROGRAM), ["A", "B"])
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S), start_stop_key=name)
        self.session.start_program(program)
        wait_until(lambda: self.session.shortcut_keys() == SHORTCUT_KEYS[name], 10,
                   f"{name} as the program's shortcut, now {self.session.shortcut_keys()!r}")

    def press_keys(self, *keysyms: str) -> None:
        self.session.press_keys(*keysyms)

    def lines(self) -> list[bytes]:
        return self.session.lines()

    def test_the_chosen_key_is_registered_while_another_program_has_f12(self) -> None:
        other = str(["other", "grab", "Other", "Grab"])

        def others_keys() -> str:
            return self.session.kglobalaccel(
                "/kglobalaccel", "org.kde.KGlobalAccel.shortcut", other).strip()

        self.session.kglobalaccel("/kglobalaccel", "org.kde.KGlobalAccel.doRegister", other)
        self.session.kglobalaccel("/kglobalaccel", "org.kde.KGlobalAccel.setShortcut", other,
                                  f"[{QT_KEY_F12}]", "6")
        self.assertEqual(others_keys(), f"([{QT_KEY_F12}],)")
        self.start_with_key("F9")
        self.expect_toggles_and_f12_does_nothing("F9", CHOSEN_KEYS["F9"])
        self.assertEqual(others_keys(), f"([{QT_KEY_F12}],)")


if __name__ == "__main__":
    unittest.main()
