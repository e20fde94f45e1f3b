"""A headless sway of the test's own, with targets that record every line typed into them: foot
(a Wayland terminal) and a GTK 3 entry, and X clients through its Xwayland.

sway refuses to run as root, so under root it runs as the user nobody with a runtime folder of
its own (mode 0700); clients running as root still reach its sockets. The seat has one virtual
keyboard with the US layout from the start, as a machine with a physical keyboard has; that
keyboard also plays the user's hands (press_f12, hold). close() ends every process the session
started, sway last, and removes both folders.
"""

from __future__ import annotations

import contextlib
import json
import os
import pwd
import shutil
import subprocess
import tempfile
from pathlib import Path
from typing import Iterator

from recording_session import HERE, POLL_S, SYSTEM_PYTHON, RecordingSession, wait_until

SEAT_KEYBOARD = os.environ.get("PARLEON_SEAT_KEYBOARD", "")
GTK_RECORDER = HERE / "gtk_line_recorder.py"

CONFIG = """\
# No bar and no wallpaper: nothing runs beside the test's own clients.
xwayland enable
default_border none
"""


class SeatKeyboard:
    """The seat's keyboard, worked one key at a time through the helper program."""

    def __init__(self, session: "SwaySession", helper: str) -> None:
        self.process = session.spawn([helper], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("the seat keyboard did not start")

    def key(self, action: str, keysym: str) -> None:
        self.process.stdin.write(f"{action} {keysym}\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError(f"the seat keyboard answered {answer!r} to {action} {keysym}")

    def tap(self, *keysyms: str) -> None:
        for keysym in keysyms:
            self.key("press", keysym)
            self.key("release", keysym)


class SwaySession(RecordingSession):
    def __init__(self, seat_keyboard: str = SEAT_KEYBOARD) -> None:
        super().__init__()
        self.sway_folder = Path(tempfile.mkdtemp(prefix="parleon-sway-"))
        try:
            self.sway = self.start_sway()
            self.env.update(WAYLAND_DISPLAY=str(self.wayland_socket()),
                            SWAYSOCK=str(self.ipc_socket()),
                            QT_QPA_PLATFORM="wayland", GDK_BACKEND="wayland", NO_AT_BRIDGE="1")
            self.keyboard = SeatKeyboard(self, seat_keyboard)
        except BaseException:
            self.close()
            raise

    def start_sway(self) -> subprocess.Popen:
        as_user = {}
        home = self.sway_folder
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            as_user = dict(user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[])
            os.chown(self.sway_folder, nobody.pw_uid, nobody.pw_gid)
            # Xwayland, running as nobody, makes its sockets here.
            if not os.path.isdir("/tmp/.X11-unix"):
                os.mkdir("/tmp/.X11-unix")
                os.chmod("/tmp/.X11-unix", 0o1777)
        os.chmod(self.sway_folder, 0o700)
        (self.sway_folder / "config").write_text(CONFIG, encoding="utf-8")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home),
               "XDG_RUNTIME_DIR": str(self.sway_folder), "LANG": "C.UTF-8",
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman", "XKB_DEFAULT_LAYOUT": "us"}
        log = open(self.folder / "sway.log", "wb")
        with log:
            sway = subprocess.Popen(["sway", "-c", str(self.sway_folder / "config")], env=env,
                                    stdout=log, stderr=log, start_new_session=True, **as_user)
        wait_until(lambda: sway.poll() is not None or self.ready(), 20, "sway to start")
        if sway.poll() is not None:
            raise RuntimeError("sway did not start:\n" + self.sway_log())
        return sway

    def ready(self) -> bool:
        return bool(self.sockets("wayland-*[!k]")) and bool(self.sockets("sway-ipc.*.sock"))

    def sockets(self, pattern: str) -> list[Path]:
        return sorted(self.sway_folder.glob(pattern))

    def wayland_socket(self) -> Path:
        return self.sockets("wayland-*[!k]")[0]

    def ipc_socket(self) -> Path:
        return self.sockets("sway-ipc.*.sock")[0]

    def sway_log(self) -> str:
        return (self.folder / "sway.log").read_text(errors="replace")

    def swaymsg(self, *args: str) -> str:
        return self.run(["swaymsg", *args], text=True).stdout

    def windows(self) -> list[dict]:
        """Every window of the tree, Wayland and X alike."""
        found, nodes = [], [json.loads(self.swaymsg("-r", "-t", "get_tree"))]
        while nodes:
            node = nodes.pop()
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
            if node.get("pid"):
                found.append(node)
        return found

    def wait_window(self, pid: int) -> None:
        wait_until(lambda: any(window["pid"] == pid for window in self.windows()), 20,
                   f"the window of process {pid}")

    def focus(self, pid: int) -> None:
        """Gives the keyboard focus to the window of the process."""
        self.wait_window(pid)
        self.swaymsg(f"[pid={pid}]", "focus")
        wait_until(lambda: any(window["pid"] == pid and window["focused"]
                               for window in self.windows()), 10, f"focus on process {pid}")

    def open_target(self, command: list[str], env: dict[str, str] | None = None) -> int:
        """Starts a recording target, waits until it records and gives it the focus; its pid."""
        target = self.spawn(command, env=env or self.env)
        wait_until(self.lines_file.exists, 20, "the target window")
        self.focus(target.pid)
        return target.pid

    def open_terminal(self) -> int:
        """foot, the Wayland terminal, running the line recorder."""
        return self.open_target(["foot", "--app-id", "parleon-target", *self.recorder_command()])

    def open_gtk_entry(self) -> int:
        """A GTK 3 window with one entry; each Enter records the entry's text and empties it."""
        return self.open_target([SYSTEM_PYTHON, str(GTK_RECORDER), str(self.lines_file)])

    def x_env(self) -> dict[str, str]:
        """The environment of an X client under this sway's Xwayland."""
        display_file = self.sway_folder / "display"
        # Xwayland admits only sway's own user until told otherwise.
        me = pwd.getpwuid(os.geteuid()).pw_name
        self.swaymsg("exec", f"xhost +si:localuser:{me} && printf %s \"$DISPLAY\" >{display_file}")
        wait_until(lambda: display_file.exists() and display_file.read_text(), 10,
                   "sway's X display")
        env = {key: value for key, value in self.env.items() if key != "WAYLAND_DISPLAY"}
        env.update(DISPLAY=display_file.read_text(), QT_QPA_PLATFORM="xcb", GDK_BACKEND="x11")
        return env

    def press_f12(self, hold_s: float = POLL_S) -> None:
        with self.hold("F12", hold_s):
            pass

    def press_keys(self, *keysyms: str, hold_s: float = POLL_S) -> None:
        """Presses the keys in turn, holds them all, and lets go of them the last first."""
        with contextlib.ExitStack() as held:
            for keysym in keysyms[:-1]:
                held.enter_context(self.hold(keysym))
            held.enter_context(self.hold(keysyms[-1], hold_s))

    @contextlib.contextmanager
    def hold(self, keysym: str, at_least_s: float = 0) -> Iterator[None]:
        """Holds the key on the seat's keyboard for the block (and at least that long)."""
        self.keyboard.key("press", keysym)
        try:
            yield
            if at_least_s:
                subprocess.run(["sleep", str(at_least_s)], check=True)
        finally:
            self.keyboard.key("release", keysym)

    def close(self) -> None:
        self.end_processes()
        if getattr(self, "sway", None) is not None:
            self.sway.terminate()
            try:
                self.sway.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.sway.kill()
                self.sway.wait()
        shutil.rmtree(self.sway_folder, ignore_errors=True)
        super().close()
