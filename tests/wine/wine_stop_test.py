"""parleon.exe under wine typing into a slow chat box: a stop stops at once, and a message never
begins before the one before it has arrived whole.

The logging target's edit control takes about 155 characters a second under wine, far fewer
than the system's input stream takes from a sender: what a sender hands over too fast piles up
in the target's queue and goes on arriving after a stop. The target writes, beside its log, when
each character's key was put into the input stream and when the character arrived.
"""

from __future__ import annotations

import os
import sys
import threading
import time
import unittest
from pathlib import Path


from wine_program_test import WineProgramCase
from x11_session import POLL_S, wait_until

# Nothing of a stopped message arrives later than this after F12 is released.
LATEST_AFTER_STOP_S = 0.5
SETTINGS = {"Way": "0", "TxtTime": "1", "Delay": "0"}
os.environ["WM_CHAR_LOG_TIMES"] = "1"  # for the target that the tests start


def cjk(count: int, first: int = 0x4E00) -> str:
    """Characters that no keyboard layout has a key for: each goes as a Unicode packet."""
    return "".join(chr(first + (index * 7) % 0x5000) for index in range(count))


class Arrivals:
    """Watches the target's log grow: when its last byte arrived."""

    def __init__(self, log: Path) -> None:
        self.log = log
        self.last_s = time.monotonic()
        self.size = log.stat().st_size
        self.running = True
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self) -> None:
        while self.running:
            size = self.log.stat().st_size
            if size != self.size:
                self.size, self.last_s = size, time.monotonic()
            time.sleep(0.002)

    def close(self) -> None:
        self.running = False
        self.thread.join()


class StopTest(WineProgramCase):
    def setUp(self) -> None:
        super().setUp()
        self.arrivals = Arrivals(self.target.log)
        self.addCleanup(self.arrivals.close)

    def stop_and_expect_nothing_late(self) -> None:
        """Presses and releases F12, then expects nothing to arrive later than the limit after
        the release."""
        self.session.xdotool("keydown", "F12")
        time.sleep(POLL_S)
        self.session.xdotool("keyup", "F12")
        released = time.monotonic()
        wait_until(lambda: self.title() == "Parleon - Stopped", 5, "the stopped caption")
        time.sleep(2)
        late_s = self.arrivals.last_s - released
        print(f"last character {late_s * 1000:.0f} ms after the release of F12", file=sys.stderr)
        self.assertLessEqual(late_s, LATEST_AFTER_STOP_S)

    def arrival_times(self) -> list[tuple[int, int]]:
        """For each character typed: when its key was put into the input stream, when it
        arrived (ms)."""
        times = Path(str(self.target.log) + ".times").read_text().splitlines()
        return [(int(pressed), int(arrived)) for pressed, arrived in map(str.split, times)]

    def test_a_stop_in_a_long_message_leaves_nothing_late_and_no_enter(self) -> None:
        message = cjk(2000)
        self.start_program([message], SETTINGS)
        self.session.press_f12()
        wait_until(lambda: len(self.target.text()) >= 3 * 100, 30, "100 characters")
        self.stop_and_expect_nothing_late()
        typed = self.target.text().decode("utf-8")
        self.assertTrue(message.startswith(typed), "what arrived is the message's start")
        self.assertLess(len(typed), len(message) // 2)
        self.assertNotIn("\n", typed)

    def test_each_message_begins_once_the_one_before_has_arrived_whole(self) -> None:
        # Each takes the target about 2 s, twice the interval.
        messages = [cjk(300, first) for first in (0x4E00, 0x5E00, 0x6E00)]
        self.start_program(messages, SETTINGS)
        self.session.press_f12()
        self.assertEqual(self.typed(3)[:3], messages)
        text = self.target.text().decode("utf-8")
        times = self.arrival_times()
        for enter in [index for index, character in enumerate(text) if character == "\n"][:2]:
            (_, enter_arrived_ms), (next_pressed_ms, _) = times[enter], times[enter + 1]
            print(f"the next message began {next_pressed_ms - enter_arrived_ms} ms after the "
                  "Enter arrived", file=sys.stderr)
            self.assertGreaterEqual(next_pressed_ms, enter_arrived_ms)

        self.stop_and_expect_nothing_late()  # in the fourth message, the first again
        text = self.target.text().decode("utf-8")
        self.assertEqual(text.count("\n"), 3, "the stopped message has no Enter")
        self.assertTrue(messages[0].startswith(text.split("\n")[3]))


if __name__ == "__main__":
    unittest.main()
