"""The whole program under a real X server: F12 pressed in the focused terminal starts and stops
sending, and the messages arrive there in the order the send order gives.

PARLEON_PROGRAM names the program. Each test runs a copy of it in a folder of its own, beside
a quick-save file, with its own settings; xdotool plays the user.
"""

from __future__ import annotations

import json
import os
import signal
import subprocess
import time
import unittest
from pathlib import Path

from x11_session import F12_SEQUENCE, Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
INTERVAL_S = 1  # the shortest interval there is
# Distinct characters that no key of the US layout types: many batches of spare keys.
CJK_MESSAGE = "".join(chr(0x4E00 + i) for i in range(2000))


class ProgramTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.session.open_terminal(chunks=True)
        self.window = ""

    def start_program(self, way: int, messages: list[str],
                      interval: str = str(INTERVAL_S)) -> subprocess.Popen:
        program = self.session.install_program(Path(PROGRAM), messages)
        self.session.seed_settings(way, delay=0, interval=interval)
        process = self.session.spawn([str(program)], cwd=self.session.folder)
        self.window = self.session.program_window(process)
        self.session.load_quick_save(self.window)
        return process

    def typed(self) -> list[str]:
        """The lines typed into the terminal, without what F12 itself sent there."""
        lines = [line.replace(F12_SEQUENCE, b"") for line in self.session.lines()]
        return [line.decode("utf-8", "replace") for line in lines if line]

    def wait_typed(self, count: int) -> list[str]:
        wait_until(lambda: len(self.typed()) >= count, 20, f"{count} messages")
        return self.typed()

    def stop_and_expect_silence(self) -> None:
        count = len(self.typed())
        self.session.press_f12()
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(len(self.typed()), count, self.typed())

    def chunks(self) -> list[tuple[float, bytes]]:
        """What reached the terminal so far, read by read, without what F12 itself sent."""
        try:
            chunks = self.session.chunks_with_times()
        except json.JSONDecodeError:  # read while the recorder was writing a record
            time.sleep(0.01)
            chunks = self.session.chunks_with_times()
        return [(t, chunk.replace(F12_SEQUENCE, b"")) for t, chunk in chunks]

    def typed_text(self) -> str:
        return b"".join(chunk for _, chunk in self.chunks()).decode("utf-8", "replace")

    def keymap(self) -> str:
        return self.session.run(["xkbcomp", "-w0", "-xkb", self.session.display, "-"],
                                text=True).stdout

    def test_f12_tapped_in_the_middle_of_a_long_message_stops_it_at_once(self) -> None:
        keymap_before = self.keymap()
        self.start_program(0, [CJK_MESSAGE])
        self.session.press_f12()
        wait_until(lambda: len(self.typed_text()) >= 200, 20, "the message to be under way")
        self.session.press_f12(hold_s=0.15)
        wait_until(lambda: self.session.xdotool("getwindowname", self.window) ==
                   "Parleon - Stopped", 5, "the stop")
        stop_seen = time.monotonic() * 1000.0
        time.sleep(2.5 * INTERVAL_S)  # a tick would have typed by now
        typed = self.typed_text()
        self.assertTrue(CJK_MESSAGE.startswith(typed), "only the message's own characters")
        self.assertLess(len(typed), len(CJK_MESSAGE), "the message was cut short, no Enter")
        late = [t - stop_seen for t, chunk in self.chunks() if chunk and t > stop_seen]
        self.assertEqual(late, [], "milliseconds after the stop was seen that keys arrived")
        self.assertEqual(self.keymap(), keymap_before)

    def test_top_to_bottom_until_f12_stops_it(self) -> None:
        self.start_program(0, ["A", "B é", "C 漢字"])
        self.session.press_f12()
        self.assertEqual(self.wait_typed(4)[:4], ["A", "B é", "C 漢字", "A"])
        self.stop_and_expect_silence()

    def test_bottom_to_top_started_by_holding_f12(self) -> None:
        self.start_program(1, ["A", "B", "C"])
        self.session.press_f12(hold_s=2 * INTERVAL_S)  # a start on the press would have typed by now
        self.assertEqual(self.typed(), [])
        self.assertEqual(self.wait_typed(5)[:5], ["A", "C", "B", "A", "C"])
        self.stop_and_expect_silence()

    def test_termination_signal_runs_the_close_step(self) -> None:
        # An empty stored interval shows as "5", which only the close step writes back.
        process = self.start_program(0, ["A"], interval="")
        self.session.press_f12()
        self.wait_typed(1)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        settings = (self.session.folder / "config" / "Parleon.conf").read_text(encoding="utf-8")
        self.assertIn("TxtTime\\TxtTime=5", settings)

    def test_a_composer_opened_while_sending_holds_only_what_the_user_typed(self) -> None:
        process = self.start_program(0, ["A", "B"])
        self.session.press_f12()
        self.wait_typed(1)
        self.session.focus(self.window)
        count = len(self.typed())
        self.session.xdotool("key", "ctrl+a")
        composer = self.session.xdotool("search", "--sync", "--all", "--onlyvisible", "--pid",
                                        str(process.pid), "--name", "^Add Message$").split()[0]
        self.session.focus(composer)
        self.session.xdotool("type", "my new msg")
        time.sleep(2.5 * INTERVAL_S)  # ticks come while the user types
        self.session.xdotool("type", "!")
        self.assertEqual(len(self.typed()), count, "nothing typed while Parleon had the focus")
        self.session.xdotool("key", "Return")
        self.session.focus(self.window)
        self.session.xdotool("key", "ctrl+s")
        quick_save = self.session.folder / "program" / "quicksave.txt"
        wait_until(lambda: quick_save.read_bytes().endswith(b"\r\nmy new msg!\r\n"), 10,
                   "the list saved with the new message")
        self.session.focus(self.session.target_window)
        self.wait_typed(count + 1)
        self.assertTrue(set(self.typed()) <= {"A", "B"}, self.typed())
        self.stop_and_expect_silence()


if __name__ == "__main__":
    unittest.main()
