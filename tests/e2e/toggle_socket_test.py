"""The toggle command's socket under a real X server: what other programs throw at it (a flood
without a newline, more idle connections than the program has descriptors, a peer that trickles)
leaves the program's memory and descriptors bounded and `parleon --toggle` working; and a second
start only brings the first one's window to the front.

PARLEON_PROGRAM names the program. Figures measured on the way are printed to stderr.
"""

from __future__ import annotations

import os
import resource
import socket
import subprocess
import sys
import time
import unittest
from pathlib import Path

from x11_session import F12_SEQUENCE, Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
FLOOD_BYTES = 1 << 30
IDLE_CONNECTIONS = 1100
DESCRIPTOR_LIMIT = 1024


def tell(text: str) -> None:
    print(text, file=sys.stderr)


def resident_bytes(pid: int) -> int:
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) * 1024
    raise RuntimeError("no VmRSS")


def descriptors(pid: int) -> int:
    return len(os.listdir(f"/proc/{pid}/fd"))


def limit_descriptors() -> None:
    resource.setrlimit(resource.RLIMIT_NOFILE, (DESCRIPTOR_LIMIT, DESCRIPTOR_LIMIT))


class ProgramSession:
    """The program running on a Session's display beside a terminal, its list loaded."""

    def __init__(self, test: unittest.TestCase, window_manager: bool = False, **spawn) -> None:
        self.session = Session()
        test.addCleanup(self.session.close)
        self.window_manager = window_manager
        if window_manager:
            self.session.spawn(["openbox", "--sm-disable"])
            wait_until(lambda: "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"),
                       10, "the window manager")
        self.session.open_terminal()
        self.program = self.session.install_program(Path(PROGRAM), ["A", "B", "C"])
        self.session.seed_settings(0, delay=0, interval="1")
        self.process = self.start(**spawn)
        # The window shown (its client leader window bears the program's name too).
        self.window = self.session.xdotool("search", "--sync", "--onlyvisible", "--pid",
                                           str(self.process.pid), "--name", "^Parleon$")
        self.focus(self.window)
        self.session.xdotool("key", "ctrl+o")
        self.focus(self.session.target_window)
        self.socket_path = str(self.session.folder / "runtime" / "parleon-toggle")

    def start(self, **options) -> subprocess.Popen:
        return self.session.spawn([str(self.program)], cwd=self.session.folder, **options)

    def focus(self, window: str) -> None:
        """Gives a window the keyboard focus, through the window manager when one runs."""
        if self.window_manager:
            self.session.xdotool("windowactivate", "--sync", window)
        else:
            self.session.focus(window)

    def xprop(self, *args: str) -> str:
        return subprocess.run(["xprop", *args], env=self.session.env, capture_output=True,
                              text=True).stdout

    def toggle(self) -> subprocess.CompletedProcess:
        return subprocess.run([str(self.program), "--toggle"], env=self.session.env,
                              capture_output=True, text=True, timeout=10)

    def caption(self) -> str:
        return self.session.xdotool("getwindowname", self.window)

    def connect(self) -> socket.socket:
        """A connection to the program's socket, once its queue of connections has room."""
        peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        peer.settimeout(10)
        deadline = time.monotonic() + 10
        while True:
            try:
                peer.connect(self.socket_path)
                return peer
            except BlockingIOError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.001)

    def typed(self) -> list[str]:
        lines = [line.replace(F12_SEQUENCE, b"") for line in self.session.lines()]
        return [line.decode("utf-8", "replace") for line in lines if line]


