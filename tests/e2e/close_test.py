"""The list at the program's end under a real X server: a termination signal (as a logout sends)
keeps messages the quick-save file lacks in the recovery file, and the next start offers them
back.

PARLEON_PROGRAM names the program; xdotool plays the user.
"""

from __future__ import annotations

import os
import signal
import subprocess
import unittest
from pathlib import Path

from x11_session import Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")


class CloseTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.open_terminal()
        self.program = self.session.install_program(Path(PROGRAM), ["A", "B é"])
        self.session.seed_settings(0, delay=0, interval="5")
        self.recovery = self.session.folder / "state" / self.program.name / "recovery.txt"
        self.quick_save = self.program.parent / "quicksave.txt"

    def start(self) -> tuple[subprocess.Popen, str]:
        process = self.session.spawn([str(self.program)], cwd=self.session.folder)
        return process, self.session.program_window(process)

    def windows(self, process: subprocess.Popen) -> list[str]:
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid),
                                "--name", "^Parleon$"], env=self.session.env,
                               capture_output=True, text=True)
        return found.stdout.split()

    def test_a_termination_signal_keeps_unsaved_messages_for_the_next_start(self) -> None:
        process, window = self.start()
        self.session.focus(window)
        self.session.xdotool("key", "ctrl+o")
        self.session.xdotool("key", "ctrl+o")  # two loads: the list is more than the file holds
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertEqual(self.recovery.read_bytes(),
                         "1:A\n4:B é\n1:A\n4:B é\n".encode("utf-8"))
        self.assertEqual(self.quick_save.read_bytes(), "A\r\nB é\r\n".encode("utf-8"))

        process, window = self.start()
        wait_until(lambda: len(self.windows(process)) == 2, 20, "the offer to put them back")
        offer = next(found for found in self.windows(process) if found != window)
        self.session.focus(offer)
        self.session.xdotool("key", "Return")  # Put Back
        wait_until(lambda: len(self.windows(process)) == 1, 10, "the offer to close")
        self.assertEqual(self.recovery.read_bytes(), b"", "offered once")
        self.session.focus(window)
        self.session.xdotool("key", "ctrl+s")
        wait_until(lambda: self.quick_save.read_bytes().count(b"\r\n") == 4, 10, "the save")
        self.assertEqual(self.quick_save.read_bytes(), "A\r\nB é\r\n".encode("utf-8") * 2)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertEqual(self.recovery.read_bytes(), b"", "saved: nothing to keep")

    def test_a_list_as_loaded_keeps_nothing(self) -> None:
        process, window = self.start()
        self.session.load_quick_save(window)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertFalse(self.recovery.exists() and self.recovery.read_bytes())


if __name__ == "__main__":
    unittest.main()
