"""parleon.exe under wine: the program a Windows user runs, typing into a Windows chat box.

PARLEON_PROGRAM names parleon.exe; PARLEON_WM_CHAR_LOG the logging target; PARLEON_WINDOWS_BUILD
the Windows build it comes from; PARLEON_WINDOWS_ZIP the release zip. Each test has its
own X server, window manager and wine prefix; the program runs from a folder of its own, beside
its quick-save file, and xdotool plays the user.
"""

from __future__ import annotations

import os
import shutil
import subprocess
import time
import unittest
from pathlib import Path

from corpus import CORPUS_LINES
from wine_session import Wine
from x11_session import Session, wait_until

PROGRAM = Path(os.environ.get("PARLEON_PROGRAM", "parleon.exe"))
ZIP = os.environ.get("PARLEON_WINDOWS_ZIP", "")
INTERVAL_S = 1  # the shortest interval there is
TITLE = "^Parleon( - .*)?$"


class WineProgramCase(unittest.TestCase):
    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.wine = Wine(self.session)
        self.addCleanup(self.wine.close)
        self.wine.start_window_manager()
        self.target = self.wine.open_log_target()
        self.quick_save = self.session.folder / "program" / "quicksave.txt"

    def start_program(self, messages: list[str], settings: dict[str, str] | None = None,
                      encoding: str = "utf-8") -> subprocess.Popen:
        """Starts the program with the stored settings given, loads the messages (Ctrl+O) and
        gives the focus back to the target."""
        program = self.session.install_program(PROGRAM, [])
        self.quick_save.write_bytes("".join(m + "\r\n" for m in messages).encode(encoding))
        self.wine.store(settings or {})
        process = self.wine.start(program)
        self.window = self.wine.find_window(TITLE)
        time.sleep(0.5)  # wine shows the window a moment before the program reads its keys
        if messages:
            self.press_in_program("ctrl+o")
        return process

    def press_in_program(self, *keys: str) -> None:
        self.wine.focus(self.window)
        self.session.xdotool("key", *keys)
        self.target.focus()

    def title(self) -> str:
        return self.session.xdotool("getwindowname", self.window)

    def window_state(self) -> str:
        return self.session.run(["xprop", "-id", self.window, "WM_STATE"], text=True).stdout

    def typed(self, count: int) -> list[str]:
        return [line.decode("utf-8") for line in self.target.wait_lines(count, timeout_s=30)]

    def stop_and_expect_silence(self) -> None:
        self.session.press_f12()
        wait_until(lambda: self.title() == "Parleon - Stopped", 5, "the stopped caption")
        typed = self.target.text()
        time.sleep(2.5 * INTERVAL_S)
        self.assertEqual(self.target.text(), typed)


class SendingTest(WineProgramCase):
    def test_top_to_bottom_minimised_until_f12_stops_it(self) -> None:
        # Written in code page 1252, as a Windows program of old wrote it.
        self.start_program(["A", "B é", "C Ü"], {"Way": "0", "TxtTime": "1"}, encoding="cp1252")
        self.session.press_f12()
        self.assertEqual(self.typed(4)[:4], ["A", "B é", "C Ü", "A"])
        self.assertEqual(self.title(), "Parleon - Started")
        self.assertIn("Iconic", self.window_state())
        self.stop_and_expect_silence()

    def test_bottom_to_top_started_by_holding_f12(self) -> None:
        self.start_program(["A", "B", "C"], {"Way": "1", "TxtTime": "1"})
        self.session.press_f12(hold_s=2 * INTERVAL_S)  # a start on the press would have typed by now
        self.assertEqual(self.target.text(), b"")
        self.assertEqual(self.typed(5)[:5], ["A", "C", "B", "A", "C"])
        self.stop_and_expect_silence()

    def test_every_character_arrives_exactly(self) -> None:
        messages = [*CORPUS_LINES[:-2], "{ENTER}".join(CORPUS_LINES[-2:])]
        self.start_program(messages, {"Way": "0", "TxtTime": "1"})
        self.session.press_f12()
        self.assertEqual(self.typed(len(CORPUS_LINES))[:len(CORPUS_LINES)], CORPUS_LINES)
        self.stop_and_expect_silence()


