"""The user's keymap around the X11 key sender: a layout loaded by someone else in the middle
of a message stays exactly as loaded, and a run killed in the middle of a message leaves nothing
remapped after the next start.

The programs under test come from the environment: PARLEON_SEND_KEYS types files through the
key sender, PARLEON_PROGRAM is the program itself.
"""

from __future__ import annotations

import os
import random
import signal
import subprocess
import time
import unittest
from pathlib import Path

from x11_session import Session, wait_until
from x11_stall_test import keymap

SEND_KEYS = os.environ.get("PARLEON_SEND_KEYS", "")
PROGRAM = os.environ.get("PARLEON_PROGRAM", "")


def mixed_line() -> str:
    """3,000 characters: 1,500 distinct ones that no US or German key types, among letters that
    the two layouts put on different keys (y and z swapped), and a German one."""
    rng = random.Random(11)
    text = [chr(0x4E00 + i) for i in range(1500)] + [rng.choice("yzYZqwä") for _ in range(1500)]
    rng.shuffle(text)
    return "".join(text)


class LayoutChangeTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)

    def check_change(self, first: str, then: str) -> None:
        self.session.set_layout(first)
        self.session.open_gtk_entry()
        line = mixed_line()
        path = self.session.folder / "message.txt"
        path.write_bytes((line + "{ENTER}").encode("utf-8"))
        sender = self.session.spawn([SEND_KEYS, str(path)], stdout=subprocess.PIPE, text=True)
        time.sleep(0.5)
        self.assertIsNone(sender.poll(), "the message is still being typed at the change")
        self.session.set_layout(then)
        output, _ = sender.communicate(timeout=60)
        self.assertEqual(output, "")
        left = keymap(self.session)
        self.session.set_layout(then)
        self.assertEqual(left, keymap(self.session), "the keymap is the one loaded, exactly")
        self.assertEqual([text.decode() for text in self.session.wait_lines(1, 30)], [line])

    def test_a_german_layout_loaded_in_the_middle_of_a_message_stays(self) -> None:
        self.check_change("us", "de")

    def test_a_us_layout_loaded_in_the_middle_of_a_message_stays(self) -> None:
        self.check_change("de", "us")


class KillTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.open_terminal()
        self.before = keymap(self.session)
        line = "".join(chr(0x4E00 + i) for i in range(20_000))
        self.program = self.session.install_program(Path(PROGRAM), [line])
        self.session.seed_settings(way=0, delay=0, interval="1")

    def kill_in_the_middle_of_a_message(self) -> None:
        process = self.session.start_program(self.program)
        self.session.press_f12()
        wait_until(lambda: keymap(self.session) != self.before, 20, "free keycodes remapped")
        process.send_signal(signal.SIGKILL)
        process.wait(timeout=10)
        self.assertNotEqual(keymap(self.session), self.before, "the kill left keycodes remapped")

    def test_a_run_killed_in_the_middle_of_a_message_leaves_nothing_remapped_after_a_start(
            self) -> None:
        self.kill_in_the_middle_of_a_message()
        self.session.start_program(self.program)
        self.assertEqual(keymap(self.session), self.before)

    def test_what_a_killed_run_left_goes_back_with_the_next_message_that_remaps(self) -> None:
        self.kill_in_the_middle_of_a_message()
        path = self.session.folder / "message.txt"
        path.write_bytes("\u00e9\u4e00{ENTER}".encode("utf-8"))
        self.session.run([SEND_KEYS, str(path)])
        self.assertEqual(keymap(self.session), self.before)


if __name__ == "__main__":
    unittest.main()
