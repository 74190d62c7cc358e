"""The page in a headless chromium, driven over the DevTools protocol with
nothing but Python's standard library: for the real-kernel stage's guest,
which has the machine's chromium and Python but none of the page tests' npm
packages. A minimal WebSocket client (RFC 6455: one connection, text frames,
no extensions) carries the protocol's JSON messages."""

import base64
import json
import os
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request


class WebSocket:
    def __init__(self, url, limit_s):
        host_port, path = url[len("ws://"):].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=limit_s)
        key = base64.b64encode(os.urandom(16)).decode("ascii")
        self.sock.sendall(("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, host_port, key))
                          .encode("ascii"))
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the connection during the handshake")
            response += chunk
        head, self.pending = response.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise ConnectionError("no WebSocket: " + head.decode("latin-1"))

    def _exactly(self, count):
        while len(self.pending) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("the browser closed the connection")
            self.pending += chunk
        taken, self.pending = self.pending[:count], self.pending[count:]
        return taken

    def send(self, text):
        payload = text.encode("utf-8")
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            header = struct.pack("!BB", 0x81, 0x80 | length)
        elif length < 65536:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, length)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self):
        """The next whole text message."""
        message = b""
        while True:
            first, second = self._exactly(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._exactly(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._exactly(8))[0]
            payload = self._exactly(length)  # a server's frames are not masked
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the browser closed the connection")
            if opcode in (0x1, 0x0):
                message += payload
                if first & 0x80:
                    return message.decode("utf-8")

    def close(self):
        self.sock.close()


class PageInChromium:
    """chromium --headless with one page open, as a child of this process."""

    def __init__(self, url, limit_s=120.0):
        self.limit_s = limit_s
        self.profile = tempfile.mkdtemp(prefix="brindex-page-")
        self.log = tempfile.TemporaryFile()
        # Started as the page tests start it; the shell ends chromium when terminated.
        self.process = subprocess.Popen(
            ["sh", os.path.join(os.path.dirname(os.path.abspath(__file__)), "chromium-child.sh"), url],
            env={**os.environ, "BRINDEX_WEB_PROFILE": self.profile}, stdout=self.log, stderr=self.log)
        port = self._devtools_port()
        deadline = time.monotonic() + limit_s
        while True:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=limit_s) as answer:
                pages = [t for t in json.load(answer) if t.get("type") == "page"]
            if pages or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        if not pages:
            raise AssertionError("chromium opened no page")
        self.socket = WebSocket(pages[0]["webSocketDebuggerUrl"], limit_s)
        self.next_id = 0
        # The tab shows an empty document until the page's own has loaded.
        self.wait("location.href === %s && document.readyState === 'complete'" % json.dumps(url), "the page loaded")

    def _devtools_port(self):
        file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + self.limit_s
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("chromium ended at start: " + self.output())
            if os.path.exists(file):
                with open(file, encoding="ascii") as lines:
                    port = lines.readline().strip()
                if port:
                    return int(port)
            time.sleep(0.2)
        raise AssertionError("chromium did not start: " + self.output())

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")[-2000:]

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": "Runtime.evaluate",
                                     "params": {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True, "userGesture": True}}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get("id") == self.next_id:
                break
        result = message.get("result", {})
        if "exceptionDetails" in result or "error" in message:
            raise AssertionError("%s: %s" % (expression, message))
        return result["result"].get("value")

    def wait(self, expression, what):
        deadline = time.monotonic() + self.limit_s
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.1)
        raise AssertionError("the page did not come to " + what)

    def close(self):
        self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=self.limit_s)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        subprocess.run(["rm", "-rf", self.profile], check=False)
