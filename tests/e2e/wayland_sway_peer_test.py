"""The whole program against sway IPC peers that misbehave, and against the real sway's reload.

Each test runs a headless sway for the display and the virtual keyboard. The misbehaving peers
are the fake of fake_sway_ipc.py, named by SWAYSOCK in the program's environment: one that
never answers, one that stops answering at exit, and streams out of step (a bad magic, a length
of 4 GB) followed by a flood of bytes. The reload test uses the real sway's IPC.

PARLEON_PROGRAM names the program.
"""

from __future__ import annotations

import os
import signal
import subprocess
import time
import unittest
from pathlib import Path

from fake_sway_ipc import BAD_MAGIC, LENGTH_OF_4_GB, RELOAD_EVENT, SHUTDOWN, FakeSwayIpc
from recording_session import HERE, wait_until
from sway_session import SwaySession
from x11_session import F12_SEQUENCE

from proc_status import status_kib

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
MESSAGES = ["A", "B é", "C 漢字"]
# The start may wait this long for sway's IPC, the close step this long to give F12 back.
START_S, CLOSE_S = 2.0, 1.0
# Far above what the program holds with its list (about 60 MB), far below what a flood would
# make it hold: 100 MB a second or more.
MOST_RESIDENT_MIB = 250
UNBIND_F12 = "unbindsym F12; unbindsym --release F12"
BIND_F12 = ("bindsym --no-repeat F12 nop parleon-f12-press; "
            "bindsym --release F12 nop parleon-f12-release")


class SwayPeerTest(unittest.TestCase):
    def setUp(self) -> None:
        self.session = SwaySession()
        self.addCleanup(self.session.close)
        self.program = self.session.install_program(Path(PROGRAM), MESSAGES)
        self.session.seed_settings(0, delay=0, interval="1")

    def fake_peer(self, name: str = "fake-sway-ipc", **behaviour) -> dict[str, str]:
        """Starts the fake peer; the program's environment that names it."""
        peer = FakeSwayIpc(self.session.folder / f"{name}.sock", **behaviour)
        self.addCleanup(peer.close)
        self.peer = peer
        return dict(self.session.env, SWAYSOCK=str(peer.path))

    def start(self, env: dict[str, str] | None = None) -> subprocess.Popen:
        return self.session.spawn([str(self.program)], cwd=self.session.folder, env=env)

    def windows_of(self, process: subprocess.Popen) -> int:
        return sum(window["pid"] == process.pid for window in self.session.windows())

    def wait_windows(self, process: subprocess.Popen, count: int) -> None:
        wait_until(lambda: self.windows_of(process) >= count, 10, f"{count} windows")

    def peak_mib(self, process: subprocess.Popen) -> float:
        return status_kib(process.pid, "VmHWM") / 1024

    def test_a_peer_that_never_answers_delays_the_window_at_most_two_seconds(self) -> None:
        env = self.fake_peer(answers=0, events_every_s=0.5)
        started = time.monotonic()
        process = self.start(env)
        self.session.wait_window(process.pid)
        self.assertLess(time.monotonic() - started, START_S)
        self.wait_windows(process, 2)  # the notice of how to get F12 without sway
        self.assertTrue(self.peer.hung_up.wait(5))
        # The binding may yet be made: it is given back on leaving.
        self.assertEqual(self.peer.commands, [UNBIND_F12, BIND_F12, UNBIND_F12])

    def test_a_stream_out_of_step_at_start_is_closed_with_what_follows(self) -> None:
        for name, bad_frame in (("bad-magic", BAD_MAGIC), ("length-of-4-gb", LENGTH_OF_4_GB)):
            with self.subTest(name):
                env = self.fake_peer(name, bad_frame=bad_frame)
                process = self.start(env)
                self.session.wait_window(process.pid)
                self.assertTrue(self.peer.hung_up.wait(5), self.peer.flooded)
                self.assertLess(self.peak_mib(process), MOST_RESIDENT_MIB)
                process.terminate()
                self.assertEqual(process.wait(timeout=5), 0)

    def test_a_stream_broken_while_running_is_closed_and_f12_falls_back(self) -> None:
        env = self.fake_peer()
        process = self.start(env)
        self.session.wait_window(process.pid)
        self.assertEqual(self.windows_of(process), 1)  # F12 comes through sway: nothing to say
        self.peer.break_stream(LENGTH_OF_4_GB)
        self.assertTrue(self.peer.hung_up.wait(5), self.peer.flooded)
        self.wait_windows(process, 2)  # now it says how to get F12 without sway
        self.assertLess(self.peak_mib(process), MOST_RESIDENT_MIB)
        toggle = subprocess.run([str(self.program), "--toggle"], env=env, capture_output=True,
                                text=True, timeout=10)
        self.assertEqual((toggle.returncode, toggle.stderr), (0, ""))

    def test_a_reload_binds_f12_again_and_a_shutdown_ends_the_connection_quietly(self) -> None:
        env = self.fake_peer()
        process = self.start(env)
        self.session.wait_window(process.pid)
        self.peer.send(RELOAD_EVENT)
        wait_until(lambda: len(self.peer.commands) >= 4, 5, "F12 bound again")
        self.assertEqual(self.peer.commands, [UNBIND_F12, BIND_F12] * 2)
        self.peer.send(SHUTDOWN)
        self.assertTrue(self.peer.hung_up.wait(5))
        time.sleep(1)  # a box would come once the event loop runs again
        self.assertEqual(self.windows_of(process), 1)  # sway is going away: nothing to say

    def test_a_peer_that_stops_answering_at_exit_lets_the_close_step_end_within_a_second(
            self) -> None:
        env = self.fake_peer(answers=2, events_every_s=0.5)
        process = self.start(env)
        self.session.wait_window(process.pid)
        settings = self.session.folder / "config" / "Parleon.conf"
        settings.unlink()  # the close step writes the interval again
        stopped = time.monotonic()
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertLess(time.monotonic() - stopped, CLOSE_S)
        self.assertIn("TxtTime", settings.read_text())
        self.assertEqual(self.peer.commands[2:], [UNBIND_F12])


class SwayReloadTest(unittest.TestCase):
    def test_after_a_reload_of_the_configuration_f12_still_starts_and_stops(self) -> None:
        session = SwaySession()
        self.addCleanup(session.close)
        terminal = session.open_terminal()
        program = session.install_program(Path(PROGRAM), MESSAGES)
        session.seed_settings(0, delay=0, interval="1")
        process = session.spawn([str(program)], cwd=session.folder)
        session.focus(process.pid)
        with session.hold("Control_L"):
            session.keyboard.tap("o")  # Load Quick Save
        session.focus(terminal)
        session.swaymsg("reload")
        time.sleep(1)  # sway reloads when it is idle, then tells the program
        session.press_f12()
        lines = session.wait_lines(2)
        session.press_f12()
        self.assertEqual(lines[:2], [message.encode() for message in MESSAGES[:2]])
        self.assertNotIn(F12_SEQUENCE, session.lines())


if __name__ == "__main__":
    unittest.main()
