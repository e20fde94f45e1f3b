"""Whether text committed by an input method reaches a target under a headless sway, characters
beyond the 16-bit plane included: python3 input_method_probe.py PROBE [TARGET...].

PROBE is the parleon_bench_input_method_probe program. Targets: gtk, chromium (native, as
installed), chromium-ime (--enable-wayland-ime), chromium-ime-v3 (and
--wayland-text-input-version=3). For each it prints whether the input method was activated and
which line arrived, with the text's code points.
"""

from __future__ import annotations

import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))

from recording_session import wait_until  # noqa: E402
from sway_session import SwaySession  # noqa: E402

CHROMIUM_RECORDER = HERE.parent / "tests" / "e2e" / "chromium_line_recorder.py"
TEXT = "a\U0001F44D\u00e9\u20ac\u4e2d\U0001F600z"
TARGETS = {
    "gtk": None,
    "chromium": ["--ozone-platform=wayland"],
    "chromium-ime": ["--ozone-platform=wayland", "--enable-wayland-ime"],
    "chromium-ime-v3": ["--ozone-platform=wayland", "--enable-wayland-ime",
                        "--wayland-text-input-version=3"],
}


def probe(program: str, target: str) -> str:
    with SwaySession() as session:
        if TARGETS[target] is None:
            session.open_gtk_entry()
        else:
            session.spawn([sys.executable, str(CHROMIUM_RECORDER), str(session.lines_file),
                           *TARGETS[target]])
            wait_until(session.lines_file.exists, 60, "Chromium's text box")
            time.sleep(1)
        method = session.spawn([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True)
        events = [method.stdout.readline().strip()]
        if events[0] != "ready":
            return f"the probe did not start: {events}"
        # The input method comes after the focus: a text box activates it at its next
        # enable, so focus away and back.
        session.swaymsg("focus", "parent")
        session.swaymsg("focus", "child")
        time.sleep(2)
        method.stdin.write(TEXT + "\n")
        method.stdin.flush()
        while (event := method.stdout.readline().strip()) not in ("committed", "inactive", ""):
            events.append(event)
        session.keyboard.tap("Return")
        try:
            session.wait_lines(1, timeout_s=10)
        except Exception:  # noqa: BLE001 - nothing arrived is a result too
            pass
        lines = [line.decode("utf-8", "replace") for line in session.lines()]
        points = [" ".join(f"U+{ord(c):04X}" for c in line) for line in lines]
        return f"{event}; events {events}; lines {points}"


def main() -> None:
    program = sys.argv[1]
    wanted = " ".join(f"U+{ord(c):04X}" for c in TEXT)
    print(f"sent: {wanted}")
    for target in sys.argv[2:] or TARGETS:
        print(f"{target}: {probe(program, target)}", flush=True)


if __name__ == "__main__":
    main()
