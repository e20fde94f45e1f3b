"""The X11 key sender typing into a Windows program under wine: the logging target, on an X server
of its own whose keymap, as a desktop's evdev keymap, has the keypad's parentheses on keycodes 187
and 188, which wine never reads.

PARLEON_SEND_KEYS types files through the key sender; PARLEON_WM_CHAR_LOG is the logging target.
"""

from __future__ import annotations

import os
import re
import unittest

from wine_session import LOG_TARGET, Wine
from x11_session import Session

SEND_KEYS = os.environ.get("PARLEON_SEND_KEYS", "")

# One message each; the first needs spare keys at once, the last splits at a literal {ENTER}.
LINES = [
    "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿß",
    "+^%~(){}[] \"double\" 'single' `back` \\|/<>=_-*&#$@!?;:,.",
    "5 € each, “quoted” ‘single’ „low“ – — … ‹›«»",
    "中文输入测试：你好，世界。日本語のテキスト、한국어 문장입니다",
    "Emoji: 😀 😃 👍🏽 🎉 🚀 🌍 🔥 💬 end",
    "   leading and trailing   ",
]
SPLIT = ("literal{ENTER}splits{ENTER}", ["literal", "splits"])


@unittest.skipUnless(LOG_TARGET, "no Windows logging target in this build")
class WineTypingTest(unittest.TestCase):
    def test_every_character_arrives_exactly_from_the_first_message_on(self) -> None:
        with Session() as session, Wine(session) as wine:
            keymap = session.run(["xkbcomp", "-w0", "-xkb", session.display, "-"], text=True)
            self.assertRegex(keymap.stdout, re.compile(r"<I187>\s*\{\s*\[\s*parenleft\b"))
            target = wine.open_log_target()
            messages = [line + "{ENTER}" for line in LINES] + [SPLIT[0]]
            files = []
            for index, message in enumerate(messages):
                path = session.folder / f"message{index}.txt"
                path.write_bytes(message.encode("utf-8"))
                files.append(str(path))
            result = session.run([SEND_KEYS, *files], text=True, timeout=60)
            self.assertEqual(result.stdout, "")
            expected = LINES + SPLIT[1]
            got = target.wait_lines(len(expected))
            self.assertEqual([line.decode("utf-8", "replace") for line in got], expected)


if __name__ == "__main__":
    unittest.main()
