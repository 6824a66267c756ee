#!/usr/bin/env python3
"""wendrel -serve: follows its tree and leaves nothing behind: an edit, an
added and a removed file are served by the very next request; a tree that no
longer converts is told (also while no request comes) and the last good
records stay served until it converts again; Ctrl-C ends it with status 0, the
start directory and the tree as they were; a port in use ends it with status
255 before anything is converted.

usage: serve_watch_test.py WENDREL
"""

import os
import signal
import socket
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content  # noqa: E402
import serving  # noqa: E402

GET = b"GET %s HTTP/1.0\r\n\r\n"


def body(raw):
    return raw.partition(b"\r\n\r\n")[2]


def status(raw):
    return raw.partition(b"\r\n")[0]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def snapshot(root):
    found = {}
    for dirpath, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(dirpath, name)
            found[os.path.relpath(path, root)] = os.lstat(path).st_mtime_ns
    return found


def follows_changes(wendrel, work, fails):
    tree = os.path.join(work, "fs")
    start = os.path.join(work, "start")
    os.mkdir(start)
    before = snapshot(work)
    served = serving.Wendrel(wendrel, tree, (), cwd=start)
    try:
        old = served.fetch(GET % b"/index.html")
        fails.check(body(old) == dict(content.tree_files())[b"index.html"], "first conversion: %r" % old[:200])

        # The same size, so that only the file's time tells the change.
        page = bytearray(body(old))
        page[page.index(b"nominal")] = ord(b"N")
        write(os.path.join(tree, "index.html"), bytes(page))
        fails.check(body(served.fetch(GET % b"/")) == bytes(page), "the edit is not served at once")

        write(os.path.join(tree, "css", "new.css"), b"p { }\n")
        fails.check(body(served.fetch(GET % b"/css/new.css")) == b"p { }\n", "the added file is not served")
        os.remove(os.path.join(tree, "data.json"))
        gone = served.fetch(GET % b"/data.json")
        fails.check(status(gone) == b"HTTP/1.0 404 File not found" and b"<h1>404</h1>" in gone,
                    "the removed file is still served: %r" % gone[:100])

        # A link to a directory ends a conversion; told without a request.
        mark = len(served.output())
        os.symlink("css", os.path.join(tree, "css-link"))
        served.wait_for(rb"Tree changed but does not convert: still serving the last good records\n", mark)
        fails.check(body(served.fetch(GET % b"/css/new.css")) == b"p { }\n", "the last good records are gone")
        os.remove(os.path.join(tree, "css-link"))
        fails.check(body(served.fetch(GET % b"/index.html")) == bytes(page), "not served again once mended")
        served.wait_for(rb"Tree changed: converted again \(\d+ records\)\n", mark)
    finally:
        code, output = served.stop(signal.SIGINT)
    fails.check(code == 0, "status %d after Ctrl-C" % code)
    fails.check(output.endswith(b"\r\nStopped serving.\r\n"), "output ends %r" % output[-200:])
    fails.check(os.listdir(start) == [], "left in the start directory: %s" % os.listdir(start))
    after = snapshot(work)
    del after["start"], before["start"]
    before.pop("fs/data.json")
    before["fs/css/new.css"] = after.get("fs/css/new.css")
    before["fs/index.html"] = after.get("fs/index.html")
    before["fs"], before["fs/css"] = after["fs"], after["fs/css"]
    fails.check(after == before, "the tree changed: %s" % (set(after.items()) ^ set(before.items())))


def port_in_use(wendrel, work, fails):
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        proc = serving.subprocess.run([wendrel, os.path.join(work, "fs"), "-q", "-serve:%d" % port],
                                      cwd=work, stdout=serving.subprocess.PIPE, timeout=serving.TIMEOUT)
    want = b"Cannot serve on 127.0.0.1:%d: Address already in use\n" % port
    fails.check(proc.returncode == 255 and proc.stdout == want,
                "port in use: status %d, %r" % (proc.returncode, proc.stdout))


def main():
    wendrel = os.path.abspath(sys.argv[1])
    fails = content.Failures()
    with tempfile.TemporaryDirectory() as work:
        content.build_tree(os.path.join(work, "fs"))
        port_in_use(wendrel, work, fails)
        follows_changes(wendrel, work, fails)
    if fails.items:
        sys.exit("%d check(s) failed" % len(fails.items))
    print("ok")


if __name__ == "__main__":
    main()
