"""A GTK 3 window with one entry that records each line typed into it, with the moment it
arrived: python3 gtk_line_recorder.py OUTPUT.

Enter appends the entry's text to OUTPUT as one JSON object {"t": steady-clock milliseconds,
"hex": the text's UTF-8 bytes} and empties the entry. OUTPUT is created empty once the entry has
the keyboard focus, so a harness can wait for it before typing.
"""

import json
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main() -> None:
    output = None  # opened at the first focus
    window = Gtk.Window(title="parleon-gtk-target")
    entry = Gtk.Entry()
    window.add(entry)

    def focused(*_) -> bool:
        nonlocal output
        if output is None:
            output = open(sys.argv[1], "w", encoding="ascii")
        return False

    def activated(*_) -> None:
        text = entry.get_text()
        output.write(json.dumps({"t": time.monotonic() * 1000.0,
                                 "hex": text.encode("utf-8").hex()}) + "\n")
        output.flush()
        entry.set_text("")

    entry.connect("focus-in-event", focused)
    entry.connect("activate", activated)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
