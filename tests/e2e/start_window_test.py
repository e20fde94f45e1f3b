"""Sending kept to its start window under a real X server with a window manager (openbox, which
keeps _NET_ACTIVE_WINDOW): with "Type Only Into the Start Window" stored on, sending started by
F12 in terminal A types nothing into terminal B while B has the focus, goes on in A once A has it
again, and stops, saying so in one box, when A closes; after the Start button, the window that
takes the focus once the program has minimised is the one kept to.

PARLEON_PROGRAM names the program; xdotool moves the focus and presses F12.
"""

from __future__ import annotations

import os
import subprocess
import time
import unittest
from pathlib import Path

from recording_session import RECORDER, timed_records
from x11_session import F12_SEQUENCE, POLL_S, Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
MESSAGES = [f"line{number}" for number in range(1, 21)]
# Several intervals of 1 s: ticks that would type, were the focus not kept to A.
AWAY_S = 3.5


class TwoTerminals:
    """A session with openbox, terminal B, then terminal A (the session's own target), and the
    program with its list loaded, the option on and A in front."""

    def __init__(self, test: unittest.TestCase) -> None:
        self.session = Session()
        test.addCleanup(self.session.close)
        self.session.spawn(["openbox", "--sm-disable"])
        wait_until(self.window_manager_runs, 10, "the window manager")
        self.b_lines = self.session.folder / "b.jsonl"
        b = self.session.spawn(["xterm", "-geometry", "80x10+0+400", "-e", "python3",
                                str(RECORDER), str(self.b_lines)])
        wait_until(self.b_lines.exists, 20, "terminal B")
        self.b_window = self.window_of(b)
        self.session.open_terminal()
        self.a_window = self.session.target_window
        self.a_process = self.session.processes[-1]
        program = self.session.install_program(Path(PROGRAM), MESSAGES)
        self.session.seed_settings(0, delay=0, interval="1", start_window_only=True)
        self.process = self.session.spawn([str(program)], cwd=self.session.folder)
        # The window shown (its client leader window bears the program's name too).
        self.window = self.session.xdotool("search", "--sync", "--onlyvisible", "--pid",
                                           str(self.process.pid), "--name", "^Parleon$")
        self.activate(self.window)
        self.session.xdotool("key", "ctrl+o")
        self.activate(self.a_window)

    def window_manager_runs(self) -> bool:
        return "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.session.env,
            capture_output=True, text=True).stdout

    def window_of(self, process: subprocess.Popen) -> str:
        return self.session.xdotool("search", "--sync", "--pid", str(process.pid)).split()[0]

    def activate(self, window: str) -> None:
        self.session.xdotool("windowactivate", "--sync", window)

    def caption(self) -> str:
        return self.session.xdotool("getwindowname", self.window)

    def typed_in_a(self) -> list[str]:
        return [line.replace(F12_SEQUENCE, b"").decode("utf-8", "replace")
                for line in self.session.lines()]

    def typed_in_b(self) -> list[bytes]:
        return [line for _, line in timed_records(self.b_lines)]

    def boxes(self) -> list[str]:
        """The program's visible windows titled as its boxes are."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", "^Parleon$"],
                               env=self.session.env, capture_output=True, text=True)
        return found.stdout.split()


class StartWindowTest(unittest.TestCase):
    def test_b_gets_nothing_a_gets_the_rest_and_closing_a_stops(self) -> None:
        terminals = TwoTerminals(self)
        terminals.session.press_f12()
        self.expect_only_a_gets_lines(terminals)
        self.expect_closing_a_stops(terminals)

    def test_after_the_start_button_the_window_focused_next_is_the_start_window(self) -> None:
        terminals = TwoTerminals(self)
        terminals.activate(terminals.window)
        terminals.session.xdotool("key", "Tab", "space")  # from the list to the Start button
        # The window manager gives the focus back to A once the program has minimised.
        wait_until(lambda: terminals.session.xdotool("getactivewindow") == terminals.a_window, 5,
                   "A to have the focus")
        self.expect_only_a_gets_lines(terminals)

    def expect_only_a_gets_lines(self, terminals: TwoTerminals) -> None:
        wait_until(lambda: terminals.caption() == "Parleon - Started", 5, "the start")
        wait_until(lambda: len(terminals.typed_in_a()) >= 2, 10, "two lines in A")

        terminals.activate(terminals.b_window)
        before = len(terminals.typed_in_a())
        time.sleep(AWAY_S)
        # A line already under way when B took the focus may still end in A.
        self.assertLessEqual(len(terminals.typed_in_a()) - before, 1)
        self.assertEqual(terminals.typed_in_b(), [], "nothing is typed into B")
        self.assertEqual(terminals.caption(), "Parleon - Started")

        terminals.activate(terminals.a_window)
        count = len(terminals.typed_in_a())
        wait_until(lambda: len(terminals.typed_in_a()) >= count + 2, 10, "A to get more lines")
        typed = terminals.typed_in_a()
        self.assertEqual(typed, MESSAGES[:len(typed)], "in order, none lost or cut")

    def expect_closing_a_stops(self, terminals: TwoTerminals) -> None:
        terminals.a_process.terminate()
        terminals.a_process.wait(timeout=5)
        wait_until(lambda: terminals.caption() == "Parleon - Stopped", 5, "the stop")
        wait_until(lambda: len(terminals.boxes()) == 1, 5, "the box that says why")
        time.sleep(5 * POLL_S)
        self.assertEqual(len(terminals.boxes()), 1, "one box")
        self.assertEqual(terminals.typed_in_b(), [])


if __name__ == "__main__":
    unittest.main()
