"""The X11 key sender against a target that stops answering in the middle of a message: the
target's process is stopped (SIGSTOP) and continued (SIGCONT) while characters that no key of
the layout types are being put on free keycodes, batch by batch.

A GTK 3 entry answers the window manager's pings, which tell the sender when the target has
taken its keys; xterm answers none, and the sender watches what it has read of its connection
instead. The program under test comes from the environment: PARLEON_SEND_KEYS.
"""

from __future__ import annotations

import os
import signal
import subprocess
import time
import unittest

from x11_session import Session

SEND_KEYS = os.environ.get("PARLEON_SEND_KEYS", "")

STOPPED_ANSWERING_TEXT = ("error: Typing stopped: the window typed into stopped answering, so "
                          "the rest of the message and its Enter were not typed.")
# The sender waits this long for a target that does not answer before it ends the message.
UNANSWERED_LIMIT_S = 5.0


def cjk_line(count: int) -> str:
    """`count` distinct characters that no US key types: as many batches of free keycodes."""
    return "".join(chr(0x4E00 + i) for i in range(count))


def keymap(session: Session) -> str:
    """The server's keymap in full, as xkbcomp writes it, and its keysyms as xmodmap lists them."""
    return (session.run(["xkbcomp", "-xkb", session.display, "-"], text=True).stdout +
            session.run(["xmodmap", "-display", session.display, "-pke"], text=True).stdout)


def open_terminal(session: Session) -> int:
    """Starts xterm with the line recorder, gives it the keyboard focus; returns its process."""
    session.open_terminal()
    return int(session.xdotool("getwindowpid", session.target_window))


class StallCases:
    """The cases, for a target that open_target starts and focuses, returning its process."""

    LENGTH = 0  # characters of the line: enough to be typed still when the stall starts

    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.target_pid = self.open_target()
        self.addCleanup(os.kill, self.target_pid, signal.SIGCONT)

    def type_with_a_stall(self, line: str, stall_s: float) -> tuple[list[str], float]:
        """Types the line and Enter, then Enter alone, stopping the target for stall_s in the
        middle of the line; returns the error boxes and how long the typing took unstalled."""
        files = []
        for index, keys in enumerate([line + "{ENTER}", "{ENTER}"]):
            path = self.session.folder / f"message{index}.txt"
            path.write_bytes(keys.encode("utf-8"))
            files.append(str(path))
        started = time.monotonic()
        sender = self.session.spawn([SEND_KEYS, *files], stdout=subprocess.PIPE, text=True)
        time.sleep(0.5)
        self.assertIsNone(sender.poll(), "the message is still being typed when the stall starts")
        os.kill(self.target_pid, signal.SIGSTOP)
        time.sleep(stall_s)
        os.kill(self.target_pid, signal.SIGCONT)
        output, _ = sender.communicate(timeout=60)
        self.assertEqual(sender.returncode, 0)
        return ([text for text in output.splitlines() if text.startswith("error: ")],
                time.monotonic() - started - stall_s)

    def check_stall(self, stall_s: float) -> None:
        before = keymap(self.session)
        line = cjk_line(self.LENGTH)
        boxes, _ = self.type_with_a_stall(line, stall_s)
        if stall_s < UNANSWERED_LIMIT_S:
            self.assertEqual(boxes, [])
            got = self.session.wait_lines(2, 30)
            self.assertEqual([text.decode() for text in got], [line, ""])
        else:
            self.assertEqual(boxes, [STOPPED_ANSWERING_TEXT])
            got = self.session.wait_lines(1, 30)
            time.sleep(0.5)  # nothing more comes
            self.assertEqual(len(self.session.lines()), 1, "the cut line has no Enter of its own")
            cut = got[0].decode()
            self.assertTrue(0 < len(cut) < len(line), len(cut))
            self.assertEqual(cut, line[:len(cut)], "never a wrong character")
        self.assertEqual(keymap(self.session), before, "every free keycode given back")

    def test_a_stall_of_1_5_s_leaves_the_line_exact(self) -> None:
        self.check_stall(1.5)

    def test_a_stall_of_4_s_leaves_the_line_exact(self) -> None:
        self.check_stall(4.0)

    def test_a_stall_of_8_s_cuts_the_line_without_its_enter_and_says_so_once(self) -> None:
        self.check_stall(8.0)


class StallTest(StallCases, unittest.TestCase):
    """A GTK 3 entry, which answers pings."""

    LENGTH = 3000

    def open_target(self) -> int:
        return self.session.open_gtk_entry().pid


class TerminalStallTest(StallCases, unittest.TestCase):
    """xterm, which answers no pings and takes its keys several times faster."""

    LENGTH = 12000

    def open_target(self) -> int:
        return open_terminal(self.session)


if __name__ == "__main__":
    unittest.main()
