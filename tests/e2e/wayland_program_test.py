"""The whole program under a headless sway: F12, heard through sway's IPC, starts and stops
sending into the focused foot; "parleon --toggle" does the same from a desktop shortcut.

PARLEON_PROGRAM names the program. Each test runs a copy of it in a folder of its own, beside a
quick-save file, with its own settings; the seat's keyboard plays the user.
"""

from __future__ import annotations

import os
import signal
import subprocess
import time
import unittest
from pathlib import Path

from sway_session import SwaySession
from x11_session import F12_SEQUENCE  # what a terminal sends for F12 (foot as xterm)

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
INTERVAL_S = 1  # the shortest interval there is


class WaylandProgramTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = SwaySession()
        self.addCleanup(self.session.close)
        self.terminal = self.session.open_terminal()
        self.program = self.session.install_program(Path(PROGRAM), ["A", "B é", "C 漢字"])
        self.session.seed_settings(0, delay=0, interval=str(INTERVAL_S))

    def start_program(self) -> subprocess.Popen:
        process = self.session.spawn([str(self.program)], cwd=self.session.folder)
        self.session.focus(process.pid)
        with self.session.hold("Control_L"):
            self.session.keyboard.tap("o")  # Load Quick Save
        self.session.focus(self.terminal)
        return process

    def toggle(self) -> subprocess.CompletedProcess:
        return subprocess.run([str(self.program), "--toggle"], env=self.session.env,
                              capture_output=True, text=True, timeout=10)

    def typed(self) -> list[str]:
        return [line.decode("utf-8", "replace") for line in self.session.lines()]

    def expect_silence(self) -> None:
        count = len(self.typed())
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(self.typed()[count:], [])

    def f12_reaches_the_terminal(self) -> bool:
        count = len(self.typed())
        self.session.press_f12()
        self.session.keyboard.tap("Return")
        return self.session.wait_lines(count + 1)[-1] == F12_SEQUENCE

    def test_a_tap_of_f12_starts_and_a_second_stops(self) -> None:
        self.start_program()
        self.session.press_f12(hold_s=0)  # shorter than one poll
        self.session.wait_lines(4)
        self.session.press_f12()
        self.assertEqual(self.typed()[:4], ["A", "B é", "C 漢字", "A"])  # F12 kept from foot
        self.expect_silence()

    def test_f12_is_given_back_at_close_and_a_killed_instances_binding_replaced(self) -> None:
        self.start_program().send_signal(signal.SIGKILL)
        process = self.start_program()
        self.session.press_f12()
        self.session.wait_lines(1)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertTrue(self.f12_reaches_the_terminal(), self.typed())

    def test_the_toggle_command_starts_and_stops(self) -> None:
        process = self.start_program()
        result = self.toggle()
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.session.wait_lines(2)
        self.assertEqual(self.toggle().returncode, 0)
        self.assertEqual(self.typed()[:2], ["A", "B é"])
        self.expect_silence()
        process.terminate()
        process.wait(timeout=10)
        result = self.toggle()
        self.assertEqual((result.returncode, result.stderr),
                         (1, "parleon: Parleon is not running\n"))

    def test_without_sway_ipc_the_first_start_says_once_how_to_get_f12(self) -> None:
        env = {key: value for key, value in self.session.env.items() if key != "SWAYSOCK"}

        def windows_after_start() -> int:
            process = self.session.spawn([str(self.program)], cwd=self.session.folder, env=env)
            self.session.wait_window(process.pid)
            time.sleep(1)  # a box comes once the main window is up
            count = sum(window["pid"] == process.pid for window in self.session.windows())
            process.terminate()
            process.wait(timeout=10)
            return count

        self.assertEqual(windows_after_start(), 2)  # the main window and the box
        self.assertEqual(windows_after_start(), 1)


if __name__ == "__main__":
    unittest.main()
