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
from x11_stall_test import keymap, open_gtk_entry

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
        open_gtk_entry(self.session)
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
    def test_a_run_killed_in_the_middle_of_a_message_leaves_nothing_remapped_after_a_start(
            self) -> None:
        session = Session()
        self.addCleanup(session.close)
        session.open_terminal()
        before = keymap(session)
        line = "".join(chr(0x4E00 + i) for i in range(20_000))
        program = session.install_program(Path(PROGRAM), [line])
        session.seed_settings(way=0, delay=0, interval="1")
        process = self.start(session, program)
        session.press_f12()
        wait_until(lambda: keymap(session) != before, 20, "free keycodes remapped")
        process.send_signal(signal.SIGKILL)
        process.wait(timeout=10)
        self.assertNotEqual(keymap(session), before, "the kill left keycodes remapped")

        self.start(session, program)
        self.assertEqual(keymap(session), before)

    def start(self, session: Session, program: Path) -> subprocess.Popen:
        """Starts the program and loads its quick-save file, the terminal keeping the focus."""
        process = session.spawn([str(program)], cwd=session.folder)
        session.load_quick_save(session.program_window(process))
        return process


if __name__ == "__main__":
    unittest.main()
