"""The X11 key sender under Xwayland: an X terminal in a headless sway, typed into through the
sender's own X connection, as into any X11 window of a Wayland session.

PARLEON_SEND_KEYS types files through the X11 key sender.
"""

from __future__ import annotations

import os
import re
import unittest

from sway_session import SwaySession
from x11_backend_test import CORPUS, CORPUS_LINES, long_line

SEND_KEYS = os.environ.get("PARLEON_SEND_KEYS", "")


class X11SenderUnderXwaylandTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = SwaySession()
        self.addCleanup(self.session.close)
        self.x_env = self.session.x_env()
        self.session.open_target(["xterm", "-u8", "-e", *self.session.recorder_command()],
                                 env=self.x_env)

    def send(self, *messages: str) -> list[str]:
        """Types each message through one sender; returns what the driver printed."""
        files = []
        for index, message in enumerate(messages):
            path = self.session.folder / f"message{index}.txt"
            path.write_bytes(message.encode("utf-8"))
            files.append(str(path))
        return self.session.run([SEND_KEYS, *files], env=self.x_env, text=True).stdout.splitlines()

    def expect_lines(self, expected: list[str]) -> None:
        try:
            self.session.wait_lines(len(expected))
        finally:
            self.assertEqual(self.session.lines(), [line.encode("utf-8") for line in expected])

    def test_every_character_arrives_exactly(self) -> None:
        line = long_line()
        self.assertEqual(self.send(CORPUS + line + "{ENTER}"), [])
        self.expect_lines(CORPUS_LINES + [line])

    def test_a_keymap_without_modifiers_is_typed_into_without_a_crash(self) -> None:
        # What Xwayland serves once the seat's last keyboard sent a keymap without modifiers.
        keymap = self.session.run(["xkbcomp", "-w0", "-xkb", self.x_env["DISPLAY"], "-"],
                                  env=self.x_env, text=True).stdout
        bare = re.sub(r"^\s*modifier_map [^;]*;\n", "", keymap, flags=re.MULTILINE)
        self.assertNotIn("modifier_map", bare)
        self.session.run(["xkbcomp", "-w0", "-", self.x_env["DISPLAY"]], env=self.x_env,
                         input=bare, text=True)
        self.assertEqual(self.send("Shift-less: aB ( é€ 漢{ENTER}"), [])
        self.expect_lines(["Shift-less: aB ( é€ 漢"])


if __name__ == "__main__":
    unittest.main()
