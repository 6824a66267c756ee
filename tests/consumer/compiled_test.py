#!/usr/bin/env python3
"""Runs wendrel with each option set on a realistic content tree, compiles what it
writes into fs_dump.c with gcc and clang in every C mode and as C++17, warnings
as errors, in each alignment mode, runs the programs and checks every record
against the tree. The string form must give the same records as the byte list
form in every mode, under -Wpedantic too: its literals are longer than the
languages promise, and the file tells GCC and Clang itself not to say so (the
same file without those lines must be refused).

usage: compiled_test.py WENDREL [--keep] [--no-deflate]

--no-deflate: the tool was built without compression, so "-defl" stores every
file as it is.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content  # noqa: E402

DUMP_SOURCE = os.path.join(content.HERE, "fs_dump.c")
WARNINGS = ("-Wall", "-Wextra", "-Wpedantic", "-Werror")
# The lines of the string form that keep -Wpedantic quiet about its long literals.
QUIET_LINES = (b'#if defined(__GNUC__) || defined(__clang__)\r\n'
               b'#pragma GCC diagnostic push\r\n'
               b'#pragma GCC diagnostic ignored "-Woverlength-strings"\r\n'
               b'#endif\r\n',
               b'#if defined(__GNUC__) || defined(__clang__)\r\n'
               b'#pragma GCC diagnostic pop\r\n'
               b'#endif\r\n')
COMPILERS = {"gcc": ("gcc", "g++"), "clang": ("clang", "clang++")}
MODES = ("c89", "c99", "c11", "c17", "c++17")

# Every compile parses a file of over 1 MB, so the full language matrix runs on two
# option sets (with and without checksums) and each other set gets one build per
# compiler; together they still cover every mode with every alignment.
FULL_MATRIX_SETS = ("default", "checksums-http11", "string", "string-checksums-http11")
FEW_BUILDS = {
    "http11": (("gcc", "c99", 1), ("clang", "c++17", 2)),
    "no-header": (("gcc", "c11", 2), ("clang", "c89", 0)),
    "checksums": (("gcc", "c++17", 0), ("clang", "c17", 1)),
    # The empty file has no checksum rows, and ISO C before C23 no empty table.
    "no-header-checksums": (("gcc", "c89", 1), ("clang", "c99", 2)),
    "last-modified": (("gcc", "c17", 1), ("clang", "c99", 2)),
    "server": (("gcc", "c89", 2), ("clang", "c11", 0)),
    "deflate": (("gcc", "c17", 0), ("clang", "c++17", 1)),
    "deflate-checksums-http11": (("gcc", "c++17", 2), ("clang", "c89", 1)),
    "string-deflate-checksums-http11": (("gcc", "c++17", 2), ("clang", "c89", 1)),
}


class Build:
    def __init__(self, opts, compiler, mode, alignment, checksum_macro):
        self.opts = opts
        self.warnings = WARNINGS
        self.compiler = compiler
        self.mode = mode
        self.alignment = alignment
        self.checksum_macro = checksum_macro
        self.label = "%s %s %s align=%d%s" % (opts.name, compiler, mode, alignment,
                                              " +checksum" if checksum_macro else "")

    def command(self, out_dir, exe):
        c, cxx = COMPILERS[self.compiler]
        lang = [cxx, "-x", "c++", "-std=c++17"] if self.mode == "c++17" else [c, "-std=" + self.mode]
        defines = ["-DFSDATA_FILE_ALIGNMENT=%d" % self.alignment]
        if self.checksum_macro:
            defines.append("-DHTTPD_PRECALCULATED_CHECKSUM=1")
        return lang + list(self.warnings) + defines + [
            "-I", out_dir, "-I", content.INCLUDE_DIR, DUMP_SOURCE, "-o", exe]


def builds():
    result = []
    for name in FULL_MATRIX_SETS:
        opts = content.OPTIONS_BY_NAME[name]
        shift = FULL_MATRIX_SETS.index(name)
        for j, (compiler, mode) in enumerate((c, m) for c in COMPILERS for m in MODES):
            result.append(Build(opts, compiler, mode, (j + shift) % 3, opts.checksums))
    for name, rows in FEW_BUILDS.items():
        opts = content.OPTIONS_BY_NAME[name]
        for compiler, mode, alignment in rows:
            result.append(Build(opts, compiler, mode, alignment, opts.checksums))
    # The checksum tables and their references must also compile away.
    result.append(Build(content.OPTIONS_BY_NAME["checksums"], "gcc", "c99", 2, False))
    return result


def refused_builds():
    """The string form without its quieting lines, which must fail in every mode
    but g++'s C++, which applies no such limit."""
    opts = content.OPTIONS_BY_NAME["string"]
    return [Build(opts, c, m, 0, False) for c in COMPILERS for m in MODES
            if (c, m) != ("gcc", "c++17")]


