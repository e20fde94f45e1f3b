"""Records each line typed into its terminal, with the moment it arrived.

Run inside a terminal window: python3 line_recorder.py OUTPUT [CHUNKS]. The terminal is put in
raw mode, so every byte arrives as typed; Enter (CR) or Linefeed (LF) ends a line. Each line is
appended to OUTPUT as one JSON object {"t": steady-clock milliseconds, "hex": the line's bytes}.
OUTPUT is created empty once raw mode is on, so a harness can wait for it before typing. CHUNKS,
when named, gets every read the same way, line ends included, for when each key's arrival counts.
"""

import json
import os
import re
import sys
import termios
import time
import tty

LINE_END = re.compile(b"[\r\n]")


def main() -> None:
    fd = sys.stdin.fileno()
    tty.setraw(fd, termios.TCSANOW)
    chunks = open(sys.argv[2], "w", encoding="ascii") if len(sys.argv) > 2 else None
    with open(sys.argv[1], "w", encoding="ascii") as output:
        pending = b""
        while True:
            chunk = os.read(fd, 65536)
            arrived = time.monotonic() * 1000.0
            if not chunk:
                return
            if chunks:
                chunks.write(json.dumps({"t": arrived, "hex": chunk.hex()}) + "\n")
                chunks.flush()
            *lines, pending = LINE_END.split(pending + chunk)
            for line in lines:
                output.write(json.dumps({"t": arrived, "hex": line.hex()}) + "\n")
            output.flush()


if __name__ == "__main__":
    main()
