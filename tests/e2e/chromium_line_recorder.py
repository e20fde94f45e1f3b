"""Chromium showing one text box that records each line typed into it, with the moment it
arrived: python3 chromium_line_recorder.py OUTPUT [CHROMIUM OPTIONS...].

A page served from loopback sends the box's text to this script at each Enter and empties the
box; the script appends it to OUTPUT as one JSON object {"t": steady-clock milliseconds, "hex":
the text's UTF-8 bytes}. OUTPUT is created empty once the box has the keyboard focus, so a
harness can wait for it before typing. The script ends Chromium when it is ended itself.
"""

import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

PAGE = b"""<!doctype html><meta charset="utf-8"><title>parleon-chromium-target</title>
<textarea id="box" autofocus style="width:100%;height:90vh"></textarea>
<script>
const box = document.getElementById("box");
const post = (path, text) => fetch(path, {method: "POST", body: text});
box.addEventListener("focus", () => post("/ready", ""));
box.addEventListener("keydown", event => {
  if (event.key !== "Enter") return;
  event.preventDefault();
  post("/line", box.value);
  box.value = "";
});
if (document.activeElement === box) post("/ready", "");
</script>"""


def main() -> None:
    output_path = sys.argv[1]
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self) -> None:
            self.answer(PAGE, "text/html; charset=utf-8")

        def do_POST(self) -> None:
            text = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            with lock:
                if self.path == "/ready" and not os.path.exists(output_path):
                    open(output_path, "w", encoding="ascii").close()
                elif self.path == "/line":
                    with open(output_path, "a", encoding="ascii") as output:
                        output.write(json.dumps({"t": time.monotonic() * 1000.0,
                                                 "hex": text.hex()}) + "\n")
            self.answer(b"", "text/plain")

        def answer(self, body: bytes, kind: str) -> None:
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *_) -> None:
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    profile = tempfile.mkdtemp(prefix="parleon-chromium-")
    # No network beyond loopback here: the background services would only fail.
    flags = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-quic", "--disable-gpu", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium does not start as root otherwise
    browser = subprocess.Popen(["chromium", *flags, *sys.argv[2:],
                                f"--app=http://127.0.0.1:{server.server_port}/"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        browser.wait()
    finally:
        browser.terminate()
        browser.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
