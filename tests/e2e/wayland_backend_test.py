"""The Wayland key sender against a headless sway and real targets: foot, a GTK 3 entry, a GTK 4
entry, and xterm under sway's Xwayland.

PARLEON_WAYLAND_SEND_KEYS types files through the key sender and ends once all is typed.
"""

from __future__ import annotations

import os
import signal
import subprocess
import time
import unittest

from recording_session import HERE
from sway_session import SYSTEM_PYTHON, SwaySession
from corpus import CORPUS, CORPUS_LINES, corpus, long_line

SEND_KEYS = os.environ.get("PARLEON_WAYLAND_SEND_KEYS", "")
GTK4_RECORDER = HERE / "gtk4_line_recorder.py"

COMBINING_AND_SCRIPTS = ("e\u0301 a\u0308\u0323 👩‍💻 🇩🇪 👍🏿 Ελληνικά Русский עברית العربية "
                         "हिन्दी ไทย 한국어 ქართული 𝄞 \U0010FFFD")


class SenderCase(unittest.TestCase):
    """Each test gets its own sway with a focused target."""

    send_keys = SEND_KEYS  # the driver that types

    def setUp(self) -> None:
        self.session = SwaySession()
        self.addCleanup(self.session.close)
        self.open_target()

    def open_target(self) -> None:
        self.target = self.session.open_terminal()

    def send(self, *messages: str) -> list[str]:
        """Types each message through one sender; returns what the driver printed."""
        files = []
        for index, message in enumerate(messages):
            path = self.session.folder / f"message{index}.txt"
            path.write_bytes(message.encode("utf-8"))
            files.append(str(path))
        return self.session.run([self.send_keys, *files], text=True).stdout.splitlines()

    def expect_lines(self, expected: list[str]) -> None:
        try:
            self.session.wait_lines(len(expected))
        finally:
            self.assertEqual(self.session.lines(), [line.encode("utf-8") for line in expected])

    def test_every_character_arrives_exactly(self) -> None:
        line = long_line()
        self.assertEqual(self.send(CORPUS + COMBINING_AND_SCRIPTS + "{ENTER}" + line + "{ENTER}"),
                         [])
        self.expect_lines(CORPUS_LINES + [COMBINING_AND_SCRIPTS, line])

    def test_the_benchmark_corpus_message_by_message(self) -> None:
        # Many short messages, each on keymaps of its own, as fast as the sender goes.
        lines = corpus()
        self.assertEqual(self.send(*(line + "{ENTER}" for line in lines)), [])
        self.expect_lines(lines)


class FootTest(SenderCase):
    def test_held_shift_and_caps_lock_do_not_change_the_text(self) -> None:
        keyboard = self.session.keyboard
        keyboard.tap("Caps_Lock")
        with self.session.hold("Shift_L"):
            self.send("aBc é 1! z{ENTER}", "second{ENTER}")
            keyboard.tap("a")  # the user's own keyboard still has its Shift and Caps Lock
        keyboard.tap("a", "Caps_Lock", "a", "Return")
        self.expect_lines(["aBc é 1! z", "second", "aAa"])

    def test_a_window_that_stops_reading_for_a_while_gets_every_key_and_stays_connected(
            self) -> None:
        # The compositor drops a client whose socket overflows: the keys wait for the window.
        line = ("The quick brown fox jumps over the lazy dog, 0123456789! " * 400)[:20000]
        path = self.session.folder / "long.txt"
        path.write_text(line + "{ENTER}", encoding="utf-8")
        sender = self.session.spawn([self.send_keys, str(path)], stdout=subprocess.PIPE, text=True)
        time.sleep(0.1)
        os.kill(self.target, signal.SIGSTOP)
        time.sleep(1.5)
        os.kill(self.target, signal.SIGCONT)
        self.assertEqual(sender.communicate(timeout=60)[0], "")
        self.expect_lines([line])

    def test_a_message_of_more_characters_than_a_keymap_holds(self) -> None:
        line = "".join(chr(0x4E00 + i) for i in range(600)) + "ab"
        self.assertEqual(self.send(line + "{ENTER}" + line[::-1] + "{ENTER}"), [])
        self.expect_lines([line, line[::-1]])


class GtkTest(SenderCase):
    def open_target(self) -> None:
        self.session.open_gtk_entry()

    def test_enter_alone_and_between_keymaps(self) -> None:
        # GTK 3 misses an Enter whose key moves between keymaps, or that comes in a keymap of
        # Return alone.
        line = "".join(chr(0x4E00 + i) for i in range(300))
        self.assertEqual(self.send("{ENTER}", "x{ENTER}{ENTER}", line + "{ENTER}"), [])
        self.expect_lines(["", "x", "", line])


class Gtk4Test(SenderCase):
    def open_target(self) -> None:
        self.session.open_target([SYSTEM_PYTHON, str(GTK4_RECORDER), str(self.session.lines_file)])


class XwaylandTest(SenderCase):
    def open_target(self) -> None:
        self.session.open_target(["xterm", "-u8", "-e", *self.session.recorder_command()],
                                 env=self.session.x_env())


if __name__ == "__main__":
    unittest.main()
