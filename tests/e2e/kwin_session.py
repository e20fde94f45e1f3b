"""A headless KDE Plasma compositor (kwin_wayland --virtual, with Xwayland) of the test's own,
with a session bus of its own, X clients through its Xwayland, and the remote-desktop portal
as the user's hands (see desktop_session.py).

The packaged kwin_wayland carries a file capability that a container may not grant; a plain copy
of it, which drops the capability, runs.
"""

from __future__ import annotations

import shutil
import subprocess
import time
from pathlib import Path

# The kwin tests take SYSTEM_PYTHON from here.
from desktop_session import SYSTEM_PYTHON, DesktopSession  # noqa: F401
from recording_session import wait_until

# The program's action as the service knows it: component, action and their shown names.
SHORTCUT_ID = ["parleon", "toggle", "Parleon", "Start or stop sending"]


class KwinSession(DesktopSession):
    def __init__(self) -> None:
        super().__init__()
        try:
            self.env.update(XDG_CURRENT_DESKTOP="KDE", KDE_FULL_SESSION="true",
                            KDE_SESSION_VERSION="5", QT_QPA_PLATFORM="wayland",
                            KWIN_COMPOSE="Q")
            self.start_bus()
            self.start_kwin()
            self.share_environment("WAYLAND_DISPLAY", "DISPLAY", "XDG_CURRENT_DESKTOP",
                                   "QT_QPA_PLATFORM")
            self.start_keyboard()
        except BaseException:
            self.close()
            raise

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
