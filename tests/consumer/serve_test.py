#!/usr/bin/env python3
"""wendrel -serve: answers as the compiled records do: for each option set the
same tree is converted into fsdata.c, compiled into fs_serve.c, and also served
by wendrel -serve:0; every name, the root, a missing name, a query, a
non-GET and a pipelined keep-alive exchange are sent to both, and the raw
responses must be equal byte for byte. A record without a pre-built header
("-e") must get the header of the run with headers and no other option, as
the device's server builds it from the same tables. Also: a client that
connects and sends nothing, or asks and does not read, holds up no other, only 127.0.0.1 is listened on;
more clients than descriptors neither spin the server nor stop it; a tree
over the -max: budget is not served.

usage: serve_test.py WENDREL [--no-deflate]
"""

import os
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content  # noqa: E402
import serving  # noqa: E402

SERVE_SOURCE = os.path.join(content.HERE, "fs_serve.c")

# (wendrel's options when serving, the options of the compiled run it must equal, tree without /404.html)
CASES = (
    ((), (), False),
    (("-11",), ("-11",), False),
    (("-defl", "-c"), ("-defl", "-c"), False),
    (("-11", "-defl:6", "-xc:css"), ("-11", "-defl:6", "-xc:css"), False),
    (("-gzip", "-etag", "-m", "-svr:probe"), ("-gzip", "-etag", "-m", "-svr:probe"), False),
    (("-alias:/settings=/index.html,/app=/js/app.js", "-exclude:/err/**"),
     ("-alias:/settings=/index.html,/app=/js/app.js", "-exclude:/err/**"), False),
    (("-e",), (), False),
    (("-e", "-11", "-c"), ("-11",), False),
    ((), (), True),
    (("-11",), ("-11",), True),
)


def build_fs_serve(out_dir):
    exe = os.path.join(out_dir, "fs_serve")
    cmd = ["gcc", "-std=c99", "-D_POSIX_C_SOURCE=200809L", "-Wall", "-Wextra", "-Werror",
           "-I", out_dir, "-I", content.INCLUDE_DIR, SERVE_SOURCE, "-o", exe]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    if proc.returncode != 0:
        raise RuntimeError("building fs_serve failed:\n" + proc.stdout.decode(errors="replace"))
    return exe


def requests_for(root):
    names = []
    for dirpath, _, files in os.walk(os.fsencode(root)):
        for f in files:
            rel = os.path.relpath(os.path.join(dirpath, f), os.fsencode(root))
            names.append(b"/" + urllib.parse.quote_from_bytes(rel, safe="/").encode())
    reqs = [b"GET " + n + b" HTTP/1.0\r\n\r\n" for n in sorted(names)]
    reqs += [b"GET / HTTP/1.0\r\n\r\n", b"GET /no/such.html HTTP/1.0\r\n\r\n",
             b"GET /index.html?x=1 HTTP/1.0\r\n\r\n", b"POST / HTTP/1.0\r\n\r\n",
             b"GET /settings HTTP/1.0\r\n\r\n", b"GET /app HTTP/1.0\r\n\r\n",
             # Kept open only where the header promises it; the last one ends the exchange.
             b"GET /index.html HTTP/1.1\r\nHost: a\r\n\r\nGET /data.json HTTP/1.1\r\n\r\n"
             b"GET /css/style.css HTTP/1.1\r\n\r\nGET /LICENSE HTTP/1.0\r\n\r\n"]
    return reqs


def compare_case(wendrel, work, serve_args, compiled_args, fails):
    where = "-serve: %s against the compiled %s" % (" ".join(serve_args), " ".join(compiled_args))
    tree = os.path.join(work, "fs")
    out = tempfile.mkdtemp(dir=work)
    # The string form compiles fast; the served bytes do not depend on it.
    content.run_wendrel(wendrel, tree, out, content.Options("c", compiled_args + ("-form:string",)))
    compiled = serving.FsServe(build_fs_serve(out))
    served = serving.Wendrel(wendrel, tree, serve_args, cwd=out)
    try:
        for req in requests_for(tree):
            want = compiled.fetch(req)
            got = served.fetch(req)
            fails.check(want or req.startswith(b"POST"), "%s: fs_serve sent nothing for %r" % (where, req))
            fails.check(got == want, "%s: %r: %d bytes, fs_serve %d bytes, first difference at %d"
                        % (where, req[:60], len(got), len(want), serving.first_difference(got, want)))
    finally:
        compiled.stop()
        status, _ = served.stop()
    fails.check(status == 0, "%s: status %d after SIGTERM" % (where, status))
    fails.check(sorted(os.listdir(out)) == ["fs_serve", "fsdata.c"],
                "%s: left in the start directory: %s" % (where, sorted(os.listdir(out))))


