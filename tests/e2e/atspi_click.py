"""The user's clicks in a window, given over AT-SPI: python3 atspi_click.py TIMEOUT_S TITLE
[CONTROL...] waits for a window titled TITLE that holds the controls and works them in turn
(with no control, only for the window):
"toggle" turns on its first switch or check box, any other text presses the push button or
menu item of that label, once it can be pressed. It ends with status 0 once it has.

Runs with the system's python3, for which gir1.2-atspi-2.0 is installed.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TOGGLES = (Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON)  # GTK shows its switch as a check box
WINDOWS = (Atspi.Role.DIALOG, Atspi.Role.FRAME, Atspi.Role.WINDOW, Atspi.Role.ALERT)


def find_all(node, matches, depth: int = 0):
    """Every node under node, node included, that matches."""
    if node is None or depth > 40:
        return []
    try:
        found = [node] if matches(node) else []
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:  # a node that went away meanwhile
        return []
    for child in children:
        found += find_all(child, matches, depth + 1)
    return found


def matcher(control: str):
    if control == "toggle":
        return lambda node: node.get_role() in TOGGLES
    # GTK names a button by its mnemonic text and its label ("_Share Share"), Qt by its label.
    return lambda node: (node.get_role() in (Atspi.Role.PUSH_BUTTON, Atspi.Role.MENU_ITEM) and
                         (node.get_name() == control or node.get_name().endswith(" " + control)))


def windows(title: str):
    return find_all(Atspi.get_desktop(0),
                    lambda node: node.get_name() == title and node.get_role() in WINDOWS)


def control_in(title: str, control: str):
    """The control in a window titled title that can be worked; None when there is none."""
    for window in windows(title):
        for node in find_all(window, matcher(control)):
            if node.get_state_set().contains(Atspi.StateType.SENSITIVE):
                return node
    return None


def main() -> None:
    deadline = time.monotonic() + float(sys.argv[1])
    title = sys.argv[2]
    while not windows(title):
        if time.monotonic() > deadline:
            sys.exit(f"atspi_click: no window titled {title}")
        time.sleep(0.05)
    for control in sys.argv[3:]:
        while (node := control_in(title, control)) is None:
            if time.monotonic() > deadline:
                sys.exit(f"atspi_click: no {control} to work in a window titled {title}")
            time.sleep(0.05)
        node.do_action(0)


if __name__ == "__main__":
    main()
