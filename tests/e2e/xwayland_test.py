"""The X11 key sender under Xwayland: an X terminal in a headless sway, typed into through the
sender's own X connection, as into any X11 window of a Wayland session.

PARLEON_SEND_KEYS types files through the X11 key sender.
"""

from __future__ import annotations

import os
import re
import unittest

from wayland_backend_test import SenderCase

SEND_KEYS = os.environ.get("PARLEON_SEND_KEYS", "")


class X11SenderUnderXwaylandTest(SenderCase):
    """The corpus test of the Wayland sender's cases, typed by the X11 sender."""

    send_keys = SEND_KEYS

    def open_target(self) -> None:
        self.session.env = self.session.x_env()  # every client of the test is an X client
        self.session.open_target(["xterm", "-u8", "-e", *self.session.recorder_command()])

    def test_a_keymap_without_modifiers_is_typed_into_without_a_crash(self) -> None:
        # What Xwayland serves once the seat's last keyboard sent a keymap without modifiers.
        display = self.session.env["DISPLAY"]
        keymap = self.session.run(["xkbcomp", "-w0", "-xkb", display, "-"], text=True).stdout
        bare = re.sub(r"^\s*modifier_map [^;]*;\n", "", keymap, flags=re.MULTILINE)
        self.assertNotIn("modifier_map", bare)
        self.session.run(["xkbcomp", "-w0", "-", display], input=bare, text=True)
        self.assertEqual(self.send("Shift-less: aB ( é€ 漢{ENTER}"), [])
        self.expect_lines(["Shift-less: aB ( é€ 漢"])


if __name__ == "__main__":
    unittest.main()
