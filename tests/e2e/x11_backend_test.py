"""The X11 key sender and key state against a real X server and a real terminal.

The programs under test come from the environment: PARLEON_SEND_KEYS types files through the
key sender, PARLEON_F12_STATE reports F12 through the key state.
"""

from __future__ import annotations

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from corpus import CORPUS, CORPUS_LINES, long_line
from x11_session import F12_STATE, Session, wait_until

SEND_KEYS = os.environ.get("PARLEON_SEND_KEYS", "")
QT_LINE_RECORDER = os.environ.get("PARLEON_QT_LINE_RECORDER", "")

NO_DISPLAY_TEXT = ("error: Cannot type: no X display could be opened. Parleon types into the "
                   "windows of an X11 session.")
WAYLAND_TEXT = ("error: Cannot type: this Wayland session gives Parleon no access to an X "
                "display. Parleon can type only into X11 windows; start it in an X11 session.")
NO_XTEST_TEXT = ("error: Cannot type: the X server does not offer the XTEST extension that "
                 "typing needs.")
LOST_TEXT = "error: Typing stopped: the connection to the X display was lost."


class SenderCase(unittest.TestCase):
    """Each test gets its own X server with a focused terminal."""

    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.open_target()

    def open_target(self) -> None:
        self.session.open_terminal()

    def send(self, *messages: str, options: tuple[str, ...] = ()) -> list[str]:
        """Types each message through one sender; returns what the driver printed."""
        files = []
        for index, message in enumerate(messages):
            path = self.session.folder / f"message{index}.txt"
            path.write_bytes(message.encode("utf-8"))
            files.append(str(path))
        result = self.session.run([SEND_KEYS, *options, *files], text=True)
        return result.stdout.splitlines()

    def expect_lines(self, expected: list[str]) -> None:
        got = self.session.wait_lines(len(expected))
        self.assertEqual([line.decode("utf-8", "replace") for line in got], expected)


class TypingTest(SenderCase):
    def test_every_character_arrives_exactly(self) -> None:
        line = long_line()
        self.assertEqual(self.send(CORPUS + line + "{ENTER}"), [])
        self.expect_lines(CORPUS_LINES + [line])

    def test_the_keymap_changes_only_for_characters_no_key_types(self) -> None:
        plain = "Plain text, all on the keyboard: 0-9 ~!@#$%^&*(){ENTER}"
        special = "é€漢 " * 100 + "{ENTER}"
        self.assertEqual(self.send(plain, options=("--count-changes",)), ["changes 0"])
        # One change puts the three characters on spare keys, one gives the keys back.
        self.assertEqual(self.send(special, options=("--count-changes",)), ["changes 2"])
        self.expect_lines([plain.removesuffix("{ENTER}"), "é€漢 " * 100])

    def test_held_modifiers_do_not_change_the_text_and_are_held_again(self) -> None:
        expected = []
        for modifier, held_a in (("shift", "A"), ("ctrl", "\x01"), ("ISO_Level3_Shift", "a")):
            self.session.xdotool("keydown", modifier)
            self.send("aBc ÀéÎ 1! z{ENTER}")
            self.session.xdotool("key", "a")  # still held: Shift+a, Ctrl+a or AltGr+a
            self.session.xdotool("keyup", modifier)
            self.session.xdotool("key", "b", "Return")  # not left stuck
            expected += ["aBc ÀéÎ 1! z", held_a + "b"]
            self.expect_lines(expected)

    def test_caps_lock_does_not_change_the_text_and_stays_on(self) -> None:
        self.session.xdotool("key", "Caps_Lock")
        self.send("aBc ÀéÎ õ 1! z{ENTER}")
        self.session.xdotool("key", "a", "Return", "Caps_Lock", "a", "Return")
        self.expect_lines(["aBc ÀéÎ õ 1! z", "A", "a"])

    def test_a_german_layout_types_exactly_dead_keys_and_altgr_included(self) -> None:
        self.session.set_layout("-layout", "de")
        message = "^1 `2 ´3 ~ @{}[]\\| € µ²³ äöüÄÖÜß yzYZ 'ÀÉ' <>{ENTER}"
        self.assertEqual(self.send(message, options=("--count-changes",)), ["changes 2"])
        self.expect_lines([message.removesuffix("{ENTER}")])

    def test_a_layout_switch_between_messages_is_followed(self) -> None:
        driver = self.session.spawn([SEND_KEYS, "--step", *self.message_files("yz ö{ENTER}", 2)],
                                    stdin=subprocess.PIPE, text=True)
        driver.stdin.write("go\n")
        driver.stdin.flush()
        self.session.wait_lines(1)
        self.session.set_layout("-layout", "de")
        driver.stdin.write("go\n")
        driver.stdin.close()
        driver.wait(timeout=20)
        self.expect_lines(["yz ö", "yz ö"])

    def test_the_active_group_of_a_two_layout_keymap_is_used(self) -> None:
        self.session.set_layout("-layout", "us,de")
        message = "yz ö @{}|~ aB{ENTER}"
        # In the German group every one of these characters is on a key.
        self.assertEqual(self.send(message, options=("--count-changes", "--group", "1")),
                         ["changes 0"])
        self.expect_lines([message.removesuffix("{ENTER}")])

    def message_files(self, message: str, count: int) -> list[str]:
        path = self.session.folder / "message.txt"
        path.write_bytes(message.encode("utf-8"))
        return [str(path)] * count


