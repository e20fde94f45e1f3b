"""The whole program in a Wayland session whose compositor lets it hear no key (here a headless
sway without its IPC, as GNOME is): F12 is heard through Xwayland's key map while an X11 window
has the focus, and the first start says so, with the toggle command for every other window.

PARLEON_PROGRAM names the program.
"""

from __future__ import annotations

import os
import time
import unittest
from pathlib import Path

from recording_session import wait_until
from sway_session import SwaySession
from x11_session import F12_SEQUENCE  # what a terminal sends for F12

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
MESSAGES = ["A", "B é"]


class XwaylandF12Test(unittest.TestCase):
    def test_f12_in_an_x11_window_starts_and_stops(self) -> None:
        session = SwaySession()
        self.addCleanup(session.close)
        x_env = session.x_env()
        program = session.install_program(Path(PROGRAM), MESSAGES)
        session.seed_settings(0, delay=0, interval="1")
        env = {key: value for key, value in session.env.items() if key != "SWAYSOCK"}
        env["DISPLAY"] = x_env["DISPLAY"]
        process = session.spawn([str(program)], cwd=session.folder, env=env)

        def windows() -> int:
            return sum(window["pid"] == process.pid for window in session.windows())

        wait_until(lambda: windows() == 2, 20, "the notice about this desktop")
        session.keyboard.tap("Return")  # closes it
        wait_until(lambda: windows() == 1, 10, "the notice to close")
        session.focus(process.pid)
        with session.hold("Control_L"):
            session.keyboard.tap("o")  # Load Quick Save
        session.env = x_env
        session.open_target(["xterm", "-u8", "-e", *session.recorder_command()])
        session.press_f12()
        session.wait_lines(2)
        session.press_f12()
        count = len(session.lines())
        time.sleep(2.5)
        expected = [m.encode("utf-8") for m in (MESSAGES * 2)[:count]]
        expected[0] = F12_SEQUENCE + expected[0]  # F12 reaches the window too
        self.assertEqual(session.lines(), expected)


if __name__ == "__main__":
    unittest.main()
