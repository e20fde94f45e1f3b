"""The program's start under conditions a user's machine can have: no display at all, and keys
that an earlier run, killed in the middle of a message, left down on the X server's synthetic
keyboard.

PARLEON_PROGRAM names the program.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import signal
import subprocess
import tempfile
import unittest
from pathlib import Path

from x11_session import Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")


class KeyboardState:
    """The keys the X server holds down, through XQueryKeymap on a connection of its own."""

    def __init__(self, display: str) -> None:
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open {display}")

    def keys_down(self) -> list[int]:
        keys = ctypes.create_string_buffer(32)
        self.xlib.XQueryKeymap(self.display, keys)
        return [code for code in range(256) if keys.raw[code // 8] >> (code % 8) & 1]

    def close(self) -> None:
        self.xlib.XCloseDisplay(self.display)


class StartUpTest(unittest.TestCase):
    def test_without_a_display_it_says_so_in_one_line_and_exits_with_1(self) -> None:
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        result = subprocess.run([PROGRAM], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertIn("DISPLAY", result.stderr)

    def test_a_display_that_cannot_be_opened_is_named_and_ends_with_1(self) -> None:
        missing_socket = str(Path(self.enterContext(tempfile.TemporaryDirectory())) / "gone")
        cases = [{"DISPLAY": ":4999"},  # no X server of the test machine reaches that far
                 {"WAYLAND_DISPLAY": missing_socket, "QT_QPA_PLATFORM": "wayland"}]
        for variables in cases:
            env = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            result = subprocess.run([PROGRAM], env=env | variables, capture_output=True,
                                    text=True, timeout=30)
            self.assertEqual(result.returncode, 1, result.stderr)
            name, value = next(iter(variables.items()))
            self.assertEqual(result.stderr.splitlines()[-1],
                             "Parleon cannot start: it could not open its window on the display "
                             f"{name}={value}.")

    def test_keys_a_killed_run_left_down_are_released_at_the_next_start(self) -> None:
        session, keyboard, program = self.long_message_session()
        # A run killed in the middle of a step of its typing leaves that step's keys down on the
        # synthetic keyboard. The steps are too short for a kill to hit one reliably, so xdotool,
        # which presses through the same keyboard and ends without releasing, leaves them.
        session.xdotool("keydown", "shift", "a")
        self.assertNotEqual(keyboard.keys_down(), [], "nothing was left down to release")

        session.start_program(program)
        self.assertEqual(keyboard.keys_down(), [])

    def test_a_termination_signal_in_the_middle_of_a_message_leaves_no_key_down(self) -> None:
        session, keyboard, program = self.long_message_session()
        process = session.start_program(program)
        session.press_f12()
        wait_until(lambda: keyboard.keys_down() != [], 20, "a key held while typing")
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertEqual(keyboard.keys_down(), [])

    def long_message_session(self) -> tuple[Session, KeyboardState, Path]:
        """A session with a terminal, its keyboard state and the program beside one message that
        takes seconds to type, sent at interval 1 s."""
        session = Session()
        self.addCleanup(session.close)
        session.open_terminal()
        keyboard = KeyboardState(session.display)
        self.addCleanup(keyboard.close)
        program = session.install_program(Path(PROGRAM), ["A" * 200_000])
        session.seed_settings(way=0, delay=0, interval="1")
        return session, keyboard, program


if __name__ == "__main__":
    unittest.main()
