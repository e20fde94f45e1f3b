"""Windows programs under wine on the X server of a Session, in a wine prefix of their own, and
the Windows logging target (tests/targets/wm_char_log.cpp) that stands for a chat box.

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

LOG_TARGET = os.environ.get("PARLEON_WM_CHAR_LOG", "")
LOG_TARGET_TITLE = "Chat log"
BASE_ENV = {"WINEARCH": "win64", "WINEDEBUG": "-all",
            # No Mono or Gecko installer dialogs: nothing here needs them.
            "WINEDLLOVERRIDES": "mscoree,mshtml="}


def windows_path(path: Path) -> str:
    """The name wine gives a Linux path (its drive Z: is the Linux root)."""
    return "Z:" + str(path.resolve()).replace("/", "\\")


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
    env = {**os.environ, **BASE_ENV, "WINEPREFIX": str(work), "DISPLAY": ""}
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
        self.env = {**session.env, **BASE_ENV, "WINEPREFIX": str(self.prefix)}

    def start(self, program: Path | str, *args: str, **options) -> subprocess.Popen:
        options.setdefault("env", self.env)
        return self.session.spawn(["wine", str(program), *args], **options)

    def run(self, *command: str) -> subprocess.CompletedProcess:
        return self.session.run(["wine", *command], env=self.env, text=True)

    def open_log_target(self) -> "LogTarget":
        """Starts the logging target and gives it the keyboard focus."""
        return LogTarget(self)

    def close(self) -> None:
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=30)

    def __enter__(self) -> "Wine":
        return self

    def __exit__(self, *_) -> None:
        self.close()


class LogTarget:
    """The logging target's window and the lines typed into it."""

    def __init__(self, wine: Wine) -> None:
        if not LOG_TARGET:
            raise RuntimeError("PARLEON_WM_CHAR_LOG names no logging target")
        self.session = wine.session
        self.log = self.session.folder / "wm_char.log"
        wine.start(LOG_TARGET, windows_path(self.log))
        wait_until(self.log.exists, 30, "the logging target")
        self.window = self.session.xdotool("search", "--sync", "--name", LOG_TARGET_TITLE)
        self.window = self.window.split()[0]
        self.focus()

    def focus(self) -> None:
        self.session.focus(self.window)

    def text(self) -> bytes:
        return self.log.read_bytes()

    def lines(self) -> list[bytes]:
        """The lines ended by Enter so far."""
        return self.text().split(b"\n")[:-1]

    def wait_lines(self, count: int, timeout_s: float = 20) -> list[bytes]:
        wait_until(lambda: len(self.lines()) >= count, timeout_s, f"{count} lines")
        return self.lines()
