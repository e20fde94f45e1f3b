"""A headless GNOME of the test's own: mutter (or, with shell=True, the whole gnome-shell with
the settings daemon's media keys, which run custom shortcuts) with Xwayland, a session bus of
its own, X clients through its Xwayland, and the remote-desktop portal as the user's hands, its
question answered over AT-SPI as the user would (atspi_click.py; see desktop_session.py).
"""

from __future__ import annotations

import re
import subprocess
from pathlib import Path

from desktop_session import SYSTEM_PYTHON, DesktopSession
from recording_session import wait_until

ATSPI_CLICK = Path(__file__).resolve().parent / "atspi_click.py"
MEDIA_KEYS = "/usr/libexec/gsd-media-keys"
# gnome-shell's overview, a surface of its own in front of every window, which takes the keyboard.
SET_OVERVIEW = ["gdbus", "call", "--session", "--timeout", "2", "--dest", "org.gnome.Shell",
                "--object-path", "/org/gnome/Shell", "--method",
                "org.freedesktop.DBus.Properties.Set", "org.gnome.Shell", "OverviewActive"]


class GnomeSession(DesktopSession):
    def __init__(self, shell: bool = False) -> None:
        super().__init__()
        self.log = self.folder / "compositor.log"
        try:
            self.env.update(XDG_CURRENT_DESKTOP="GNOME", QT_QPA_PLATFORM="wayland")
            self.start_bus()
            if shell:
                self.start_system_bus()
            self.start_compositor("gnome-shell" if shell else "mutter")
            self.share_environment("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY",
                                   "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORM")
            if shell:
                # It starts in the overview; the object is there about 2 s after the start.
                wait_until(lambda: self.set_overview(False), 20, "gnome-shell to leave its overview")
                self.spawn([MEDIA_KEYS])
            self.start_keyboard(approve=self.approve_remote_desktop)
        except BaseException:
            self.close()
            raise

    def start_system_bus(self) -> None:
        """gnome-shell needs a system bus; a private one serves, with nothing on it."""
        address = f"unix:path={self.runtime}/system-bus"
        self.spawn(["dbus-daemon", "--session", "--nofork", f"--address={address}"])
        wait_until((self.runtime / "system-bus").exists, 10, "the system bus")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address

    def start_compositor(self, program: str) -> None:
        with open(self.log, "wb") as log:
            self.spawn([program, "--headless", "--wayland", "--virtual-monitor", "1280x800"],
                       stdout=log, stderr=subprocess.STDOUT)
        wait_until(lambda: self.x_display() is not None and self.x_authority() is not None, 20,
                   f"{program}'s Xwayland")
        self.env.update(DISPLAY=self.x_display(), XAUTHORITY=str(self.x_authority()))

    def x_display(self) -> str | None:
        found = re.search(rb"Using public X11 display (:\d+)", self.log.read_bytes())
        return found and found.group(1).decode()

    def x_authority(self) -> Path | None:
        return next(self.runtime.glob(".mutter-Xwaylandauth.*"), None)

    def x11_window_active(self) -> bool:
        """Whether mutter names an X11 window as the active one on Xwayland."""
        answer = subprocess.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], env=self.env,
                                capture_output=True, text=True, timeout=10).stdout
        return "window id #" in answer and not answer.rstrip().endswith("0x0")

    def set_overview(self, shown: bool) -> bool:
        """Shows or hides gnome-shell's overview; false when the shell did not take it."""
        command = [*SET_OVERVIEW, "<true>" if shown else "<false>"]
        return subprocess.run(self.as_user(command), env=self.env, capture_output=True,
                              timeout=10).returncode == 0

    def approve_remote_desktop(self) -> None:
        """Answers the remote-desktop portal's question with Share, as the user would."""
        self.click("Remote desktop", "toggle", "Share")

    def click(self, title: str, *controls: str, timeout_s: float = 20) -> None:
        """Works the controls in a window titled title over AT-SPI (see atspi_click.py)."""
        answer = subprocess.run(
            self.as_user([SYSTEM_PYTHON, str(ATSPI_CLICK), str(timeout_s), title, *controls]),
            env=self.env, capture_output=True, text=True, timeout=timeout_s + 10)
        if answer.returncode != 0:
            raise RuntimeError(f"could not work {controls} in {title}: {answer.stderr}")