class ToggleSocketTest(unittest.TestCase):
    def setUp(self) -> None:
        self.program = ProgramSession(self, preexec_fn=limit_descriptors)
        self.pid = self.program.process.pid

    def assert_toggle_starts_and_stops(self) -> None:
        for caption in ("Parleon - Started", "Parleon - Stopped"):
            result = self.program.toggle()
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            wait_until(lambda: self.program.caption() == caption, 5, caption)

    def test_a_flood_without_a_newline_is_cut_off_and_memory_stays_bounded(self) -> None:
        resident_before = resident_bytes(self.pid)
        block = b"x" * (1 << 20)
        sent = 0
        with self.program.connect() as peer:
            try:
                while sent < FLOOD_BYTES:
                    sent += peer.send(block)
            except (BrokenPipeError, ConnectionResetError):
                pass
        growth = resident_bytes(self.pid) - resident_before
        tell(f"flood: {sent} bytes taken before the cut; resident memory grew {growth} bytes")
        self.assertLess(sent, FLOOD_BYTES // 64)
        self.assertLess(growth, 16 << 20)
        self.assert_toggle_starts_and_stops()

    def test_more_idle_connections_than_descriptors_leave_the_command_working(self) -> None:
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, 4 * IDLE_CONNECTIONS), hard))
        peers = [self.program.connect() for _ in range(IDLE_CONNECTIONS)]
        try:
            held = descriptors(self.pid)
            started = time.monotonic()
            wait_until(lambda: self.program.toggle().returncode == 0, 10, "a toggle taken")
            waited = time.monotonic() - started
            tell(f"idle: {IDLE_CONNECTIONS} connections held, the program at {held} descriptors"
                 f" (limit {DESCRIPTOR_LIMIT}); a toggle taken after {waited:.2f} s")
            self.assertLess(held, 100)
            wait_until(lambda: self.program.caption() == "Parleon - Started", 5, "the start")
            result = self.program.toggle()
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            wait_until(lambda: self.program.caption() == "Parleon - Stopped", 5, "the stop")
        finally:
            for peer in peers:
                peer.close()
        self.assert_toggle_starts_and_stops()

    def test_a_peer_that_trickles_is_dropped_without_effect(self) -> None:
        caption = self.program.caption()
        started = time.monotonic()
        dropped = False
        with self.program.connect() as peer:
            try:
                for byte in b"toggle\n":  # the line would take 3.5 s
                    peer.sendall(bytes([byte]))
                    time.sleep(0.5)
                dropped = peer.recv(16) == b""
            except (BrokenPipeError, ConnectionResetError):
                dropped = True
        tell(f"trickle: dropped after {time.monotonic() - started:.2f} s")
        self.assertTrue(dropped)
        time.sleep(0.5)  # two polls: a toggle taken would show by now
        self.assertEqual(self.program.caption(), caption)
        self.assert_toggle_starts_and_stops()

    def test_two_toggles_at_once_toggle_twice(self) -> None:
        command = [str(self.program.program), "--toggle"]
        both = [subprocess.Popen(command, env=self.program.session.env) for _ in range(2)]
        self.assertEqual([toggle.wait(timeout=10) for toggle in both], [0, 0])
        wait_until(lambda: self.program.caption() == "Parleon - Stopped", 5, "the start and stop")


class OneProgramTest(unittest.TestCase):
    def test_a_second_start_shows_the_first_window_and_leaves_one_program_typing(self) -> None:
        program = ProgramSession(self, window_manager=True)
        session = program.session
        session.xdotool("windowminimize", "--sync", program.window)
        self.assertIn("Iconic", program.xprop("-id", program.window, "WM_STATE"))
        started = time.monotonic()
        second = program.start(stderr=subprocess.PIPE)
        self.assertEqual(second.wait(timeout=5), 0)
        tell(f"second start: ended after {time.monotonic() - started:.2f} s")
        self.assertNotIn(b"parleon:", second.stderr.read())  # the toolkit may warn of its own
        self.assertIsNone(program.process.poll())
        wait_until(lambda: "Normal" in program.xprop("-id", program.window, "WM_STATE"), 5,
                   "the first window shown")
        shown = session.xdotool("search", "--onlyvisible", "--name", "^Parleon")
        self.assertEqual(shown.split(), [program.window])

        program.focus(session.target_window)
        session.press_f12()
        wait_until(lambda: len(program.typed()) >= 4, 20, "four messages")
        result = program.toggle()  # it reaches the one program there is
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        wait_until(lambda: program.caption() == "Parleon - Stopped", 5, "the stop")
        typed = program.typed()
        self.assertEqual(typed, (["A", "B", "C"] * 3)[:len(typed)])


if __name__ == "__main__":
    unittest.main()
