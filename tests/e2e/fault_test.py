"""The quick-save file when the disk lets the program down: a save killed at any moment, a full
disk, a read-only program folder and data folder. The program's own file code runs in
PARLEON_QUICK_SAVE_DRIVER; the small disks are tmpfs mounts in a mount namespace of the test's
own (unshare), so nothing outside the test is touched.
"""

from __future__ import annotations

import os
import random
import shlex
import shutil
import signal
import subprocess
import tempfile
import unittest
from pathlib import Path

DRIVER = os.environ.get("PARLEON_QUICK_SAVE_DRIVER", "")
MESSAGES = 200_000


def saved_bytes(count: int, tag: str) -> bytes:
    """The file a save of the driver's list of count messages writes."""
    return "".join(f"{tag} message {i} café € 漢字\r\n" for i in range(count)).encode("utf-8")


def can_mount() -> bool:
    return subprocess.run(["unshare", "-rm", "mount", "-t", "tmpfs", "tmpfs", "/mnt"],
                          capture_output=True).returncode == 0


class FaultTest(unittest.TestCase):
    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="parleon-fault-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.program = self.folder / "program"
        self.data = self.folder / "data"
        self.program.mkdir()
        self.data.mkdir()
        self.env = dict(os.environ, XDG_DATA_HOME=str(self.data), QT_QPA_PLATFORM="offscreen")

    def driver(self, *args: str) -> list[str]:
        """Runs the driver on the program folder; its output lines."""
        result = subprocess.run([DRIVER, str(self.program), *args], env=self.env,
                                capture_output=True, text=True, timeout=60, check=True)
        return result.stdout.splitlines()

    def in_namespace(self, setup: str, *driver_args: str) -> list[str]:
        """Runs the shell commands of setup, then the driver, in a mount namespace of its own."""
        command = f"{setup}\n{shlex.join([DRIVER, str(self.program), *driver_args])}"
        result = subprocess.run(["unshare", "-rm", "sh", "-ec", command], env=self.env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.splitlines()

    def quick_save(self) -> bytes:
        return (self.program / "quicksave.txt").read_bytes()

    def test_a_save_killed_at_any_moment_leaves_the_old_or_the_new_file_whole(self) -> None:
        self.driver("save", str(MESSAGES), "old")
        whole = {saved_bytes(MESSAGES, "old"), saved_bytes(MESSAGES, "new")}
        for _ in range(30):
            process = subprocess.Popen(
                [DRIVER, str(self.program), "save-forever", str(MESSAGES), "new", "old"],
                env=self.env, stdout=subprocess.PIPE, text=True)
            self.assertEqual(process.stdout.readline().strip(), "saving")
            signal.sigtimedwait([], random.uniform(0, 0.3))  # a pause no signal cuts short
            process.send_signal(signal.SIGKILL)
            process.wait(timeout=10)
            process.stdout.close()
            self.assertIn(self.quick_save(), whole)
            self.assertEqual(os.listdir(self.program), ["quicksave.txt"])

    @unittest.skipUnless(can_mount(), "no mount namespace can be made here")
    def test_a_full_disk_fails_the_save_and_keeps_the_old_file(self) -> None:
        program = shlex.quote(str(self.program))
        setup = (f"mount -t tmpfs -o size=2m tmpfs {program}\n"
                 f"{shlex.join([DRIVER, str(self.program), 'save', '10', 'old'])} >/dev/null\n"
                 f"cat /dev/zero > {program}/filler 2>/dev/null || true\n")
        save_new = shlex.join([DRIVER, str(self.program), "save", str(MESSAGES), "new"])
        keep = f"cat {program}/quicksave.txt > {shlex.quote(str(self.folder / 'after'))}"
        output = self.in_namespace(f"{setup}{save_new}\n{keep}", "load")
        self.assertEqual(output, ["error: Error Saving File!", "loaded 10"])
        self.assertEqual((self.folder / "after").read_bytes(), saved_bytes(10, "old"))

    @unittest.skipUnless(can_mount(), "no mount namespace can be made here")
    def test_read_only_folders_fail_the_save_and_lose_nothing(self) -> None:
        (self.program / "quicksave.txt").write_bytes(saved_bytes(3, "old"))
        read_only = "".join(f"mount --bind -o ro {shlex.quote(str(folder))} "
                            f"{shlex.quote(str(folder))}\n" for folder in (self.program, self.data))
        self.assertEqual(self.in_namespace(read_only, "save", "5", "new"),
                         ["error: Error Saving File!"])
        self.assertEqual(self.in_namespace(read_only, "load"), ["loaded 3"])
        self.assertEqual(self.quick_save(), saved_bytes(3, "old"))
        self.assertEqual(list(self.data.iterdir()), [])

    @unittest.skipUnless(can_mount(), "no mount namespace can be made here")
    def test_beside_a_read_only_program_the_data_folder_holds_the_saves(self) -> None:
        (self.program / "quicksave.txt").write_bytes(saved_bytes(3, "old"))
        read_only = (f"mount --bind -o ro {shlex.quote(str(self.program))} "
                     f"{shlex.quote(str(self.program))}\n")
        self.assertEqual(self.in_namespace(read_only, "load"), ["loaded 3"])
        self.assertEqual(self.in_namespace(read_only, "save", "5", "new"), [])
        self.assertEqual(self.in_namespace(read_only, "load"), ["loaded 5"])
        self.assertEqual(self.quick_save(), saved_bytes(3, "old"))


if __name__ == "__main__":
    unittest.main()