class QtTypingTest(SenderCase):
    """A Qt window reads a changed keymap when it handles the notification, not at the key."""

    def open_target(self) -> None:
        self.session.open_qt_window(QT_LINE_RECORDER)

    def test_every_character_arrives_exactly(self) -> None:
        self.assertEqual(self.send(CORPUS), [])
        self.expect_lines(CORPUS_LINES)

    def test_many_batches_of_spare_keys_arrive_exactly(self) -> None:
        # Fifty keymaps' worth, into a field that slows down as its line grows.
        line = "".join(chr(0x4E00 + i) for i in range(2000))
        self.assertEqual(self.send(line + "{ENTER}"), [])
        self.expect_lines([line])


class FailureTest(unittest.TestCase):
    """Failures are shown once each, and the sender never ends the program."""

    def run_driver(self, env: dict[str, str], *messages: str) -> subprocess.CompletedProcess:
        with tempfile.TemporaryDirectory() as folder:
            files = []
            for index, message in enumerate(messages):
                path = Path(folder) / f"m{index}.txt"
                path.write_text(message, encoding="utf-8")
                files.append(str(path))
            return subprocess.run([SEND_KEYS, *files], env=env, capture_output=True, text=True,
                                  timeout=30)

    def test_without_a_display(self) -> None:
        base = {key: value for key, value in os.environ.items()
                if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for extra, text in (({}, NO_DISPLAY_TEXT), ({"WAYLAND_DISPLAY": "wayland-0"},
                                                      WAYLAND_TEXT)):
            result = self.run_driver({**base, **extra}, "a{ENTER}", "b{ENTER}")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.splitlines(), [text])

    def test_a_server_without_xtest(self) -> None:
        with Session(server_args=("-extension", "XTEST")) as session:
            result = self.run_driver(session.env, "a{ENTER}", "b{ENTER}")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.splitlines(), [NO_XTEST_TEXT])

    def test_a_lost_connection(self) -> None:
        with Session() as session:
            session.open_terminal()
            driver = session.spawn([SEND_KEYS, "--step", *self.files(session, 3)],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            driver.stdin.write("go\n")
            driver.stdin.flush()
            session.wait_lines(1)
            session.server.terminate()
            session.server.wait(timeout=10)
            output, _ = driver.communicate("go\ngo\n", timeout=20)
            self.assertEqual(driver.returncode, 0)
            self.assertEqual(output.splitlines(), [LOST_TEXT])

    @staticmethod
    def files(session: Session, count: int) -> list[str]:
        path = session.folder / "message.txt"
        path.write_text("é and a{ENTER}", encoding="utf-8")
        return [str(path)] * count


class KeyStateTest(unittest.TestCase):
    def test_f12_is_seen_whichever_key_carries_it(self) -> None:
        with Session() as session:
            ask = session.f12_state()
            self.assertEqual(ask(), "up")
            session.xdotool("keydown", "F12")
            self.assertEqual(ask(), "down")
            session.xdotool("keyup", "F12")
            self.assertEqual(ask(), "up")
            self.move_f12(session)
            session.xdotool("keydown", "F12")
            self.assertEqual(ask(), "down")
            session.xdotool("keyup", "F12")
            self.assertEqual(ask(), "up")

    @staticmethod
    def move_f12(session: Session) -> None:
        """Loads a keymap in which F12 sits on keycode 248 instead of 96."""
        keymap = session.folder / "keymap.xkb"
        session.run(["xkbcomp", "-w0", "-xkb", session.display, str(keymap)])
        text = keymap.read_text()
        text = "\n".join(line for line in text.splitlines() if " = 248;" not in line)
        keymap.write_text(text.replace("<FK12> = 96;", "<FK12> = 248;"))
        session.run(["xkbcomp", "-w0", str(keymap), session.display])

    def test_without_a_display_f12_is_up(self) -> None:
        env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        result = subprocess.run([F12_STATE], input="?\n?\n", env=env, capture_output=True,
                                text=True, timeout=10)
        self.assertEqual(result.stdout.splitlines(), ["up", "up"])


if __name__ == "__main__":
    unittest.main()
