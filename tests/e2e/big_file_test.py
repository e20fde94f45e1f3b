"""The real program with a quick-save file of one 50 MB line: Load and then Save come through
whole, with the window shown, instead of the list view laying out the giant line for minutes.

PARLEON_PROGRAM names the program.
"""

from __future__ import annotations

import os
import unittest
from pathlib import Path

from x11_session import Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")
LINE = b"x" * 50_000_000 + "é漢字😀".encode("utf-8")


class BigFileTest(unittest.TestCase):
    def test_a_50_mb_line_loads_and_saves_whole(self) -> None:
        with Session() as session:
            program = session.install_program(Path(PROGRAM), [])
            quick_save = program.parent / "quicksave.txt"
            quick_save.write_bytes(LINE + b"\r\n")
            before = quick_save.stat().st_ino
            process = session.spawn([str(program)], cwd=session.folder)
            session.focus(session.program_window(process))
            session.xdotool("key", "ctrl+o", "ctrl+s")
            # A save puts a new file in the old one's place.
            wait_until(lambda: quick_save.stat().st_ino != before, 60, "the save")
            self.assertEqual(quick_save.read_bytes(), LINE + b"\r\n")
            self.assertIsNone(process.poll())


if __name__ == "__main__":
    unittest.main()
