"""parleon.exe's command line under wine, as a Windows user meets it: the text reaches the console
of the program that started it, or the streams that program redirected, or else a message box.

PARLEON_PROGRAM names parleon.exe; PARLEON_CONSOLE_CALLER the program that starts it as a
console's shell does (tests/wine/console_caller.cpp); PARLEON_QT_WINDOWS the Qt for Windows it
was built against.
"""

from __future__ import annotations

import os
import subprocess
import unittest
from pathlib import Path


from wine_session import Wine, windows_path
from x11_session import Session

PROGRAM = Path(os.environ.get("PARLEON_PROGRAM", "parleon.exe"))
CALLER = Path(os.environ.get("PARLEON_CONSOLE_CALLER", "console_caller.exe"))
HELP_LINE = "  --help, -h, /?  show this help and exit"


def version() -> str:
    """The project's version, from the project() call of the top CMakeLists.txt."""
    top = (Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    return top.split("project(Parleon VERSION ", 1)[1].split()[0]


class CommandLineCase(unittest.TestCase):
    def setUp(self) -> None:
        self.session = Session()
        self.addCleanup(self.session.close)
        self.wine = Wine(self.session)
        self.addCleanup(self.wine.close)
        self.program = windows_path(self.session.install_program(PROGRAM, []))

    def from_console(self, *args: str, console: bool = True) -> subprocess.Popen:
        """parleon.exe started by the caller, with or without a console of the caller's."""
        return self.wine.start(CALLER, *([] if console else ["--no-console"]), self.program,
                               *args, stdout=subprocess.PIPE, text=True)

    def screen_and_status(self, *args: str) -> tuple[list[str], int]:
        caller = self.from_console(*args)
        output, _ = caller.communicate(timeout=60)
        lines = output.splitlines()
        self.assertTrue(lines and lines[-1].startswith("status "), output)
        return [line for line in lines[:-1] if line], int(lines[-1].split()[1])


class ConsoleTest(CommandLineCase):
    def test_the_text_reaches_the_callers_console_with_the_status(self) -> None:
        cases = [
            (["--version"], [f"Parleon {version()}"], 0),
            (["/?"], None, 0),
            (["-h"], None, 0),
            (["--toggle"], ["parleon: unknown option '--toggle' (try 'parleon --help')"], 2),
            (["list.txt"], ["parleon: unknown option 'list.txt' (try 'parleon --help')"], 2),
        ]
        for args, expected, status in cases:
            with self.subTest(args=args):
                screen, code = self.screen_and_status(*args)
                if expected is None:  # help: its usage line first, every spelling of help
                    self.assertEqual(screen[:1], ["Usage: parleon [OPTION]"])
                    self.assertIn(HELP_LINE, screen)
                else:
                    self.assertEqual(screen, expected)
                self.assertEqual(code, status)


class RedirectedTest(CommandLineCase):
    def test_redirected_streams_get_the_text_as_windows_text(self) -> None:
        cases = [
            (["--version"], f"Parleon {version()}\r\n", "", 0),
            (["--bogus"], "", "parleon: unknown option '--bogus' (try 'parleon --help')\r\n", 2),
        ]
        for args, out, err, status in cases:
            with self.subTest(args=args):
                result = subprocess.run(["wine", self.program, *args], env=self.wine.env,
                                        capture_output=True, timeout=60)
                self.assertEqual((result.stdout.decode(), result.stderr.decode(),
                                  result.returncode), (out, err, status))


class BoxTest(CommandLineCase):
    def test_without_console_or_streams_a_box_shows_the_text_until_it_is_closed(self) -> None:
        self.wine.start_window_manager()
        for args, status in [(["--version"], 0), (["/x"], 2)]:
            with self.subTest(args=args):
                caller = self.from_console(*args, console=False)
                box = self.wine.find_window("^Parleon$")
                self.assertIsNone(caller.poll())  # the box waits for the user
                self.wine.focus(box)
                self.session.xdotool("key", "Return")
                output, _ = caller.communicate(timeout=30)
                self.assertEqual(output, f"status {status}\n")


if __name__ == "__main__":
    unittest.main()