class HeldKeysTest(WineProgramCase):
    """Keys the user holds while a message is typed change nothing in it."""

    def test_a_held_shift_does_not_change_the_case(self) -> None:
        self.start_program(["abc 1"], {"Way": "0", "TxtTime": "1"})
        self.session.press_f12()
        self.session.xdotool("keydown", "Shift_L")
        lines = self.typed(2)
        self.session.xdotool("keyup", "Shift_L")
        self.assertEqual(lines[:2], ["abc 1", "abc 1"])
        self.stop_and_expect_silence()

    def test_releasing_alt_after_alt_s_opens_no_menu_in_the_target(self) -> None:
        # The target's menu bar would take the keys of the next tick: a message would be missing.
        messages = ["abc", "xyz", "123"]
        self.start_program(messages, {"Way": "0", "TxtTime": "1"})
        self.press_in_program("alt+s")  # the first caption, "Start (F12)", has no access key
        self.session.press_f12()  # so this starts rather than stops
        self.typed(1)
        self.stop_and_expect_silence()  # the caption now has its access key
        before = len(self.target.lines())
        self.wine.focus(self.window)
        self.session.xdotool("keydown", "Alt_L", "key", "s")
        wait_until(lambda: self.title() == "Parleon - Started", 5, "the start")
        self.target.focus()
        self.typed(before + 1)  # typed while Alt is held
        self.session.xdotool("keyup", "Alt_L")
        self.assertEqual(self.typed(before + 3)[before:before + 3], messages)
        self.stop_and_expect_silence()


class StoreTest(WineProgramCase):
    def test_first_run_stores_the_defaults_and_closing_stores_the_interval(self) -> None:
        process = self.start_program([])
        self.assertEqual(self.title(), "Parleon")
        self.assertEqual((self.wine.stored("Way"), self.wine.stored("Delay")), ("1", "1"))
        self.assertIsNone(self.wine.stored("TxtTime"))
        self.wine.focus(self.window)
        self.session.xdotool("key", "alt+F4")  # the window manager's close
        self.assertEqual(process.wait(timeout=20), 0)
        self.assertEqual(self.wine.stored("TxtTime"), "5")  # what the empty entry showed

    def test_quick_save_writes_the_code_page_when_every_character_fits(self) -> None:
        cases = [
            (["A", "B é"], b"A\r\nB \xe9\r\n"),
            (["A", "C 漢字 é"], "A\r\nC 漢字 é\r\n".encode("utf-8")),
        ]
        for messages, expected in cases:
            with self.subTest(messages=messages):
                process = self.start_program(messages)
                self.quick_save.unlink()
                self.press_in_program("ctrl+s")
                wait_until(self.quick_save.exists, 10, "the quick-save file")
                self.assertEqual(self.quick_save.read_bytes(), expected)
                process.kill()
                process.wait()


class ZipTest(WineProgramCase):
    @unittest.skipUnless(ZIP, "PARLEON_WINDOWS_ZIP names no zip")
    def test_the_unpacked_zip_types_and_saves_beside_itself(self) -> None:
        shutil.unpack_archive(ZIP, self.session.folder / "unpacked")
        (program,) = (self.session.folder / "unpacked").glob("*/parleon.exe")
        self.assertTrue((program.parent / "LICENSE.txt").read_text().startswith(
            "                    GNU GENERAL PUBLIC LICENSE"))
        self.assertTrue(list(program.parent.glob("licenses/qt/*LGPL*")), "Qt's LGPL text")
        self.quick_save = program.parent / "quicksave.txt"
        self.quick_save.write_bytes(b"A \xe9\r\n")
        self.wine.env["WINEPATH"] = ""  # nothing but what the zip holds
        self.wine.store({"Way": "0", "TxtTime": "1"})
        self.wine.start(program)
        self.window = self.wine.find_window(TITLE)
        time.sleep(0.5)
        self.press_in_program("ctrl+o")
        self.session.press_f12()
        self.assertEqual(self.typed(1)[:1], ["A é"])
        self.stop_and_expect_silence()
        self.quick_save.unlink()
        self.press_in_program("ctrl+s")
        wait_until(self.quick_save.exists, 10, "the quick-save file")
        self.assertEqual(self.quick_save.read_bytes(), b"A \xe9\r\n")


if __name__ == "__main__":
    unittest.main()
