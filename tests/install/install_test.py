"""The Debian package as a user gets it: unpacked into a folder of its own, it holds exactly the
expected files, its desktop entry and metadata validate, its icons have the sizes their folders
name, and the installed program opens its window and keeps its quick-save file in the per-user
data folder, since the program's own folder cannot be written. As root (a throwaway machine),
dpkg installs the package into the system and removes it again without a trace.

PARLEON_PACKAGE names the package (scripts/package.sh builds it); without it the tests are skipped.
"""

from __future__ import annotations

import fcntl
import gzip
import os
import re
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from x11_session import Session, wait_until

SOURCE = Path(__file__).resolve().parent.parent.parent
PACKAGE_NAMED = bool(os.environ.get("PARLEON_PACKAGE"))
PACKAGE = Path(os.environ.get("PARLEON_PACKAGE", "")).resolve()
# The name the desktop knows the program by, as the build defines it.
APP_ID = re.search(r"^set\(PARLEON_APP_ID (\S+)\)$",
                   (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8"), re.MULTILINE)[1]
ICON_SIZES = (48, 128, 256)
FILES = sorted([
    "usr/bin/parleon",
    f"usr/share/applications/{APP_ID}.desktop",
    "usr/share/doc/parleon/changelog.gz",
    "usr/share/doc/parleon/copyright",
    *(f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES),
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    "usr/share/man/man1/parleon.1.gz",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    "usr/share/parleon/home.html",
])
AS_ROOT = os.geteuid() == 0
# Who runs the installed program: as root, a user who cannot write the program's folder.
USER = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] if AS_ROOT else []


def run(*command: str) -> str:
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=60).stdout


def png_size(path: Path) -> tuple[int, int]:
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


