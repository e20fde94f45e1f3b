#!/usr/bin/env python3
"""A long run of the real program: a 5-message list sent at the shortest interval into a
terminal, with the program's resident memory sampled. Prints the samples and checks that every
message arrived exactly and in order. Not part of the tests: it takes minutes.

usage: PYTHONPATH=tests/e2e python3 bench/soak.py PROGRAM [MINUTES]
       (10 minutes by default; a sanitizer build reports on its standard error, which is printed
       at the end)
"""

from __future__ import annotations

import subprocess
import sys
import time
from pathlib import Path

from proc_status import status_kib
from x11_session import F12_SEQUENCE, Session  # the end-to-end tests' X session

MESSAGES = ["soak one", "soak two é", "soak three 漢字", "soak four %{F4} ^a", "soak five 😀"]
SAMPLE_S = 30


def main() -> int:
    program, minutes = Path(sys.argv[1]), float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    with Session() as session:
        session.open_terminal()
        copy = session.install_program(program, MESSAGES)
        session.seed_settings(way=0, delay=0, interval="1")
        errors = session.folder / "stderr.txt"
        with open(errors, "wb") as stderr:
            process = session.spawn([str(copy)], stderr=stderr)
            session.load_quick_save(session.program_window(process))
            session.press_f12()
            start = time.monotonic()
            print("minute  resident MiB  messages")
            while time.monotonic() - start < minutes * 60:
                time.sleep(min(SAMPLE_S, max(0.0, minutes * 60 - (time.monotonic() - start))))
                resident_mib = status_kib(process.pid, "VmRSS") / 1024
                print(f"{(time.monotonic() - start) / 60:6.1f}  {resident_mib:12.1f}"
                      f"  {len(session.lines()):8d}", flush=True)
            session.press_f12()
            time.sleep(2)
            process.terminate()
            process.wait(timeout=10)
        lines = [line.replace(F12_SEQUENCE, b"").decode("utf-8", "replace")
                 for line in session.lines()]
        lines = [line for line in lines if line]
        expected = [MESSAGES[i % len(MESSAGES)] for i in range(len(lines))]
        exact = lines == expected
        print(f"{len(lines)} messages, {'every one exact and in order' if exact else 'NOT exact'}")
        report = errors.read_text(errors="replace")
        if report.strip():
            print("standard error of the program:\n" + report)
    return 0 if exact else 1


if __name__ == "__main__":
    sys.exit(main())
