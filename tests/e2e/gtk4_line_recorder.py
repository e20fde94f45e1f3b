"""A GTK 4 window with one entry that records each line typed into it, with the moment it
arrived: python3 gtk4_line_recorder.py OUTPUT.

Enter appends the entry's text to OUTPUT as one JSON object {"t": steady-clock milliseconds,
"hex": the text's UTF-8 bytes} and empties the entry. OUTPUT is created empty once the entry has
the keyboard focus (its window is the active one), so a harness can wait for it before typing.
"""

import json
import sys
import time

import gi

gi.require_version("Gtk", "4.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main() -> None:
    output = None  # opened at the first focus
    loop = GLib.MainLoop()
    window = Gtk.Window(title="parleon-gtk4-target")
    entry = Gtk.Entry()
    window.set_child(entry)

    def activated_window(*_) -> None:
        nonlocal output
        if output is None and window.is_active():
            output = open(sys.argv[1], "w", encoding="ascii")

    def activated(*_) -> None:
        text = entry.get_text()
        output.write(json.dumps({"t": time.monotonic() * 1000.0,
                                 "hex": text.encode("utf-8").hex()}) + "\n")
        output.flush()
        entry.set_text("")

    window.connect("notify::is-active", activated_window)
    entry.connect("activate", activated)
    window.connect("close-request", lambda *_: loop.quit())
    window.present()
    loop.run()


if __name__ == "__main__":
    main()
