#!/usr/bin/env python3
"""The Windows build serves under wine as the Linux build does: both serve the
consumer tests' tree with the same options, and every name, the root and a
missing name must come back byte for byte alike.

usage: serve_check.py --linux WENDREL --windows WENDREL.EXE --work DIR
"""

import argparse
import os
import signal
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "consumer"))
import content  # noqa: E402
import serving  # noqa: E402
from wine import WineServer, wine_env  # noqa: E402

OPTION_SETS = ((), ("-11", "-c"), ("-e",))
NAMES = (b"/", b"/index.html", b"/css/style.css", b"/img/logo.png", b"/page.shtml", b"/read%20me.txt",
         b"/caf%C3%A9.txt", b"/download/firmware.bin", b"/no/such.html")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    env = wine_env(work)
    fails = content.Failures()
    # The consumer tests' tree without the names Windows cannot hold.
    for rel, data in content.tree_files():
        if b"*" not in rel:
            path = work / "fs" / os.fsdecode(rel)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    with WineServer(env):
        for opts in OPTION_SETS:
            linux = serving.Wendrel(args.linux, "fs", opts, cwd=str(work))
            windows = serving.Wendrel(args.windows, "fs", opts, cwd=str(work), launcher=("wine",), env=env)
            try:
                for name in NAMES:
                    req = b"GET " + name + b" HTTP/1.0\r\n\r\n"
                    want = linux.fetch(req)
                    got = windows.fetch(req)
                    fails.check(want and got == want, "%s %s: %d bytes, Linux %d, first difference at %d"
                                % (" ".join(opts), name.decode(), len(got), len(want),
                                   serving.first_difference(got, want)))
            finally:
                linux.stop()
                # Ctrl-C reaches a console program under wine as a console event.
                status, output = windows.stop(signal.SIGINT)
            fails.check(status == 0, "%s: the Windows build ended with status %s:\n%s"
                        % (" ".join(opts), status, output.decode(errors="replace")[-2000:]))
    if fails.items:
        sys.exit("%d check(s) failed" % len(fails.items))
    print("ok")


if __name__ == "__main__":
    main()
