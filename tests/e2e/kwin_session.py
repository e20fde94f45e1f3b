"""A headless KDE Plasma compositor (kwin_wayland --virtual, with Xwayland) of the test's own,
with a session bus of its own, X clients through its Xwayland, and the remote-desktop portal
as the user's hands.

kwin must not run as root, so under root the bus, the compositor and every client of the session
run as the user nobody; the session's folder, its runtime folder (mode 0700) among them, is
theirs. The packaged kwin_wayland
carries a file capability that a container may not grant; a plain copy of it, which drops the
capability, runs. close() ends every process the session started and removes its folders.
"""

from __future__ import annotations

import os
import pwd
import shutil
import subprocess
import time
from pathlib import Path

from recording_session import POLL_S, RecordingSession, wait_until

SYSTEM_PYTHON = "/usr/bin/python3"  # the one python3-gi is installed for
PORTAL_KEYBOARD = Path(__file__).resolve().parent / "portal_keyboard.py"
# The program's action as the service knows it: component, action and their shown names.
SHORTCUT_ID = ["parleon", "toggle", "Parleon", "Start or stop sending"]
KEY_CODES = {"F12": 88, "Control_L": 29, "o": 24, "Return": 28, "F9": 67}  # evdev key codes


class KwinSession(RecordingSession):
    def __init__(self) -> None:
        super().__init__()
        # Whom the session runs as: nobody under root, else the user running the test.
        self.user = pwd.getpwnam("nobody") if os.geteuid() == 0 else pwd.getpwuid(os.geteuid())
        try:
            self.hand_folder_to_user()
            runtime = self.folder / "runtime"
            self.env.update(HOME=str(self.folder), XDG_CURRENT_DESKTOP="KDE",
                            KDE_FULL_SESSION="true", KDE_SESSION_VERSION="5",
                            XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland",
                            WAYLAND_DISPLAY="wayland-0", KWIN_COMPOSE="Q",
                            DBUS_SESSION_BUS_ADDRESS=f"unix:path={runtime}/bus")
            self.spawn(["dbus-daemon", "--session", "--nofork",
                        f"--address={self.env['DBUS_SESSION_BUS_ADDRESS']}"])
            wait_until((runtime / "bus").exists, 10, "the session bus")
            self.start_kwin()
            self.run(["dbus-update-activation-environment", *(
                f"{name}={self.env[name]}" for name in
                ("WAYLAND_DISPLAY", "DISPLAY", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORM"))])
            self.keyboard = self.spawn([SYSTEM_PYTHON, str(PORTAL_KEYBOARD)],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            if self.keyboard.stdout.readline().strip() != "ready":
                raise RuntimeError("the portal keyboard did not start")
        except BaseException:
            self.close()
            raise

    def hand_folder_to_user(self) -> None:
        # What the runtime folder holds is the user's already (the document portal mounts a file
        # system there that root may not even look into).
        runtime = self.folder / "runtime"
        for folder, folders, files in os.walk(self.folder):
            if Path(folder) == runtime:
                folders.clear()
                files.clear()
            for name in [".", *folders, *files]:
                os.chown(Path(folder) / name, self.user.pw_uid, self.user.pw_gid,
                         follow_symlinks=False)

    def start_kwin(self) -> None:
        binary = self.folder / "bin" / "kwin_wayland"
        binary.parent.mkdir()
        shutil.copy(shutil.which("kwin_wayland"), binary)
        self.hand_folder_to_user()
        # kwin runs the command line given once its Xwayland is up, with that display's variables.
        x_file = self.folder / "x-environment"
        script = self.folder / "x-environment.sh"
        script.write_text(f'printf "%s\\n%s" "$DISPLAY" "$XAUTHORITY" >{x_file}.new\n'
                          f"mv {x_file}.new {x_file}\n")
        self.spawn([str(binary), "--virtual", "--width", "1280", "--height", "800",
                    "--socket", "wayland-0", "--no-lockscreen", "--xwayland", f"sh {script}"])
        wait_until(x_file.exists, 20, "kwin's Xwayland")
        display, authority = x_file.read_text().split("\n")
        self.env.update(DISPLAY=display, XAUTHORITY=authority)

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

    def kglobalaccel(self, object_path: str, method: str, *arguments: str) -> str:
        """The answer of KDE's shortcut service to a call, as gdbus prints it; empty on an
        error."""
        return subprocess.run(self.as_user(
            ["gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel", "--object-path",
             object_path, "--method", method, *arguments]),
            env=self.env, capture_output=True, text=True, timeout=10).stdout

    def shortcut_registered(self) -> bool:
        """Whether the program's shortcut is registered with KDE's shortcut service."""
        return "toggle" in self.kglobalaccel(
            "/component/parleon", "org.kde.kglobalaccel.Component.shortcutNames")

    def shortcut_keys(self) -> str:
        """The keys of the program's shortcut as the service gives them (Qt key codes), as gdbus
        prints them: "([16777275],)" for F12."""
        return self.kglobalaccel("/kglobalaccel", "org.kde.KGlobalAccel.shortcut",
                                 str(SHORTCUT_ID)).strip()

    def start_program(self, program: Path) -> subprocess.Popen:
        """Starts the program, loads its list once its shortcut is registered, and opens an X11
        terminal that records the lines typed into it and has the focus."""
        process = self.spawn([str(program)], cwd=self.folder)
        wait_until(self.shortcut_registered, 20, "the program's shortcut")
        time.sleep(1)  # its window takes the focus
        self.key("press", "Control_L")
        self.tap("o")  # Load Quick Save
        self.key("release", "Control_L")
        # The X11 window opened last has the focus.
        self.spawn(["xterm", "-u8", "-e", *self.recorder_command()])
        wait_until(self.lines_file.exists, 20, "the target window")
        return process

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
        marker.parent.mkdir()
        marker.touch()
        self.hand_folder_to_user()