def slow_client_and_loopback(wendrel, work, fails):
    served = serving.Wendrel(wendrel, os.path.join(work, "fs"), ("-q",), cwd=work)
    try:
        idle = served.connect()  # connects and sends nothing
        half = served.connect()
        half.sendall(b"GET /index.html HTTP/1.0\r\n")  # a head that never ends
        slow = served.connect()
        slow.sendall(b"GET /download/firmware.bin HTTP/1.0\r\n\r\n")  # and never reads it
        fails.check(served.fetch(b"GET /LICENSE HTTP/1.0\r\n\r\n").endswith(b"No extension at all.\n"),
                    "a client sending nothing, or not reading, held up another")
        slow.close()
        idle.close()
        half.close()
        listening = serving.listening_addresses(served.port)
        fails.check(listening == ["127.0.0.1"], "listening on %s" % listening)
    finally:
        status, output = served.stop()
    # Under -q only the warnings come before it.
    line = b"\nServing http://127.0.0.1:%d/ (Ctrl-C to stop)\n" % served.port
    fails.check(line in b"\n" + output, "under -q the output is %r" % output[-300:])


def over_budget(wendrel, work, fails):
    """-max: holds for serving too: a tree whose arrays exceed it is not served."""
    cmd = [wendrel, "-q", "-serve:0", "-max:1", "fs"]
    try:
        proc = subprocess.run(cmd, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    except subprocess.TimeoutExpired:
        fails.add("-serve: with -max:1 served the tree")
        return
    fails.check(proc.returncode == 255 and b"\nOver the flash budget: " in b"\n" + proc.stdout,
                "-serve: with -max:1: status %d, output %r" % (proc.returncode, proc.stdout[-300:]))


def cpu_ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rpartition(")")[2].split()
    return int(fields[11]) + int(fields[12])  # user and system time


def sanitized(exe):
    with open(exe, "rb") as f:
        return b"__asan_init" in f.read()


def out_of_descriptors(wendrel, work, fails):
    """More clients than descriptors: the waiting ones neither spin the server nor stop it."""
    if sanitized(wendrel):
        return  # the sanitizers probe memory through a pipe: out of descriptors, they report false faults
    limited = ("sh", "-c", 'ulimit -n 64 && exec "$0" "$@"')
    served = serving.Wendrel(wendrel, os.path.join(work, "fs"), ("-q",), cwd=work, launcher=limited)
    clients = []
    try:
        clients = [served.connect() for _ in range(100)]
        before = cpu_ticks(served.proc.pid)
        time.sleep(1)
        ticks = cpu_ticks(served.proc.pid) - before
        fails.check(ticks < os.sysconf("SC_CLK_TCK") // 4, "out of descriptors: %d ticks of CPU in 1 s" % ticks)
        for c in clients:
            c.close()
        fails.check(served.fetch(b"GET /LICENSE HTTP/1.0\r\n\r\n").endswith(b"No extension at all.\n"),
                    "out of descriptors: not served after the clients left")
    finally:
        for c in clients:
            c.close()
        served.stop()


def main():
    wendrel = os.path.abspath(sys.argv[1])
    no_deflate = "--no-deflate" in sys.argv[2:]
    content.require_tools(["gcc"])
    fails = content.Failures()
    with tempfile.TemporaryDirectory() as work:
        content.build_tree(os.path.join(work, "fs"))
        slow_client_and_loopback(wendrel, work, fails)
        out_of_descriptors(wendrel, work, fails)
        over_budget(wendrel, work, fails)
        for serve_args, compiled_args, no_404 in CASES:
            if no_deflate and any(a.startswith(("-defl", "-gzip")) for a in serve_args):
                continue
            if no_404 and os.path.exists(os.path.join(work, "fs", "404.html")):
                os.remove(os.path.join(work, "fs", "404.html"))
            compare_case(wendrel, work, serve_args, compiled_args, fails)
    if fails.items:
        sys.exit("%d check(s) failed" % len(fails.items))
    print("ok")


if __name__ == "__main__":
    main()
