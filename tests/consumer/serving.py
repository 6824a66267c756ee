"""Servers under test, started and stopped, and raw HTTP exchanges with them:
wendrel -serve:0 and fs_serve.c compiled with a run's records."""

import os
import re
import signal
import socket
import subprocess
import threading
import time

TIMEOUT = 20  # seconds for any one wait


class _Process:
    """A child whose standard output (and error) is collected as it comes."""

    def __init__(self, cmd, cwd, ready, env=None):
        self.proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)
        self._out = b""
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.port = int(self.wait_for(ready).group(1))

    def _read(self):
        for chunk in iter(lambda: self.proc.stdout.read1(65536), b""):
            with self._lock:
                self._out += chunk
                self._lock.notify_all()
        with self._lock:
            self._lock.notify_all()

    def output(self):
        with self._lock:
            return self._out

    def wait_for(self, pattern, start=0):
        """The match of pattern (bytes regex) in the output from start on, waiting for it."""
        deadline = time.monotonic() + TIMEOUT
        with self._lock:
            while True:
                m = re.compile(pattern).search(self._out, start)
                if m:
                    return m
                if self.proc.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("no %r; status %s, output:\n%s"
                                       % (pattern, self.proc.poll(), self._out.decode(errors="replace")))
                self._lock.wait(0.05)

    def connect(self):
        s = socket.create_connection(("127.0.0.1", self.port), timeout=TIMEOUT)
        return s

    def fetch(self, request):
        """Everything the server sends for request, up to its close."""
        with self.connect() as s:
            s.sendall(request)
            got = b""
            for chunk in iter(lambda: s.recv(65536), b""):
                got += chunk
            return got

    def stop(self, sig=signal.SIGTERM):
        """Sends sig; the exit status and the whole output."""
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            status = self.proc.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = self.proc.wait()
        time.sleep(0.05)
        return status, self.output()


class Wendrel(_Process):
    """wendrel -serve:0; launcher: what runs the binary (wine), env its environment."""

    def __init__(self, wendrel, tree, args, cwd, launcher=(), env=None):
        super().__init__([*launcher, wendrel, tree, *args, "-serve:0"], cwd,
                         rb"Serving http://127\.0\.0\.1:(\d+)/ \(Ctrl-C to stop\)\n", env)


class FsServe(_Process):
    def __init__(self, exe):
        super().__init__([exe, "1000000", "600"], os.path.dirname(exe), rb"port (\d+)\n")


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def listening_addresses(port):
    """The local addresses of the TCP sockets listening on port, as Linux lists them."""
    found = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        if not os.path.exists(table):
            continue
        with open(table) as f:
            for line in f.readlines()[1:]:
                local, state = line.split()[1], line.split()[3]
                addr, _, hex_port = local.partition(":")
                if state == "0A" and int(hex_port, 16) == port:
                    if len(addr) == 8:
                        found.append(socket.inet_ntop(socket.AF_INET, bytes.fromhex(addr)[::-1]))
                    else:
                        found.append("ipv6:" + addr)
    return found
