"""The whole program under a headless GNOME, as a program that runs natively there: it types the
corpus exactly into an X11 window (through Xwayland) when started and stopped by
`parleon --toggle` and by F12 pressed in that window with no shortcut set up; with gnome-shell,
the first start's offer adds the desktop's own shortcut for the start/stop key beside the user's
own, and that shortcut then starts and stops sending whatever is in front (the window's caption
tells).

PARLEON_PROGRAM names the program. The remote-desktop portal plays the user's keyboard; the
program's own portal session is approved over AT-SPI as the user would.
"""

from __future__ import annotations

import ast
import os
import shutil
import time
import unittest
from pathlib import Path

from corpus import corpus
from gnome_session import GnomeSession
from recording_session import POLL_S, wait_until
from x11_session import F12_SEQUENCE  # what a terminal sends for F12

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
INTERVAL_S = 1  # the shortest interval there is
MESSAGES = ["A", "B c"]
MEDIA_KEYS = "org.gnome.settings-daemon.plugins.media-keys"
ENTRY = MEDIA_KEYS + ".custom-keybinding:"
PATHS = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/"
USERS_ENTRY = PATHS + "custom0/"
OLD_PARLEON_ENTRY = PATHS + "custom1/"


class GnomeProgramTest(unittest.TestCase):
    def open_session(self, shell: bool = False) -> GnomeSession:
        session = GnomeSession(shell=shell)
        self.addCleanup(session.close)
        session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"  # the test clicks in its boxes
        return session

    def start_program(self, session: GnomeSession, program: Path):
        session.seed_settings(0, delay=0, interval=str(INTERVAL_S))
        process = session.spawn([str(program)], cwd=session.folder)
        wait_until((session.runtime / "parleon-toggle").exists, 20, "the program")
        time.sleep(1)  # its window takes the focus
        return process

    def load_and_open_xterm(self, session: GnomeSession) -> None:
        session.click("Parleon", "Load Quick Save")
        # The X11 window opened last gets the focus.
        session.spawn(["xterm", "-u8", "-e", *session.recorder_command()])
        wait_until(session.lines_file.exists, 20, "the target window")
        wait_until(session.x11_window_active, 20, "the target window to have the focus")

    def press_f12(self, session: GnomeSession) -> None:
        session.key("press", "F12")
        time.sleep(POLL_S)
        session.key("release", "F12")

    def toggle(self, session: GnomeSession, program: Path) -> None:
        session.run([str(program), "--toggle"])

    def assert_sent_then_stopped(self, session: GnomeSession, expected: list[bytes]) -> None:
        """The lines typed before the stop are the first expected ones, and none come after."""
        count = len(session.lines())
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(session.lines(), expected[:count])

    def send_corpus(self, start_or_stop) -> list[bytes]:
        """Starts sending the corpus into an X11 window with start_or_stop, stops it with the
        same once every line has come, and gives the lines the window received."""
        session = self.open_session()
        lines = corpus()
        program = session.install_program(Path(PROGRAM), lines)
        session.mark_desktop_notice_shown()
        self.start_program(session, program)
        self.load_and_open_xterm(session)
        start_or_stop(session, program)
        session.approve_remote_desktop()  # asked at the first start; the xterm has the focus again
        session.wait_lines(len(lines), timeout_s=30 + 2 * INTERVAL_S * len(lines))
        start_or_stop(session, program)
        count = len(session.lines())
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(len(session.lines()), count)
        return session.lines()

    def expected(self, count: int) -> list[bytes]:
        """The corpus's lines as sending them from the top gives them, the first count."""
        return [line.encode("utf-8") for line in corpus() * 2][:count]

    def test_toggle_command_types_the_corpus_into_an_x11_window(self) -> None:
        typed = self.send_corpus(self.toggle)
        self.assertEqual(typed, self.expected(len(typed)))

    def test_f12_in_an_x11_window_types_the_corpus_without_a_shortcut(self) -> None:
        typed = self.send_corpus(lambda session, _: self.press_f12(session))
        expected = self.expected(len(typed))
        expected[0] = F12_SEQUENCE + expected[0]  # F12 reaches the window too
        self.assertEqual(typed, expected)

    def gsettings(self, session: GnomeSession, *arguments: str) -> str:
        return session.run(["gsettings", *arguments], text=True).stdout.strip()

    def setting(self, session: GnomeSession, path: str, key: str) -> str:
        """A key of a custom shortcut, as text (GVariant's quoting is Python's for strings)."""
        return ast.literal_eval(self.gsettings(session, "get", ENTRY + path, key))

    def set_entry(self, session: GnomeSession, path: str, name: str, command: str,
                  binding: str) -> None:
        for key, value in (("name", name), ("command", command), ("binding", binding)):
            self.gsettings(session, "set", ENTRY + path, key, value)

    def test_offered_shortcut_goes_after_the_users_own(self) -> None:
        session = self.open_session()
        self.set_entry(session, USERS_ENTRY, "Terminal", "xterm", "<Super>t")
        self.gsettings(session, "set", MEDIA_KEYS, "custom-keybindings", f"['{USERS_ENTRY}']")
        program = session.install_program(Path(PROGRAM), MESSAGES)
        self.start_program(session, program)
        session.click("Parleon", "Add Shortcut")
        own = PATHS + "parleon/"
        wait_until(lambda: own in self.gsettings(session, "get", MEDIA_KEYS, "custom-keybindings"),
                   20, "the shortcut")
        self.assertEqual(self.gsettings(session, "get", MEDIA_KEYS, "custom-keybindings"),
                         f"['{USERS_ENTRY}', '{own}']")
        self.assertEqual(self.setting(session, own, "name"), "Parleon: start or stop sending")
        self.assertEqual(self.setting(session, own, "binding"), "F12")
        self.assertEqual(self.setting(session, USERS_ENTRY, "binding"), "<Super>t")

    def test_not_now_adds_no_shortcut(self) -> None:
        session = self.open_session()
        program = session.install_program(Path(PROGRAM), MESSAGES)
        self.start_program(session, program)
        session.click("Parleon", "Not Now")
        time.sleep(1)  # a write would be done by then
        self.assertEqual(self.gsettings(session, "get", MEDIA_KEYS, "custom-keybindings"),
                         "@as []")

    def test_offered_shortcut_is_added_beside_the_users_and_starts_and_stops_sending(self):
        session = self.open_session(shell=True)
        self.set_entry(session, USERS_ENTRY, "Terminal", "xterm", "<Super>t")
        self.set_entry(session, OLD_PARLEON_ENTRY, "Parleon: start or stop sending",
                       "parleon --toggle", "F9")
        paths = f"['{USERS_ENTRY}', '{OLD_PARLEON_ENTRY}']"
        self.gsettings(session, "set", MEDIA_KEYS, "custom-keybindings", paths)
        # A folder whose name a shell would read as syntax.
        installed = session.install_program(Path(PROGRAM), MESSAGES)
        folder = session.folder / "it's $(here)"
        shutil.move(installed.parent, folder)
        program = folder / installed.name
        self.start_program(session, program)
        session.click("Parleon", "Add Shortcut")
        quoted = "'" + str(program).replace("'", "'\\''") + "' '--toggle'"
        wait_until(lambda: self.setting(session, OLD_PARLEON_ENTRY, "command") == quoted, 20,
                   "the shortcut")
        self.assertEqual(self.gsettings(session, "get", MEDIA_KEYS, "custom-keybindings"), paths)
        self.assertEqual(self.setting(session, OLD_PARLEON_ENTRY, "binding"), "F12")
        self.assertEqual(self.setting(session, USERS_ENTRY, "command"), "xterm")
        time.sleep(1)  # the settings daemon takes the new binding
        session.click("Parleon", "Load Quick Save")
        self.press_f12(session)
        session.approve_remote_desktop()  # asked at the first start
        session.click("Parleon - Started")
        # With the shell's overview, a native surface in front of every window and holding the
        # keyboard: the shortcut hears F12 there too.
        self.assertTrue(session.set_overview(True))
        time.sleep(1)  # the overview slides in and takes the keyboard at its end
        self.press_f12(session)
        session.click("Parleon - Stopped")


if __name__ == "__main__":
    unittest.main()
