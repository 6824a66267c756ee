#!/usr/bin/env python3
"""Serves the generated file system over HTTP on 127.0.0.1 with fs_serve.c and
fetches every file, the root and a missing path with curl; checks status line,
Content-Length, Content-Type and Connection of each response and that every
body is the file's bytes. Covers the outputs that carry HTTP/1.0 and HTTP/1.1
headers, and one with deflated files, whose bodies must decode to the file's
bytes and which are fetched again with --compressed. Aliases (-alias:) are
served with the bytes of the files they name.

usage: served_test.py WENDREL [--no-deflate]

--no-deflate: the tool was built without compression, so "-defl" stores every
file as it is.
"""

import os
import subprocess
import dataclasses
import sys
import tempfile
import urllib.parse

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content  # noqa: E402

SERVE_SOURCE = os.path.join(content.HERE, "fs_serve.c")
SECONDS = 20  # the server's and curl's hard stop
MISSING = b"/no/such/page.html"

# (option set, compiler command): one build of the server for each.
SERVED = (("default", ["gcc", "-std=c99"]), ("http11", ["clang", "-std=c11"]),
          ("deflate-checksums-http11", ["gcc", "-std=c11"]),
          ("string-checksums-http11", ["gcc", "-std=c89"]),
          ("aliases", ["clang", "-std=c99"]))
# The set "aliases": the default one with these extra names, each served as its file.
ALIASES = {b"/settings": b"/index.html", b"/app/route": b"/404.html"}


def build_server(out_dir, compiler):
    exe = os.path.join(out_dir, "fs_serve")
    cmd = compiler + ["-D_POSIX_C_SOURCE=200809L", "-Wall", "-Wextra", "-pedantic", "-Werror",
                      "-I", out_dir, "-I", content.INCLUDE_DIR, SERVE_SOURCE, "-o", exe]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    if proc.returncode != 0:
        raise RuntimeError("building fs_serve failed:\n" + proc.stdout.decode(errors="replace"))
    return exe


def split_response(raw):
    """(status line, {lower-case name: [values]}, body) of one response as curl -i saved it."""
    head, sep, body = raw.partition(b"\r\n\r\n")
    if not sep:
        return None, {}, b""
    lines = head.split(b"\r\n")
    fields = {}
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        fields.setdefault(name.strip().lower(), []).append(value.strip())
    return lines[0], fields, body


def check_response(opts, exp, raw, fails, where):
    status, fields, body = split_response(raw)
    stored_len = len(body)
    fails.check(status == exp.status, "%s: status %r, expected %r" % (where, status, exp.status))

    def one(name, want):
        got = fields.get(name)
        fails.check(got == ([want] if want is not None else None),
                    "%s: %s %r, expected %r" % (where, name.decode(), got, want))

    deflated = fields.get(b"content-encoding") == [b"deflate"]
    fails.check(not deflated or exp.deflated_header is not None,
                "%s: deflated, but the file may not be" % where)
    if deflated:
        fails.check(len(body) < len(exp.body) and content.inflate(body) == exp.body,
                    "%s: deflated body of %d bytes does not decode to the file's %d"
                    % (where, len(body), len(exp.body)))
        body = exp.body
    else:
        one(b"content-encoding", None)
    one(b"content-length", None if exp.ssi else b"%d" % stored_len)
    one(b"content-type", exp.content_type)
    one(b"connection", (b"Close" if exp.ssi else b"keep-alive") if opts.http11 else None)
    server = fields.get(b"server", [b""])
    fails.check(len(server) == 1 and content.DEFAULT_SERVER.fullmatch(b"Server: " + server[0] + b"\r\n"),
                "%s: server line %r" % (where, server))
    fails.check(body == exp.body, "%s: body of %d bytes differs from the file's %d"
                % (where, len(body), len(exp.body)))
    return deflated


