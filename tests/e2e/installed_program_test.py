"""The real program copied into a system folder (a root-owned folder under /usr/local), run by
root: it keeps its quick-save file in the per-user data folder, writes nothing beside itself and
does not load the file another user left there.

PARLEON_PROGRAM names the program. Runs only as root, who alone can make the folder.
"""

from __future__ import annotations

import os
import pwd
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from x11_session import Session, wait_until

PROGRAM = os.environ.get("PARLEON_PROGRAM", "")


@unittest.skipUnless(os.geteuid() == 0, "only root can put the program under /usr/local")
class InstalledProgramTest(unittest.TestCase):
    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="parleon-e2e-", dir="/usr/local"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.folder.chmod(0o755)
        self.program = self.folder / "parleon"
        shutil.copy2(PROGRAM, self.program)
        self.beside = self.folder / "quicksave.txt"
        self.beside.write_bytes(b"Not yours\r\n")
        nobody = pwd.getpwnam("nobody")
        os.chown(self.beside, nobody.pw_uid, nobody.pw_gid)
        self.session = Session()
        self.addCleanup(self.session.close)

    def visible_windows(self, process: subprocess.Popen) -> list[str]:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                               env=self.session.env, capture_output=True, text=True)
        return found.stdout.split()

    def test_run_by_root_it_saves_in_the_user_data_folder_and_loads_no_other_users_file(
            self) -> None:
        session = self.session
        process = session.spawn([str(self.program)], cwd=session.folder)
        main = session.program_window(process)
        session.xdotool("windowfocus", "--sync", main, "key", "ctrl+o")
        # The load finds no file of this user's: "Error Opening File!" in a box of its own.
        wait_until(lambda: len(self.visible_windows(process)) == 2, 10, "the error box")
        session.xdotool("key", "Return")
        wait_until(lambda: len(self.visible_windows(process)) == 1, 10, "the box to close")
        session.xdotool("windowfocus", "--sync", main, "key", "ctrl+a")
        dialog = session.xdotool("search", "--sync", "--onlyvisible",
                                 "--name", "^Add Message$").split()[0]
        session.xdotool("windowfocus", "--sync", dialog, "type", "Hello")
        session.xdotool("key", "Return")
        wait_until(lambda: len(self.visible_windows(process)) == 1, 10, "the dialog to close")
        session.xdotool("windowfocus", "--sync", main, "key", "ctrl+s")
        saved = session.folder / "data" / "parleon" / "quicksave.txt"
        wait_until(saved.exists, 10, "the quick-save file")
        self.assertEqual(saved.read_bytes(), b"Hello\r\n")
        self.assertEqual(sorted(path.name for path in self.folder.iterdir()),
                         ["parleon", "quicksave.txt"])
        self.assertEqual(self.beside.read_bytes(), b"Not yours\r\n")


if __name__ == "__main__":
    unittest.main()
