#!/usr/bin/env python3
"""Checks the -report: file against what a C compiler lays out: wendrel runs on the
consumer tree in both output forms (with checksums, aliases and, where built,
compression), the target is compiled into an object with gcc, and nm -S gives
every data array's and checksum table's size, which must equal the report's
"array" and "checksums" of the same record; the totals must add up, and the
report must be valid UTF-8 JSON with the keys in their order.

usage: report_test.py WENDREL [--no-deflate]
"""

import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content  # noqa: E402

FILE_KEYS = ["name", "size", "stored", "encoding", "type", "ssi", "header", "array", "checksums"]
ALIASES = "-alias:/settings=/index.html,/app/route/x=/404.html"
# Checksums only with headers; the second set has none, so every "type" is null.
RUNS = (("bytes", ("-c", "-11", "-defl:6", ALIASES)),
        ("string", ("-form:string", "-c", "-defl:6", "-xc:css", ALIASES)),
        ("string-e", ("-form:string", "-e", "-c", "-m")),
        ("bytes-e", ("-e",)))
ARRAY = re.compile(rb"static const unsigned char (?:FSDATA_ALIGN_PRE )?data_(\w+)\[\]")
SYMBOL = re.compile(r"^[0-9a-f]+ ([0-9a-f]+) \w (\S+)$")


def sizes(obj):
    """{symbol: size} of the object's defined symbols."""
    out = subprocess.run(["nm", "-S", "--defined-only", obj], check=True, stdout=subprocess.PIPE,
                         timeout=60).stdout.decode()
    return {m.group(2): int(m.group(1), 16) for m in map(SYMBOL.match, out.splitlines()) if m}


def check_run(wendrel, tree, work, name, args, deflate_built, fails):
    os.makedirs(work)
    proc = subprocess.run([wendrel, tree, "-q", "-report:report.json", *args], cwd=work,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    if not fails.check(proc.returncode == 0, "%s: wendrel failed: %s" % (name, proc.stdout[-2000:])):
        return
    with open(os.path.join(work, "report.json"), "rb") as f:
        raw = f.read()
    report = json.loads(raw.decode("utf-8"))
    obj = os.path.join(work, "fsdata.o")
    subprocess.run(["gcc", "-c", "-std=c99", "-DHTTPD_PRECALCULATED_CHECKSUM=1", "-I", content.INCLUDE_DIR,
                    "fsdata.c", "-o", obj], cwd=work, check=True, timeout=600)
    symbols = sizes(obj)
    with open(os.path.join(work, "fsdata.c"), "rb") as f:
        arrays = [m.decode() for m in ARRAY.findall(f.read())]
    files, aliases = report["files"], report.get("aliases", [])
    fails.check(list(report) == (["files", "aliases", "total"] if aliases else ["files", "total"]),
                "%s: top-level keys %s" % (name, list(report)))
    fails.check(len(arrays) == len(files) + len(aliases),
                "%s: %d arrays for %d records" % (name, len(arrays), len(files) + len(aliases)))
    order = [n.decode("utf-8", "replace") for n in content.conversion_order(tree)]
    fails.check([f["name"] for f in files] == order, "%s: names not in record order" % name)
    for entry, cname in zip(files + aliases, arrays):
        where = "%s %s" % (name, entry["name"])
        fails.check(entry["array"] == symbols.get("data_" + cname),
                    "%s: array %s, the compiler lays out %s" % (where, entry["array"], symbols.get("data_" + cname)))
        if "file" in entry:
            continue
        fails.check(list(entry) == FILE_KEYS, "%s: keys %s" % (where, list(entry)))
        fails.check(entry["checksums"] == symbols.get("chksums_" + cname, 0),
                    "%s: checksums %s, the compiler lays out %s"
                    % (where, entry["checksums"], symbols.get("chksums_" + cname, 0)))
        deflated = entry["encoding"] == "deflate"
        fails.check(entry["encoding"] in ("identity", "deflate") and (not deflated or deflate_built),
                    "%s: encoding %s" % (where, entry["encoding"]))
        fails.check((entry["stored"] < entry["size"]) == deflated, "%s: stored %s of %s"
                    % (where, entry["stored"], entry["size"]))
        headers = "-e" not in args
        fails.check((entry["type"] is not None) == headers and (entry["header"] > 0) == headers,
                    "%s: type %s, header %s" % (where, entry["type"], entry["header"]))
    total = report["total"]
    fails.check(total == {"files": len(files), "size": sum(f["size"] for f in files),
                          "stored": sum(f["stored"] for f in files),
                          "array": sum(e["array"] for e in files + aliases)},
                "%s: total %s" % (name, total))
    fails.check(any(f["encoding"] == "deflate" for f in files) == (deflate_built and "-defl:6" in args),
                "%s: deflated files" % name)
    print("ok   %s: %d records" % (name, len(arrays)), flush=True)


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    wendrel = os.path.abspath(argv[1])
    content.require_tools(["gcc", "nm"])
    fails = content.Failures()
    with tempfile.TemporaryDirectory(prefix="wendrel-report-") as tmp:
        tree = os.path.join(tmp, "content")
        content.build_tree(tree)
        for name, args in RUNS:
            check_run(wendrel, tree, os.path.join(tmp, name), name, args, "--no-deflate" not in argv, fails)
    print("%d failures" % len(fails.items))
    return 1 if fails.items else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
