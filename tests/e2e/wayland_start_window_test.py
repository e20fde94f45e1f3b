"""Sending kept to its start window under a headless sway: with "Type Only Into the Start
Window" stored on, sending started by F12 in foot A types nothing into foot B while B has the
focus, goes on in A once A has it again, and stops, saying so in one box, when A closes.

PARLEON_PROGRAM names the program; sway's IPC moves the focus, the seat's keyboard presses F12.
"""

from __future__ import annotations

import os
import time
import unittest
from pathlib import Path

from recording_session import RECORDER, timed_records
from sway_session import SwaySession
from x11_session import F12_SEQUENCE, POLL_S, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
MESSAGES = [f"line{number}" for number in range(1, 21)]
# Several intervals of 1 s: ticks that would type, were the focus not kept to A.
AWAY_S = 3.5


class WaylandStartWindowTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = SwaySession()
        self.addCleanup(self.session.close)
        self.b_lines = self.session.folder / "b.jsonl"
        self.b = self.session.spawn(["foot", "--app-id", "parleon-target-b", "python3",
                                     str(RECORDER), str(self.b_lines)]).pid
        wait_until(self.b_lines.exists, 20, "foot B")
        self.a = self.session.open_terminal()
        program = self.session.install_program(Path(PROGRAM), MESSAGES)
        self.session.seed_settings(0, delay=0, interval="1", start_window_only=True)
        self.process = self.session.spawn([str(program)], cwd=self.session.folder)
        self.session.focus(self.process.pid)
        with self.session.hold("Control_L"):
            self.session.keyboard.tap("o")  # Load Quick Save
        self.session.focus(self.a)

    def program_titles(self) -> list[str]:
        return [window.get("name") or "" for window in self.session.windows()
                if window["pid"] == self.process.pid]

    def caption(self) -> str:
        return next((title for title in self.program_titles() if title.startswith("Parleon -")),
                    "")

    def boxes(self) -> int:
        return self.program_titles().count("Parleon")

    def typed_in_a(self) -> list[str]:
        return [line.replace(F12_SEQUENCE, b"").decode("utf-8", "replace")
                for line in self.session.lines()]

    def typed_in_b(self) -> list[bytes]:
        return [line for _, line in timed_records(self.b_lines)]

    def test_b_gets_nothing_a_gets_the_rest_and_closing_a_stops(self) -> None:
        self.session.press_f12()
        wait_until(lambda: self.caption() == "Parleon - Started", 5, "the start")
        wait_until(lambda: len(self.typed_in_a()) >= 2, 10, "two lines in A")

        self.session.focus(self.b)
        before = len(self.typed_in_a())
        time.sleep(AWAY_S)
        self.assertLessEqual(len(self.typed_in_a()) - before, 1, "at most the line under way")
        self.assertEqual(self.typed_in_b(), [], "nothing is typed into B")
        self.assertEqual(self.caption(), "Parleon - Started")

        self.session.focus(self.a)
        count = len(self.typed_in_a())
        wait_until(lambda: len(self.typed_in_a()) >= count + 2, 10, "A to get more lines")
        typed = self.typed_in_a()
        self.assertEqual(typed, MESSAGES[:len(typed)], "in order, none lost or cut")

        self.session.swaymsg(f"[pid={self.a}]", "kill")
        wait_until(lambda: self.caption() == "Parleon - Stopped", 5, "the stop")
        wait_until(lambda: self.boxes() == 1, 5, "the box that says why")
        time.sleep(5 * POLL_S)
        self.assertEqual(self.boxes(), 1, "one box")
        self.assertEqual(self.typed_in_b(), [])


if __name__ == "__main__":
    unittest.main()
