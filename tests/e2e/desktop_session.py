"""What the sessions of the full Wayland desktops (KDE Plasma, GNOME) share: the compositor and
every client run as an unprivileged user, with a session bus of their own, and the
remote-desktop portal plays the user's keyboard.

Under root the session runs as the user nobody; the session's folder, its runtime folder (mode
0700) among them, is theirs. close() ends every process the session started and removes its
folders.
"""

from __future__ import annotations

import os
import pwd
import signal
import subprocess
import time
from pathlib import Path
from typing import Callable

from recording_session import POLL_S, SYSTEM_PYTHON, RecordingSession, wait_until

PORTAL_KEYBOARD = Path(__file__).resolve().parent / "portal_keyboard.py"
KEY_CODES = {"F12": 88, "F9": 67, "Control_L": 29, "o": 24, "Return": 28}  # evdev key codes


class DesktopSession(RecordingSession):
    def __init__(self) -> None:
        super().__init__()
        # Whom the session runs as: nobody under root, else the user running the test.
        self.user = pwd.getpwnam("nobody") if os.geteuid() == 0 else pwd.getpwuid(os.geteuid())
        self.runtime = self.folder / "runtime"
        self.hand_folder_to_user()
        self.env.update(HOME=str(self.folder), XDG_SESSION_TYPE="wayland",
                        WAYLAND_DISPLAY="wayland-0",
                        DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.runtime}/bus")

    def start_bus(self) -> None:
        self.spawn(["dbus-daemon", "--session", "--nofork",
                    f"--address={self.env['DBUS_SESSION_BUS_ADDRESS']}"])
        wait_until((self.runtime / "bus").exists, 10, "the session bus")

    def share_environment(self, *names: str) -> None:
        """Gives the services the bus starts these variables of the session."""
        self.run(["dbus-update-activation-environment",
                  *(f"{name}={self.env[name]}" for name in names)])

    def start_keyboard(self, approve: Callable[[], None] | None = None) -> None:
        """Starts the portal keyboard; approve, when given, answers the portal's question."""
        self.keyboard = self.spawn([SYSTEM_PYTHON, str(PORTAL_KEYBOARD)],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if approve:
            approve()
        if self.keyboard.stdout.readline().strip() != "ready":
            raise RuntimeError("the portal keyboard did not start")

    def end_processes(self) -> None:
        """Ends the processes started, then what they started in turn and left (the
        compositor's Xwayland, the services the bus started): each group of a process started."""
        super().end_processes()
        for process in self.processes:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass

    def hand_folder_to_user(self) -> None:
        # What the runtime folder holds is the user's already (the document portal mounts a file
        # system there that root may not even look into).
        for folder, folders, files in os.walk(self.folder):
            if Path(folder) == self.runtime:
                folders.clear()
                files.clear()
            for name in [".", *folders, *files]:
                os.chown(Path(folder) / name, self.user.pw_uid, self.user.pw_gid,
                         follow_symlinks=False)

    def spawn(self, command: list[str], **options) -> subprocess.Popen:
        """Starts the command as the session's user, in this session."""
        options.setdefault("env", self.env)
        return super().spawn(self.as_user(command), **options)

    def run(self, command: list[str], **options) -> subprocess.CompletedProcess:
        options.setdefault("env", self.env)
        return super().run(self.as_user(command), **options)

    def as_user(self, command: list[str]) -> list[str]:
        if self.user.pw_uid == os.geteuid():
            return command
        return ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}",
                "--init-groups", *command]

    def key(self, action: str, name: str) -> None:
        self.keyboard.stdin.write(f"{action} {KEY_CODES[name]}\n")
        self.keyboard.stdin.flush()
        if self.keyboard.stdout.readline().strip() != "ok":
            raise RuntimeError(f"the portal keyboard did not {action} {name}")

    def tap(self, *names: str) -> None:
        for name in names:
            self.key("press", name)
            self.key("release", name)

    def press_keys(self, *names: str, hold_s: float = POLL_S) -> None:
        """Presses the keys in turn, holds them all, and lets go of them the last first."""
        for name in names:
            self.key("press", name)
        time.sleep(hold_s)
        for name in reversed(names):
            self.key("release", name)

    def install_program(self, program: Path, messages: list[str]) -> Path:
        copy = super().install_program(program, messages)
        self.hand_folder_to_user()
        return copy

    def seed_settings(self, *args, **options) -> None:
        super().seed_settings(*args, **options)
        self.hand_folder_to_user()

    def mark_desktop_notice_shown(self) -> None:
        """Keeps the first start's notice about this desktop from taking the focus."""
        marker = self.folder / "config" / "parleon" / "desktop-notice-shown"
        marker.parent.mkdir(exist_ok=True)
        marker.touch()
        self.hand_folder_to_user()
