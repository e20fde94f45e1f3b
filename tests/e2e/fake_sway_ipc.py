"""A stand-in for sway's IPC socket that misbehaves on purpose: it answers the program's commands
or keeps silent, sends events to keep the stream alive, or sends a frame that is no frame and a
flood of bytes after it. It records the commands it was sent and whether the program hung up.

It serves one connection at a time on a thread of its own; close() ends it.
"""

from __future__ import annotations

import json
import socket
import struct
import threading
import time
from pathlib import Path

HEADER = struct.Struct("=6sII")  # magic, payload length, message type (native byte order)
MAGIC = b"i3-ipc"
RUN_COMMAND, SUBSCRIBE = 0, 2
WORKSPACE_EVENT, SHUTDOWN_EVENT = 0x80000000, 0x80000006
FLOOD_CHUNK = b"x" * (1 << 20)
# What is sent at most after a bad frame: far more than a program should take in.
FLOOD_LIMIT = 4 << 30


def frame(message_type: int, payload: bytes, magic: bytes = MAGIC,
          length: int | None = None) -> bytes:
    return HEADER.pack(magic, len(payload) if length is None else length, message_type) + payload


BAD_MAGIC = frame(RUN_COMMAND, b"[]", magic=b"i3-ipX")
LENGTH_OF_4_GB = frame(RUN_COMMAND, b"", length=0xFFFFFFFF)
# A workspace event that asks for nothing; sway sends such events when the focus moves.
FOCUS_EVENT = frame(WORKSPACE_EVENT, json.dumps({"change": "focus"}).encode())
RELOAD_EVENT = frame(WORKSPACE_EVENT, b'{"change": "reload", "old": null, "current": null}')
SHUTDOWN = frame(SHUTDOWN_EVENT, b'{"change": "exit"}')


class FakeSwayIpc:
    def __init__(self, path: Path, answers: int | None = None,
                 events_every_s: float | None = None, bad_frame: bytes | None = None) -> None:
        """answers: how many commands are answered (None: every one); events_every_s: a
        workspace event this often; bad_frame: sent at once to each client, with the flood."""
        self.path = path
        self.answers = answers
        self.events_every_s = events_every_s
        self.bad_frame = bad_frame
        self.commands: list[str] = []
        self.outbox: list[bytes] = []  # frames to send to the client being served
        self.flooded = 0  # bytes sent after the bad frame
        self.hung_up = threading.Event()  # the client closed its end
        self.connected = threading.Event()
        self.stopping = False
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(str(path))
        self.listener.listen(4)
        self.listener.settimeout(0.1)
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def send(self, message: bytes) -> None:
        """Sends the frame to the client being served."""
        self.outbox.append(message)

    def break_stream(self, bad_frame: bytes) -> None:
        """Sends the bad frame and the flood to the client being served."""
        self.bad_frame = bad_frame

    def serve(self) -> None:
        while not self.stopping:
            try:
                connection, _ = self.listener.accept()
            except socket.timeout:
                continue
            with connection:
                self.connected.set()
                self.serve_client(connection)

    def serve_client(self, connection: socket.socket) -> None:
        connection.settimeout(0.05)
        received = b""
        next_event = time.monotonic()
        try:
            while not self.stopping:
                if self.bad_frame is not None:
                    self.flood(connection)
                    return
                while self.outbox:
                    connection.sendall(self.outbox.pop(0))
                if self.events_every_s is not None and time.monotonic() >= next_event:
                    connection.sendall(FOCUS_EVENT)
                    next_event += self.events_every_s
                try:
                    data = connection.recv(65536)
                except socket.timeout:
                    continue
                if not data:
                    self.hung_up.set()
                    return
                received = self.answer(connection, received + data)
        except (BrokenPipeError, ConnectionResetError):
            self.hung_up.set()

    def answer(self, connection: socket.socket, received: bytes) -> bytes:
        """Answers every whole request in received; what is left of it."""
        while len(received) >= HEADER.size:
            _, length, message_type = HEADER.unpack_from(received)
            if len(received) < HEADER.size + length:
                break
            payload = received[HEADER.size:HEADER.size + length].decode()
            received = received[HEADER.size + length:]
            if message_type == SUBSCRIBE:
                connection.sendall(frame(SUBSCRIBE, b'{"success": true}'))
            elif message_type == RUN_COMMAND:
                self.commands.append(payload)
                if self.answers is None or len(self.commands) <= self.answers:
                    results = [{"success": True}] * (payload.count(";") + 1)
                    connection.sendall(frame(RUN_COMMAND, json.dumps(results).encode()))
        return received

    def flood(self, connection: socket.socket) -> None:
        connection.settimeout(5)
        try:
            connection.sendall(self.bad_frame)
            while self.flooded < FLOOD_LIMIT and not self.stopping:
                self.flooded += connection.send(FLOOD_CHUNK)
        except socket.timeout:
            pass  # the client keeps the connection but reads no more

    def close(self) -> None:
        self.stopping = True
        self.thread.join(timeout=10)
        self.listener.close()
        self.path.unlink(missing_ok=True)