def serve_and_fetch(opts, exe, work, requests, fails, curl_args=()):
    """Fetches every request path with one curl run; returns [(raw response, connects)]."""
    log_path = os.path.join(work, "fs_serve.log")
    with open(log_path, "wb") as log:
        server = subprocess.Popen([exe, str(len(requests)), str(SECONDS)],
                                  stdout=subprocess.PIPE, stderr=log)
        try:
            port = int(server.stdout.readline().split()[1])
            cmd = ["curl", "-sS", "-i", "--path-as-is", "--max-time", str(SECONDS), *curl_args,
                   "-w", "%{http_code} %{num_connects}\\n"]
            outputs = []
            for k, path in enumerate(requests):
                outputs.append(os.path.join(work, "response_%d%s" % (k, "".join(curl_args))))
                url = "http://127.0.0.1:%d%s" % (port, urllib.parse.quote(path, safe="/"))
                cmd += ["-o", outputs[-1], url]
            curl = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=SECONDS + 10)
            status = server.wait(timeout=SECONDS + 5)
        finally:
            if server.poll() is None:
                server.kill()
                server.wait()
    with open(log_path, "rb") as log:
        server_log = log.read().decode(errors="replace")
    if not fails.check(curl.returncode == 0 and status == 0,
                       "%s: curl status %d (%s), fs_serve status %d, log:\n%s"
                       % (opts.name, curl.returncode, curl.stderr.decode(errors="replace"),
                          status, server_log)):
        return None
    connects = [int(line.split()[1]) for line in curl.stdout.decode().splitlines()]
    result = []
    for path, connect in zip(outputs, connects):
        with open(path, "rb") as f:
            result.append((f.read(), connect))
    return result


def fetch_compressed(opts, exe, work, deflated, fails):
    """Fetches the deflated files as a client that accepts the coding does."""
    if not deflated:
        return
    answers = serve_and_fetch(opts, exe, work, [p for p, _ in deflated], fails, ("--compressed",))
    for (path, exp), (raw, _) in zip(deflated, answers or []):
        body = split_response(raw)[2]
        fails.check(body == exp.body, "%s GET --compressed %s: decoded body of %d bytes, file has %d"
                    % (opts.name, path.decode(errors="backslashreplace"), len(body), len(exp.body)))


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    wendrel = os.path.abspath(argv[1])
    content.require_tools(["curl", "gcc", "clang"])
    fails = content.Failures()
    with tempfile.TemporaryDirectory(prefix="wendrel-served-") as tmp:
        tree = os.path.join(tmp, "content")
        content.build_tree(tree)
        for name, compiler in SERVED:
            aliases = ALIASES if name == "aliases" else {}
            opts = content.OPTIONS_BY_NAME.get(name) or dataclasses.replace(
                content.OPTIONS_BY_NAME["default"], name=name, args=(
                    "-alias:" + ",".join((a + b"=" + f).decode() for a, f in ALIASES.items()),))
            work = os.path.join(tmp, name)
            content.run_wendrel(wendrel, tree, work, opts)
            exe = build_server(work, compiler)
            records = {e.name: e for e in content.expected_records(tree, opts)}
            requests = sorted(records) + [b"/", MISSING] + sorted(aliases)
            answers = serve_and_fetch(opts, exe, work, requests, fails)
            if answers is None:
                continue
            before = len(fails.items)
            previous = None
            deflated = []
            for path, (raw, connects) in zip(requests, answers):
                served = {b"/": b"/index.html", MISSING: b"/404.html", **aliases}.get(path, path)
                exp = records[served]
                where = "%s GET %s" % (name, path.decode(errors="backslashreplace"))
                if check_response(opts, exp, raw, fails, where):
                    deflated.append((path, exp))
                # A keep-alive header with the right length lets the client reuse the connection.
                if previous is not None and opts.http11 and not previous.ssi:
                    fails.check(connects == 0, "%s: connection not reused" % where)
                previous = exp
            if opts.deflate:
                fails.check(bool(deflated) == ("--no-deflate" not in argv),
                            "%s: %d files deflated" % (name, len(deflated)))
                fetch_compressed(opts, exe, work, deflated, fails)
            if len(fails.items) == before:
                print("ok   %s: %d responses, %d deflated" % (name, len(requests), len(deflated)), flush=True)
    print("%d failures" % len(fails.items))
    return 1 if fails.items else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