def strip_quiet_lines(out_dir):
    """A copy of out_dir's fsdata.c without the quieting lines, each there once; its folder."""
    with open(os.path.join(out_dir, "fsdata.c"), "rb") as f:
        text = f.read()
    for lines in QUIET_LINES:
        if text.count(lines) != 1:
            raise RuntimeError("%s/fsdata.c holds %r %d times" % (out_dir, lines, text.count(lines)))
        text = text.replace(lines, b"")
    loud = out_dir + "-loud"
    os.makedirs(loud, exist_ok=True)
    with open(os.path.join(loud, "fsdata.c"), "wb") as f:
        f.write(text)
    return loud


def refused(build, out_dir):
    """None when the compiler rejects the build for its long strings, else why not."""
    cmd = build.command(out_dir, os.devnull) + ["-fsyntax-only"]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    text = proc.stdout.decode(errors="replace")
    if proc.returncode != 0 and "overlength-strings" in text:
        return None
    return "-Wpedantic did not refuse the long strings without the quieting lines (status %d):\n%s" % (
        proc.returncode, text[-3000:])


def compare_forms(todo, outputs, fails):
    """Each string form dump against the byte list form's in the same mode."""
    by_key = {(b.opts.name, b.compiler, b.mode, b.checksum_macro): outputs.get(b) for b in todo}
    same = 0
    for b in todo:
        if not b.opts.twin or outputs.get(b) is None:
            continue
        twin = by_key.get((b.opts.twin, b.compiler, b.mode, b.checksum_macro))
        if fails.check(twin is not None, "%s: no byte list build to compare with" % b.label):
            same += fails.check(outputs[b] == twin, "%s: records differ from those of %s"
                                % (b.label, b.opts.twin))
    print("%d string form builds hold the records of their byte list twins" % same)


def parse_dump(out):
    """The records as fs_dump.c wrote them, and (records walked, FS_NUMFILES)."""
    records = []
    pos = 0
    while True:
        nl = out.index(b"\n", pos)
        words = out[pos:nl].split(b" ")
        pos = nl + 1
        if words[0] == b"end":
            return records, (int(words[1]), int(words[2]))
        _, name_hex, flags, length, offset, nrows = words
        rows = None
        if nrows != b"-":
            rows = []
            for _ in range(int(nrows)):
                nl = out.index(b"\n", pos)
                _, off, chk, ln = out[pos:nl].split(b" ")
                rows.append((int(off), int(chk), int(ln)))
                pos = nl + 1
        length = int(length)
        served = out[pos:pos + length]
        pos += length
        if out[pos:pos + 1] != b"\n":
            raise ValueError("dump out of step after %r" % bytes.fromhex(name_hex.decode()))
        pos += 1
        records.append((bytes.fromhex(name_hex.decode()), flags.decode(), served, rows))


