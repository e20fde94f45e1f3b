"""The Wayland key sender into Chromium running natively under a headless sway: Chromium builds
its key events from the key's code, so every character must come on a key whose code means
nothing but a character, and no text may open anything. Chromium folds a key's character to 16
bits, so the characters beyond the Basic Multilingual Plane come as an input method's text.

PARLEON_WAYLAND_SEND_KEYS types files through the key sender and ends once all is typed.
"""

from __future__ import annotations

import sys
import time
import unittest

from recording_session import HERE, wait_until
from sway_session import SwaySession
from wayland_backend_test import SEND_KEYS
from x11_backend_test import CORPUS, CORPUS_LINES

RECORDER = HERE / "chromium_line_recorder.py"
TITLE = "parleon-chromium-target"
# Characters beyond the Basic Multilingual Plane between and beside keys, and alone.
MIXED_LINES = ["a\U0001F44Db\U0001F600\U0001F44D\U0001F3FDc d", "\U0001F600" * 20,
               "\U0001F44D x \U00020000\U0001F600"]


class ChromiumTest(unittest.TestCase):
    ozone_platform = "wayland"

    def setUp(self) -> None:
        self.session = SwaySession()
        self.addCleanup(self.session.close)
        # As in a sway session, the sender finds Xwayland too.
        x_env = self.session.x_env()
        self.session.env["DISPLAY"] = x_env["DISPLAY"]
        self.session.spawn([sys.executable, str(RECORDER), str(self.session.lines_file),
                            f"--ozone-platform={self.ozone_platform}"],
                           env=x_env if self.ozone_platform == "x11" else self.session.env)
        wait_until(lambda: self.windows(), 60, "Chromium's window")
        self.session.swaymsg(f'[title="{TITLE}"]', "focus")
        wait_until(self.session.lines_file.exists, 60, "Chromium's text box")
        # As a user's first message comes at least an interval after the focus: Chromium takes
        # keys a moment after its text box has told that it has the focus.
        time.sleep(1)

    def windows(self) -> list[dict]:
        return [window for window in self.session.windows() if window.get("name") == TITLE]

    def send(self, *messages: str) -> None:
        files = []
        for index, message in enumerate(messages):
            path = self.session.folder / f"message{index}.txt"
            path.write_bytes(message.encode("utf-8"))
            files.append(str(path))
        self.assertEqual(self.session.run([SEND_KEYS, *files], text=True).stdout, "")

    def expect_lines(self, expected: list[str]) -> None:
        try:
            self.session.wait_lines(len(expected))
        finally:
            self.assertEqual(self.session.lines(), [line.encode("utf-8") for line in expected])
        # Nothing typed opened a window or closed this one (DevTools, Help, a reload's prompt).
        self.assertEqual(len(self.session.windows()), 1)

    def test_the_corpus_arrives_exactly(self) -> None:
        self.send(*(line + "{ENTER}" for line in CORPUS_LINES))
        self.expect_lines(CORPUS_LINES)

    def test_characters_beyond_the_basic_plane_keep_their_place_among_keys(self) -> None:
        self.send(*(line + "{ENTER}" for line in MIXED_LINES))
        self.expect_lines(MIXED_LINES)

    def test_many_distinct_characters_act_as_no_key(self) -> None:
        line = "".join(chr(0x4E00 + i) for i in range(249))
        self.send("abc{ENTER}", line + "{ENTER}")
        self.expect_lines(["abc", line])


if __name__ == "__main__":
    unittest.main()
