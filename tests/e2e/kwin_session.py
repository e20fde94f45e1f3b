"""A headless KDE Plasma compositor (kwin_wayland --virtual, with Xwayland) of the test's own,
with a session bus of its own, X clients through its Xwayland, and the remote-desktop portal
as the user's hands (see desktop_session.py).

The packaged kwin_wayland carries a file capability that a container may not grant; a plain copy
of it, which drops the capability, runs.
"""

from __future__ import annotations

import shutil
import subprocess

# The kwin tests take SYSTEM_PYTHON from here.
from desktop_session import SYSTEM_PYTHON, DesktopSession  # noqa: F401
from recording_session import wait_until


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

    def shortcut_registered(self) -> bool:
        """Whether the program's F12 is registered with KDE's global shortcut service."""
        answer = subprocess.run(self.as_user(
            ["gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel", "--object-path",
             "/component/parleon", "--method", "org.kde.kglobalaccel.Component.shortcutNames"]),
            env=self.env, capture_output=True, text=True, timeout=10)
        return "toggle" in answer.stdout
