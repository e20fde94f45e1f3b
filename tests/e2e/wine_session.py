"""Windows programs under wine on the X server of a Session, in a wine prefix of their own, and
the Windows logging target (tests/targets/wm_char_log.cpp) that stands for a chat box.

Every Windows program gets the environment scripts/wine-env.sh prints. PARLEON_WINDOWS_BUILD,
when set, names the Windows cross build whose DLLs (the compiler's runtime and Qt's) the programs
started find on wine's search path, as a program straight from a build folder needs.

A fresh prefix takes seconds and most of a gigabyte, so one is made per wine version in the
user's cache folder, and each Wine gets a copy that shares its DLLs by hard links and owns the
files wine writes (the registry).
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

from x11_session import Session, wait_until

SCRIPTS = Path(__file__).resolve().parents[2] / "scripts"

LOG_TARGET = os.environ.get("PARLEON_WM_CHAR_LOG", "")
LOG_TARGET_TITLE = "Chat log"
# Where QSettings keeps the program's settings in the registry.
SETTINGS_KEY = r"HKCU\Software\Parleon\OrganizationDefaults"


def windows_path(path: Path) -> str:
    """The name wine gives a Linux path (its drive Z: is the Linux root)."""
    return "Z:" + str(path.resolve()).replace("/", "\\")


def wine_env() -> dict[str, str]:
    """The environment of every Windows program run here, DLL search path included."""
    build = os.environ.get("PARLEON_WINDOWS_BUILD")
    lines = subprocess.run(["bash", str(SCRIPTS / "wine-env.sh"), *([build] if build else [])],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    return dict(line.split("=", 1) for line in lines)


def template_prefix() -> Path:
    """A booted wine prefix for this wine version, made once and then shared by every test."""
    version = subprocess.run(["wine", "--version"], capture_output=True, text=True,
                             check=True).stdout.strip()
    cache = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "parleon"
    prefix = cache / ("wineprefix-" + re.sub(r"[^\w.+-]+", "_", version))
    if (prefix / "system.reg").exists():
        return prefix
    cache.mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(dir=cache, prefix="wineprefix.")) / "prefix"
    # wineboot needs an X server only for its dialogs, which no override here lets appear.
    env = {**os.environ, **wine_env(), "WINEPREFIX": str(work), "DISPLAY": ""}
    subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=60)
    try:
        work.rename(prefix)  # another test may have been first: then its prefix serves
    except OSError:
        pass
    shutil.rmtree(work.parent, ignore_errors=True)
    return prefix


class Wine:
    """A wine prefix of its own on a Session's display; close() ends its wine server."""

    def __init__(self, session: Session) -> None:
        self.session = session
        self.prefix = session.folder / "wineprefix"
        template = template_prefix()
        subprocess.run(["cp", "-al", str(template), str(self.prefix)], check=True)
        for registry in template.glob("*.reg"):  # wine's writes must not reach the template
            (self.prefix / registry.name).unlink()
            shutil.copy2(registry, self.prefix / registry.name)
        self.window_manager = False
        self.env = {**session.env, **wine_env(), "WINEPREFIX": str(self.prefix)}

    def start_window_manager(self) -> None:
        """Openbox, without which wine draws a minimised window blank."""
        self.session.spawn(["openbox", "--sm-disable"])
        wait_until(lambda: subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.session.env,
            capture_output=True, text=True).stdout.count("window id") > 0, 10,
            "the window manager")
        self.window_manager = True

    def focus(self, window: str) -> None:
        """Gives a window the keyboard focus, through the window manager when one runs."""
        if self.window_manager:
            self.session.xdotool("windowactivate", "--sync", window)
        else:
            self.session.focus(window)

    def find_window(self, name: str) -> str:
        """The first shown window whose title matches the pattern; wine's windows come and go
        while a program starts, which a single search may trip over."""
        found: list[str] = []

        def look() -> bool:
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                    env=self.session.env, capture_output=True, text=True)
            found[:] = result.stdout.split()
            return bool(found)

        wait_until(look, 30, f"a window named {name}")
        return found[0]

    def reg(self, *args: str) -> str:
        return self.run("reg", *args).stdout

    def store(self, entries: dict[str, str]) -> None:
        """Stores settings as the program keeps them: each entry under key\\key, value key."""
        for name, value in entries.items():
            self.reg("add", rf"{SETTINGS_KEY}\{name}\{name}", "/v", name, "/d", value, "/f")

    def stored(self, name: str) -> str | None:
        """A setting's stored text, None when it is missing."""
        result = subprocess.run(["wine", "reg", "query", rf"{SETTINGS_KEY}\{name}\{name}",
                                 "/v", name], env=self.env, capture_output=True, text=True,
                                timeout=30)
        for line in result.stdout.splitlines():
            fields = line.split(None, 2)
            if fields[:2] == [name, "REG_SZ"]:
                return fields[2] if len(fields) == 3 else ""
        return None

    def start(self, program: Path | str, *args: str, **options) -> subprocess.Popen:
        options.setdefault("env", self.env)
        return self.session.spawn(["wine", str(program), *args], **options)

    def run(self, *command: str) -> subprocess.CompletedProcess:
        return self.session.run(["wine", *command], env=self.env, text=True)

    def open_log_target(self, program: str = LOG_TARGET) -> "LogTarget":
        """Starts the logging target and gives it the keyboard focus."""
        return LogTarget(self, program)

    def close(self) -> None:
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=30)

    def __enter__(self) -> "Wine":
        return self

    def __exit__(self, *_) -> None:
        self.close()


class LogTarget:
    """The logging target's window and the lines typed into it."""

    def __init__(self, wine: Wine, program: str) -> None:
        if not program:
            raise RuntimeError("PARLEON_WM_CHAR_LOG names no logging target")
        self.wine = wine
        self.session = wine.session
        self.log = self.session.folder / "wm_char.log"
        wine.start(program, windows_path(self.log))
        wait_until(self.log.exists, 30, "the logging target")
        self.window = wine.find_window(LOG_TARGET_TITLE)
        self.focus()

    def focus(self) -> None:
        self.wine.focus(self.window)

    def text(self) -> bytes:
        return self.log.read_bytes()

    def lines(self) -> list[bytes]:
        """The lines ended by Enter so far."""
        return self.text().split(b"\n")[:-1]

    def wait_lines(self, count: int, timeout_s: float = 20) -> list[bytes]:
        wait_until(lambda: len(self.lines()) >= count, timeout_s, f"{count} lines")
        return self.lines()
