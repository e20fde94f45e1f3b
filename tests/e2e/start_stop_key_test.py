"""A start/stop key of the user's choice under a real X server: with F9 stored, F9 starts and
stops sending, and F12 then does nothing.

PARLEON_PROGRAM names the program; xdotool presses the keys while a terminal has the focus.
"""

from __future__ import annotations

import os
import time
import unittest
from pathlib import Path

from x11_session import Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
# Several polls: long enough for a toggle to show.
SETTLE_S = 0.5


def press(session: Session, key: str) -> None:
    session.xdotool("keydown", key, "sleep", "0.2", "keyup", key)


class StartStopKeyTest(unittest.TestCase):
    def test_the_stored_key_starts_and_stops_and_f12_does_nothing(self) -> None:
        with Session() as session:
            session.open_terminal()
            program = session.install_program(Path(PROGRAM), ["tick"])
            session.seed_settings(0, delay=0, interval="10")
            conf = session.folder / "config" / "Parleon.conf"
            conf.write_text(conf.read_text(encoding="utf-8") +
                            "[StartStopKey]\nStartStopKey\\StartStopKey=F9\n", encoding="utf-8")
            process = session.spawn([str(program)], cwd=session.folder)
            window = session.program_window(process)
            session.load_quick_save(window)
            for caption in ["Parleon - Started", "Parleon - Stopped"]:
                press(session, "F9")
                wait_until(lambda: session.xdotool("getwindowname", window) == caption, 5,
                           f"F9 to show {caption!r}")
            press(session, "F12")
            time.sleep(SETTLE_S)
            self.assertEqual(session.xdotool("getwindowname", window), "Parleon - Stopped")


if __name__ == "__main__":
    unittest.main()
