#!/usr/bin/env python3
"""Names and server values built to end their generated comment through a line
splice (a backslash or "??/" before a line end, with or without blanks between):
the file must still compile with warnings as errors in every language mode,
trigraphs on, and define no symbol beyond the generated ones.

usage: comments_test.py WENDREL
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content  # noqa: E402

SPLICES = (b"\\\n", b"\\ \t\n", b"\\\v\f\r\n", b"\\\r", b"??/\n", b"??/ \r\n")
COMPILERS = {"gcc": ("gcc", "g++"), "clang": ("clang", "clang++")}
MODES = ("c89", "c99", "c11", "c++17")
WARNINGS = ("-Wall", "-Wextra", "-Werror")

# Closes the array the comment stands in, defines a function and opens an
# array that takes the rest of the initializer.
def payload(tag):
    return b"0};int evil_%s(void){return 1;}unsigned char rest_%s[]={0," % (tag, tag)


# The only symbols the wrapper and the generated text may define.
GENERATED = re.compile(r"(data|file|chksums|dummy_align)__\w*|wendrel_root")

WRAPPER = b"""#include "fsdata.c"
#ifdef __cplusplus
extern "C"
#endif
const struct fsdata_file *wendrel_root(void);
const struct fsdata_file *wendrel_root(void) { return FS_ROOT; }
"""


def build_tree(root):
    """Per splice, a file whose qualified name is /N*<splice>/<payload>/\\<LF>*x.html:
    spliced, its name comment would read "/* /N*/<payload>/*x.html (...) */". The
    "/" of a "??/" is the separator of two names. Returns the file count."""
    for k, splice in enumerate(SPLICES):
        parts = (b"%d*" % k + splice + b"/" + payload(b"name%d" % k) + b"/\\\n*x.html").split(b"/")
        d = os.path.join(os.fsencode(root), *parts[:-1])
        os.makedirs(d)
        with open(os.path.join(d, parts[-1]), "wb") as f:
            f.write(b"<p>x</p>")
    return len(SPLICES)


def server_values():
    """-svr: values whose server line comment would end the same way (refused
    for their control characters), and two that end in a splice right before
    the line's own CR LF."""
    values = [b"a*" + s + b"/" + payload(b"svr%d" % k) + b"/" + s + b"*" for k, s in enumerate(SPLICES)]
    return values + [b"x\\", b"x??/"]


def compile_and_check(out_dir, compiler, mode, fails):
    c, cxx = COMPILERS[compiler]
    lang = [cxx, "-x", "c++", "-std=c++17"] if mode == "c++17" else [c, "-std=" + mode]
    wrapper = os.path.join(out_dir, "wrapper.c")
    obj = os.path.join(out_dir, "wrapper_%s_%s.o" % (compiler, mode))
    where = "%s %s %s" % (os.path.basename(out_dir), compiler, mode)
    proc = subprocess.run(lang + ["-trigraphs", *WARNINGS, "-I", out_dir, "-I", content.INCLUDE_DIR,
                                  "-c", wrapper, "-o", obj],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    if not fails.check(proc.returncode == 0, "%s: compile failed:\n%s"
                       % (where, proc.stdout.decode(errors="replace")[-2000:])):
        return
    nm = subprocess.run(["nm", "--defined-only", "--demangle", obj], stdout=subprocess.PIPE, check=True, timeout=60)
    names = [line.split()[-1] for line in nm.stdout.decode().splitlines() if line.strip()]
    foreign = [n for n in names if not GENERATED.fullmatch(n)]
    if fails.check(not foreign, "%s: symbols beyond the generated ones: %r" % (where, foreign)):
        print("ok   " + where, flush=True)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    wendrel = os.path.abspath(argv[1])
    content.require_tools(["gcc", "g++", "clang", "clang++", "nm"])
    fails = content.Failures()
    with tempfile.TemporaryDirectory(prefix="wendrel-comments-") as tmp:
        tree = os.path.join(tmp, "content")
        files = build_tree(tree)
        out_dirs = []
        for k, value in enumerate(server_values()):
            out_dir = os.path.join(tmp, "svr%d" % k)
            os.makedirs(out_dir)
            proc = subprocess.run([os.fsencode(wendrel), os.fsencode(tree), b"-svr:" + value], cwd=out_dir,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            if any(b < 0x20 or b == 0x7F for b in value):
                fails.check(proc.returncode == 255 and proc.stdout.endswith(
                    b"Refused -svr: value: it may not hold control characters\n")
                    and not os.path.exists(os.path.join(out_dir, "fsdata.c")),
                    "run %d: a value with control characters was not refused" % k)
                continue
            if not fails.check(proc.returncode == 0, "run %d failed with status %d:\n%s"
                               % (k, proc.returncode, proc.stdout.decode(errors="replace")[-2000:])):
                continue
            with open(os.path.join(out_dir, "fsdata.c"), "rb") as f:
                fails.check(b"#define FS_NUMFILES %d\r\n" % files in f.read(), "run %d: file count" % k)
            with open(os.path.join(out_dir, "wrapper.c"), "wb") as f:
                f.write(WRAPPER)
            out_dirs.append(out_dir)
        workers = max(2, len(os.sched_getaffinity(0)))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            jobs = [pool.submit(compile_and_check, d, c, m, fails)
                    for d in out_dirs for c in COMPILERS for m in MODES]
            for job in jobs:
                job.result()
        print("%d builds, %d failures" % (len(jobs), len(fails.items)))
    return 1 if fails.items else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
