"""The user's hands on a desktop that offers the remote-desktop portal (KDE Plasma, GNOME): a
keyboard-only portal session, worked one key at a time: python3 portal_keyboard.py, then lines
"press CODE" or "release CODE" (evdev key codes) on the standard input, each answered "ok".
"ready" is printed once the session has started and is warmed up.

Runs with the system's python3, for which python3-gi is installed.
"""

import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
REMOTE_DESKTOP = "org.freedesktop.portal.RemoteDesktop"
KEYBOARD = 1  # the device type
SHIFT = 42  # evdev key codes
TIMEOUT_S = 20


class Portal:
    def __init__(self) -> None:
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.tokens = 0

    def token(self) -> str:
        self.tokens += 1
        return f"parleon{self.tokens}"

    def request(self, method: str, arguments: tuple, signature: str, **options) -> dict:
        """Calls a method that answers through a Request object; the Response's results."""
        token = self.token()
        sender = self.bus.get_unique_name()[1:].replace(".", "_")
        handle = f"/org/freedesktop/portal/desktop/request/{sender}/{token}"
        answer = {}
        loop = GLib.MainLoop()

        def responded(_bus, _sender, _path, _interface, _signal, parameters) -> None:
            code, results = parameters.unpack()
            answer.update(code=code, results=results)
            loop.quit()

        subscription = self.bus.signal_subscribe(
            PORTAL, "org.freedesktop.portal.Request", "Response", handle, None,
            Gio.DBusSignalFlags.NONE, responded)
        options["handle_token"] = GLib.Variant("s", token)
        self.call(method, GLib.Variant(signature, (*arguments, options)))
        GLib.timeout_add_seconds(TIMEOUT_S, loop.quit)
        loop.run()
        self.bus.signal_unsubscribe(subscription)
        if answer.get("code") != 0:
            raise RuntimeError(f"{method} was answered {answer}")
        return answer["results"]

    def call(self, method: str, parameters: GLib.Variant) -> None:
        self.bus.call_sync(PORTAL, PATH, REMOTE_DESKTOP, method, parameters, None,
                           Gio.DBusCallFlags.NONE, TIMEOUT_S * 1000, None)


def main() -> None:
    portal = Portal()
    session = portal.request("CreateSession", (), "(a{sv})",
                             session_handle_token=GLib.Variant("s", portal.token()))
    session = session["session_handle"]
    portal.request("SelectDevices", (session,), "(oa{sv})", types=GLib.Variant("u", KEYBOARD))
    portal.request("Start", (session, ""), "(osa{sv})")

    def key(code: int, pressed: bool) -> None:
        portal.call("NotifyKeyboardKeycode",
                    GLib.Variant("(oa{sv}iu)", (session, {}, code, 1 if pressed else 0)))

    # The first keys of a new session are lost: warm it up with a key that types nothing.
    for _ in range(3):
        key(SHIFT, True)
        key(SHIFT, False)
        time.sleep(0.1)
    print("ready", flush=True)
    for line in sys.stdin:
        action, code = line.split()
        key(int(code), action == "press")
        print("ok", flush=True)


if __name__ == "__main__":
    main()
