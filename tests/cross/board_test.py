#!/usr/bin/env python3
"""The generated file system on the target CPU: wendrel's output for the example
site, compiled with arm-none-eabi-gcc into a small firmware for the MPS2 AN386
board (Cortex-M4), walked from FS_ROOT under qemu-system-arm, and what the board
prints checked against the content tree. Every option set runs in both output
forms and the three FSDATA_FILE_ALIGNMENT settings, which must all print the
same. Without the cross compiler or qemu the test is skipped.

    board_test.py <wendrel> <source dir> <work dir> [--no-deflate]
"""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "consumer"))
import content  # noqa: E402

SKIP = 77
CC = "arm-none-eabi-gcc"
QEMU = "qemu-system-arm"
CPU_FLAGS = ["-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=soft"]
FIRMWARE = os.path.join(HERE, "firmware")
QEMU_TIMEOUT = 20

Options = content.Options
OPTION_SETS = (
    Options("plain", ()),
    Options("checksums", ("-c",), checksums=True),
    Options("deflate", ("-defl",), deflate=True),
    Options("deflate-checksums-http11", ("-defl", "-c", "-11"), deflate=True, checksums=True, http11=True),
    Options("no-header", ("-e",), headers=False),
    Options("no-header-checksums", ("-e", "-c"), headers=False, checksums=True),
)
FORMS = ("bytes", "string")
ALIGNMENTS = (0, 1, 2)


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xffffffff
    return h


def run(cmd, **kw):
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kw)
    if proc.returncode != 0:
        raise RuntimeError("%s failed with status %d:\n%s"
                           % (" ".join(cmd), proc.returncode, proc.stdout.decode(errors="replace")[-4000:]))
    return proc.stdout


def parse(text):
    """[(record line fields, served bytes)] and the end line's fields."""
    records, end = [], None
    for line in text.decode().splitlines():
        word, _, rest = line.partition(" ")
        if word == "file":
            records.append([rest.split(" "), bytearray()])
        elif word == "data" and records:
            records[-1][1] += bytes.fromhex(rest)
        elif word == "end":
            end = rest.split(" ")
        else:
            raise ValueError("unexpected line from the board: %r" % line)
    return records, end


def check_board(text, expected, opts, fails, where):
    records, end = parse(text)
    # The list from FS_ROOT runs from the last converted file to the first.
    expected = list(reversed(expected))
    n = str(len(expected))
    fails.check(end == [n, n], "%s: end line %r, want %s records" % (where, end, n))
    fails.check([r[0][0].encode() for r in records] == [e.name for e in expected],
                "%s: records %r" % (where, [r[0][0] for r in records]))
    for (fields, served), exp in zip(records, expected):
        at = "%s %s" % (where, exp.name.decode())
        name, length, flags, digest = fields[:4]
        served = bytes(served)
        fails.check(int(length) == len(served), "%s: len %s, %d bytes dumped" % (at, length, len(served)))
        fails.check(int(digest, 16) == fnv1a(served), "%s: hash %s does not match the bytes" % (at, digest))
        fails.check(flags == exp.flags, "%s: flags %s, want %s" % (at, flags, exp.flags))
        head_len = content.served_header_len(exp, served, fails, at)
        if not opts.checksums:
            fails.check(fields[4:] == ["-"], "%s: checksum rows %r without -c" % (at, fields[4:]))
        elif head_len is not None:
            rows = len(content.expected_rows(head_len, len(served) - head_len))
            fails.check(fields[4:] == [str(rows), "ok"], "%s: checksum rows %r, want %d ok"
                        % (at, fields[4:], rows))


def build_firmware(fsdata_dir, alignment, checksums, elf):
    defines = ["-DFSDATA_FILE_ALIGNMENT=%d" % alignment,
               "-DHTTPD_PRECALCULATED_CHECKSUM=%d" % (1 if checksums else 0)]
    run([CC, *CPU_FLAGS, "-Os", "-std=c99", "-Wall", "-Wextra", "-Werror", "-ffreestanding", *defines,
         "-I", fsdata_dir, "-I", content.INCLUDE_DIR, "-I", FIRMWARE, "-nostdlib", "-nostartfiles",
         "-T", os.path.join(FIRMWARE, "board.ld"), os.path.join(FIRMWARE, "startup.c"),
         os.path.join(FIRMWARE, "fs_walk.c"), "-lgcc", "-o", elf])


def run_board(elf):
    """What the board wrote to its semihosting console, kept apart from qemu's own words."""
    console = elf + ".txt"
    run([QEMU, "-M", "mps2-an386", "-nographic", "-monitor", "none", "-serial", "none",
         "-chardev", "file,id=console,path=" + console,
         "-semihosting-config", "enable=on,target=native,chardev=console", "-kernel", elf], timeout=QEMU_TIMEOUT)
    with open(console, "rb") as f:
        return f.read()


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 3:
        sys.exit(__doc__)
    wendrel, source, work = args
    missing = [t for t in (CC, QEMU) if shutil.which(t) is None]
    if missing:
        print("SKIP: not on this machine: %s" % " ".join(missing))
        sys.exit(SKIP)
    site = os.path.join(source, "example", "fs")
    no_deflate = "--no-deflate" in sys.argv
    shutil.rmtree(work, ignore_errors=True)
    fails = content.Failures()
    for opts in OPTION_SETS:
        # Without libdeflate -defl only warns, and every file is stored as it is.
        model = opts if not no_deflate else Options(opts.name, opts.args, headers=opts.headers,
                                                      http11=opts.http11, checksums=opts.checksums)
        expected = content.expected_records(site, model)
        printed = {}
        for form in FORMS:
            out_dir = os.path.join(work, opts.name, form)
            content.run_wendrel(wendrel, site, out_dir, Options(opts.name, opts.args + ("-form:" + form,)))
            for alignment in ALIGNMENTS:
                where = "%s -form:%s FSDATA_FILE_ALIGNMENT=%d" % (opts.name, form, alignment)
                elf = os.path.join(out_dir, "fs_walk-%d.elf" % alignment)
                build_firmware(out_dir, alignment, opts.checksums, elf)
                printed[where] = run_board(elf)
                check_board(printed[where], expected, model, fails, where)
        first = next(iter(printed))
        for where, text in printed.items():
            fails.check(text == printed[first], "%s prints otherwise than %s" % (where, first))
    if fails.items:
        sys.exit(1)
    print("ok: %d option sets, %d firmware runs" % (len(OPTION_SETS), len(OPTION_SETS) * len(FORMS) * len(ALIGNMENTS)))


if __name__ == "__main__":
    main()
