"""The Wayland key sender into Chromium running through Xwayland under a headless sway: an X11
client reads each key by its code too, so no text may land on a key that opens anything
(DevTools on F12, Help on F1, a reload on F5); and it turns a key into its character with the
keymap it holds when it comes to the key, so a new keymap waits until it has come to every key
typed with the last one.

PARLEON_WAYLAND_SEND_KEYS types files through the key sender and ends once all is typed.
"""

from __future__ import annotations

import unittest

from wayland_chromium_test import ChromiumTest


class ChromiumThroughXwaylandTest(ChromiumTest):
    ozone_platform = "x11"


if __name__ == "__main__":
    unittest.main()