@unittest.skipUnless(PACKAGE_NAMED, "PARLEON_PACKAGE names no package")
class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        cls.scratch = tempfile.TemporaryDirectory(prefix="parleon-install-")
        Path(cls.scratch.name).chmod(0o755)  # for the user who runs the program
        cls.root = Path(cls.scratch.name) / "root"
        run("dpkg-deb", "-x", str(PACKAGE), str(cls.root))
        # Nobody but root may write the installed tree, as under /usr.
        run("chmod", "-R", "a-w", str(cls.root))

    @classmethod
    def tearDownClass(cls) -> None:
        run("chmod", "-R", "u+w", str(cls.root))
        cls.scratch.cleanup()

    def installed(self, path: str) -> Path:
        return self.root / path

    def test_the_package_holds_exactly_the_expected_files(self) -> None:
        files = sorted(str(path.relative_to(self.root)) for path in self.root.rglob("*")
                       if not path.is_dir())
        self.assertEqual(files, FILES)

    def test_the_control_fields_are_filled(self) -> None:
        fields = {name: run("dpkg-deb", "-f", str(PACKAGE), name).strip()
                  for name in ("Package", "Section", "Priority", "Maintainer", "Description",
                               "Depends")}
        self.assertEqual(fields["Package"], "parleon")
        self.assertTrue(all(fields.values()), fields)
        self.assertRegex(fields["Depends"], r"\blibqt6widgets6\b")
        self.assertEqual(PACKAGE.name, f"parleon_{self.version()}_amd64.deb")

    def test_desktop_entry_and_metadata_validate_and_name_one_id(self) -> None:
        desktop = self.installed(f"usr/share/applications/{APP_ID}.desktop")
        metainfo = self.installed(f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        run("desktop-file-validate", str(desktop))
        run("appstreamcli", "validate", "--no-net", str(metainfo))
        self.assertIn(f"\nIcon={APP_ID}\n", desktop.read_text(encoding="utf-8"))
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), desktop.name)
        self.assertEqual(component.findtext("project_license"), "GPL-3.0-or-later")

    def test_each_icon_has_the_size_its_folder_names(self) -> None:
        for size in ICON_SIZES:
            icon = self.installed(f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
            self.assertEqual(png_size(icon), (size, size), icon)

    def version(self) -> str:
        text = run(str(self.installed("usr/bin/parleon")), "--version")
        match = re.fullmatch(r"Parleon (\S+)\n", text)
        self.assertIsNotNone(match, text)
        return match[1]

    def test_the_options_answer_without_a_display(self) -> None:
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        cases = [  # arguments, status, whether standard output or standard error answers
            (["--help"], 0, "stdout"),
            (["--version"], 0, "stdout"),
            (["--versions"], 2, "stderr"),
            (["--help", "--version"], 2, "stderr"),
        ]
        for arguments, status, answer in cases:
            result = subprocess.run([str(self.installed("usr/bin/parleon")), *arguments],
                                    env=environment, capture_output=True, text=True, timeout=10)
            self.assertEqual(result.returncode, status, (arguments, result.stderr))
            texts = {"stdout": result.stdout, "stderr": result.stderr}
            self.assertTrue(texts.pop(answer), arguments)
            self.assertEqual(list(texts.values()), [""], arguments)
            if status:
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)

    def test_every_version_named_is_the_programs(self) -> None:
        version = self.version()
        self.assertEqual(run("dpkg-deb", "-f", str(PACKAGE), "Version").strip(), version)
        metainfo = ElementTree.parse(
            self.installed(f"usr/share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        self.assertEqual(metainfo.find("releases/release").get("version"), version)
        changelog = gzip.decompress(
            self.installed("usr/share/doc/parleon/changelog.gz").read_bytes()).decode()
        self.assertTrue(changelog.startswith(f"parleon ({version}) "), changelog[:80])

    def test_the_installed_program_saves_in_the_per_user_data_folder(self) -> None:
        with Session() as session:
            session.env["HOME"] = str(session.folder)
            if AS_ROOT:
                run("chown", "-R", "nobody:nogroup", str(session.folder))
                session.folder.chmod(0o755)
            program = session.spawn([*USER, str(self.installed("usr/bin/parleon"))])
            main = session.program_window(program)
            session.xdotool("windowfocus", "--sync", main, "key", "ctrl+a")
            dialog = session.xdotool("search", "--sync", "--onlyvisible",
                                     "--name", "^Add Message$").split()[0]
            session.xdotool("windowfocus", "--sync", dialog, "type", "Hello from the package")
            session.xdotool("key", "Return")
            search = ["xdotool", "search", "--onlyvisible", "--name", "^Add Message$"]
            wait_until(lambda: subprocess.run(search, env=session.env).returncode != 0, 10,
                       "the dialog to close")  # xdotool finds no window
            session.xdotool("windowfocus", "--sync", main, "key", "ctrl+s")
            saved = session.folder / "data" / "parleon" / "quicksave.txt"
            wait_until(saved.exists, 10, "the quick-save file")
            self.assertEqual(saved.read_bytes(), b"Hello from the package\r\n")
            self.assertFalse(self.installed("usr/bin/quicksave.txt").exists())


def dpkg(*args: str) -> None:
    """Runs dpkg, waiting while another package tool holds dpkg's lock."""
    deadline = time.monotonic() + 120
    while (result := subprocess.run(["dpkg", *args], capture_output=True, text=True)).returncode:
        if "lock" not in result.stderr or time.monotonic() > deadline:
            raise AssertionError(f"dpkg {' '.join(args)}: {result.stderr}")
        time.sleep(1)


@unittest.skipUnless(PACKAGE_NAMED, "PARLEON_PACKAGE names no package")
@unittest.skipUnless(AS_ROOT, "the dpkg install and removal needs root (a throwaway machine)")
class SystemInstallTest(unittest.TestCase):
    def status(self) -> str:
        return subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", "parleon"],
                              capture_output=True, text=True).stdout

    def test_dpkg_installs_and_removes_the_package_without_a_trace(self) -> None:
        # One round trip at a time on a machine where several checkouts run this test.
        lock = open(Path(tempfile.gettempdir(), "parleon-dpkg-test.lock"), "w")
        self.addCleanup(lock.close)
        fcntl.flock(lock, fcntl.LOCK_EX)
        if self.status() not in ("", "not-installed"):
            self.skipTest("parleon is installed on this machine already")
        self.addCleanup(dpkg, "--purge", "parleon")
        dpkg("-i", str(PACKAGE))
        self.assertEqual(self.status(), "installed")
        listed = set(run("dpkg", "-L", "parleon").splitlines())
        self.assertLessEqual({f"/{path}" for path in FILES}, listed)
        self.assertRegex(run("/usr/bin/parleon", "--version"), r"^Parleon \S+\n$")
        dpkg("--purge", "parleon")
        self.assertIn(self.status(), ("", "not-installed"))
        left = [path for path in FILES + ["usr/share/parleon", "usr/share/doc/parleon"]
                if Path("/", path).exists()]
        self.assertEqual(left, [])

if __name__ == "__main__":
    unittest.main()