def verify(build, out, expected, fails, deflating):
    where = build.label
    try:
        records, (walked, numfiles) = parse_dump(out)
    except (ValueError, IndexError) as e:
        fails.add("%s: unreadable dump: %s" % (where, e))
        return
    fails.check(walked == numfiles == len(expected),
                "%s: walked %d records, FS_NUMFILES %d, tree has %d files"
                % (where, walked, numfiles, len(expected)))
    # Each record links to the one converted before it.
    names = [r[0] for r in records]
    want = [e.name for e in reversed(expected)]
    if not fails.check(names == want, "%s: names %r, expected %r" % (where, names, want)):
        return
    deflated = 0
    for (name, flags, served, rows), exp in zip(records, reversed(expected)):
        at = "%s %s" % (where, name.decode(errors="backslashreplace"))
        fails.check(flags == exp.flags, "%s: flags %s, expected %s" % (at, flags, exp.flags))
        head_len = content.served_header_len(exp, served, fails, at)
        if head_len is not None and len(served) - head_len != len(exp.body):
            deflated += 1
        if build.checksum_macro:
            if fails.check(rows is not None, "%s: no checksum rows" % at) and head_len is not None:
                verify_rows(rows, served, head_len, len(served) - head_len, fails, at)
        else:
            fails.check(rows is None, "%s: checksum members compiled in" % at)
    if build.opts.deflate:
        fails.check((deflated > 0) == deflating, "%s: %d files deflated" % (where, deflated))


def verify_rows(rows, served, head_len, body_len, fails, at):
    layout = [(off, ln) for off, _, ln in rows]
    want = content.expected_rows(head_len, body_len)
    if not fails.check(layout == want, "%s: checksum rows cover %r, expected %r"
                       % (at, layout[:4], want[:4])):
        return
    for off, chk, ln in rows:
        real = content.ones_complement_sum(served[off:off + ln])
        if not fails.check(chk == real, "%s: row at %d has sum 0x%04x, bytes give 0x%04x"
                           % (at, off, chk, real)):
            return


def compile_and_run(build, out_dir, exe):
    proc = subprocess.run(build.command(out_dir, exe), stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=600)
    if proc.returncode != 0:
        return "compile failed:\n" + proc.stdout.decode(errors="replace")[-3000:], None
    run = subprocess.run([exe], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if run.returncode != 0:
        return "fs_dump failed (%d): %s" % (run.returncode,
                                            run.stderr.decode(errors="replace")[-3000:]), None
    return None, run.stdout


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    wendrel = os.path.abspath(argv[1])
    content.require_tools(["gcc", "g++", "clang", "clang++"])
    fails = content.Failures()
    with tempfile.TemporaryDirectory(prefix="wendrel-consumer-") as tmp:
        tree = os.path.join(tmp, "content")
        content.build_tree(tree)
        out_dirs = {}
        expected = {}
        for opts in content.OPTION_SETS:
            out_dirs[opts.name] = os.path.join(tmp, opts.name)
            content.run_wendrel(wendrel, tree, out_dirs[opts.name], opts)
            expected[opts.name] = content.expected_records(tree, opts)

        todo = builds()
        refusals = refused_builds()
        loud_dir = strip_quiet_lines(out_dirs["string"])
        outputs = {}
        workers = max(2, len(os.sched_getaffinity(0)))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            checks = {pool.submit(refused, b, loud_dir): b for b in refusals}
            futures = {}
            for k, build in enumerate(todo):
                exe = os.path.join(tmp, "fs_dump_%d" % k)
                futures[pool.submit(compile_and_run, build, out_dirs[build.opts.name], exe)] = build
            for future in concurrent.futures.as_completed(futures):
                build = futures[future]
                error, out = future.result()
                if error:
                    fails.add("%s: %s" % (build.label, error))
                else:
                    outputs[build] = out
                    before = len(fails.items)
                    verify(build, out, expected[build.opts.name], fails, "--no-deflate" not in argv)
                    if len(fails.items) == before:
                        print("ok   " + build.label, flush=True)
            for future in concurrent.futures.as_completed(checks):
                build = checks[future]
                error = future.result()
                if fails.check(error is None, "%s: %s" % (build.label, error)):
                    print("ok   %s refused without the quieting lines" % build.label, flush=True)
        compare_forms(todo, outputs, fails)
        if "--keep" in argv:
            keep = tempfile.mkdtemp(prefix="wendrel-consumer-kept-")
            for name, d in out_dirs.items():
                os.rename(d, os.path.join(keep, name))
            print("outputs kept in " + keep)
    print("%d builds, %d refusals checked, %d failures" % (len(todo), len(refusals), len(fails.items)))
    return 1 if fails.items else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
