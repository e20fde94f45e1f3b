"""What the kernel reports about a running process."""

from __future__ import annotations

from pathlib import Path


def status_kib(pid: int, field: str) -> int:
    """A memory figure of the process's status in KiB, as VmRSS (resident now) or VmHWM (the most
    it has held); 0 when the status has no such field."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(f"{field}:"):
            return int(line.split()[1])
    return 0
