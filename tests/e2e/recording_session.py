"""What every end-to-end session shares, whatever display server it runs: a folder of its own,
the processes it started, a target that records every line typed into it, and the program's
files and settings.

close() ends every process the session started, by its id, and removes the folder.
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Callable

HERE = Path(__file__).resolve().parent
RECORDER = HERE / "line_recorder.py"

# A key held this long is seen by the program's 100 ms hotkey poll, with room to spare.
POLL_S = 0.3
SYSTEM_PYTHON = "/usr/bin/python3"  # the one python3-gi is installed for


def wait_until(done: Callable[[], bool], timeout_s: float, what: str) -> None:
    deadline = time.monotonic() + timeout_s
    while not done():
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out waiting for {what}")
        time.sleep(0.01)


def timed_records(path: Path) -> list[tuple[float, bytes]]:
    """The line recorder's records: (steady-clock milliseconds, bytes)."""
    with open(path, encoding="ascii") as records:
        return [(entry["t"], bytes.fromhex(entry["hex"])) for entry in map(json.loads, records)]


def stop_processes(processes: list[subprocess.Popen]) -> None:
    """Asks each process to end, the last started first, and kills one that has not ended within
    5 s; then closes their pipes."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
    for process in processes:
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        for pipe in (process.stdin, process.stdout, process.stderr):
            if pipe is not None:
                pipe.close()


class RecordingSession:
    def __init__(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="parleon-e2e-"))
        self.processes: list[subprocess.Popen] = []
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SWAYSOCK")}
        self.env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        XDG_CONFIG_HOME=str(self.folder / "config"),
                        XDG_DATA_HOME=str(self.folder / "data"),
                        XDG_STATE_HOME=str(self.folder / "state"),
                        XDG_RUNTIME_DIR=str(self.folder / "runtime"))
        for name in ("config", "data", "state", "runtime"):
            (self.folder / name).mkdir(mode=0o700)
        self.lines_file = self.folder / "lines.jsonl"
        self.chunks_file = self.folder / "chunks.jsonl"

    def spawn(self, command: list[str], **options) -> subprocess.Popen:
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        options.setdefault("env", self.env)
        process = subprocess.Popen(command, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def run(self, command: list[str], **options) -> subprocess.CompletedProcess:
        options.setdefault("env", self.env)
        options.setdefault("capture_output", True)
        options.setdefault("timeout", 30)
        return subprocess.run(command, check=True, **options)

    def recorder_command(self, chunks: bool = False) -> list[str]:
        """The line recorder, to run inside a terminal; with chunks it records every read of the
        keys too."""
        return ["python3", str(RECORDER), str(self.lines_file),
                *([str(self.chunks_file)] if chunks else [])]

    def lines(self) -> list[bytes]:
        return [line for _, line in self.lines_with_times()]

    def lines_with_times(self) -> list[tuple[float, bytes]]:
        return timed_records(self.lines_file)

    def chunks_with_times(self) -> list[tuple[float, bytes]]:
        """Every read of the keys, with its arrival time (see recorder_command)."""
        return timed_records(self.chunks_file)

    def wait_lines(self, count: int, timeout_s: float = 20) -> list[bytes]:
        wait_until(lambda: len(self.lines()) >= count, timeout_s, f"{count} lines")
        return self.lines()

    def install_program(self, program: Path, messages: list[str]) -> Path:
        """A copy of the program in a folder of its own, beside a quick-save file of messages."""
        folder = self.folder / "program"
        folder.mkdir(exist_ok=True)
        copy = folder / program.name
        shutil.copy2(program, copy)
        (folder / "quicksave.txt").write_bytes(
            "".join(message + "\r\n" for message in messages).encode("utf-8"))
        return copy

    def seed_settings(self, way: int, delay: int, interval: str,
                      start_stop_key: str | None = None, start_window_only: bool = False) -> None:
        """Stores the send order, the random delay, the interval and, when given, the start/stop
        key and "Type Only Into the Start Window" as the program keeps them."""
        entries = {"Way": str(way), "Delay": str(delay), "TxtTime": interval}
        if start_stop_key is not None:
            entries["StartStopKey"] = start_stop_key
        if start_window_only:
            entries["StartWindowOnly"] = "1"
        # QSettings keeps the entry application/section/key as [application] and section\key.
        text = "".join(f"[{key}]\n{key}\\{key}={value}\n\n" for key, value in entries.items())
        (self.folder / "config" / "Parleon.conf").write_text(text, encoding="utf-8")

    def end_processes(self) -> None:
        stop_processes(self.processes)

    def close(self) -> None:
        self.end_processes()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_) -> None:
        self.close()
