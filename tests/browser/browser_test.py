#!/usr/bin/env python3
"""Converts the example site, serves the compiled file system on 127.0.0.1 with
the consumer tests' fs_serve.c and loads it in headless Chromium, once for each
build: HTTP/1.0 and HTTP/1.1 headers, each with and without "-defl", each in
the byte list form and in the string form ("-form:string"). The page
reports in its self-test line what the browser proved (script, stylesheet,
image, JSON, the 404 page fetched with status 404); the test reads that line
from the dumped DOM, and loads a missing path to see the 404 page. Then the
firmware-update scenario and the compressed builds of field_update.py. Last,
the site served by "wendrel -serve:" passes its self-test and renders pixel
for pixel as the compiled records of the same options served by fs_serve.

Chromium is taken from $CHROMIUM, else "chromium" on PATH; without it the test
fails and says so.

usage: browser_test.py WENDREL
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "consumer"))
import content  # noqa: E402
import served_test  # noqa: E402
import serving  # noqa: E402
sys.path.insert(0, HERE)
import field_update  # noqa: E402

EXAMPLE = os.path.join(HERE, "..", "..", "example", "fs")
SERVER_SECONDS = 120  # the server's hard stop
LOAD_SECONDS = 30     # one Chromium run, at most
MISSING = "/no/such/page"

HEADERS = (
    content.Options("http10", ()),
    content.Options("http10-defl", ("-defl",)),
    content.Options("http11", ("-11",), http11=True),
    content.Options("http11-defl", ("-11", "-defl"), http11=True),
)
STRING_FORM = "-form:string"
# Every build in the byte list form and in the string form.
BUILDS = HEADERS + tuple(content.Options("string-" + o.name, (STRING_FORM,) + o.args, http11=o.http11)
                         for o in HEADERS)

SELFTEST = re.compile(r'<p id="selftest">([^<]*)</p>')
DEFLATE_PART = b'/* "Content-Encoding: deflate'


def find_chromium():
    path = os.environ.get("CHROMIUM") or shutil.which("chromium")
    if not path or not os.access(path, os.X_OK):
        sys.exit("chromium not found: install the Debian package chromium, "
                 "or set CHROMIUM to the browser's path")
    return path


def dump_dom(chromium, url, work, profile=None, screenshot=None):
    """The DOM of url after its scripts ran, as headless Chromium dumps it;
    a profile given is kept, with its cache, for the next call. With
    screenshot, the page is saved there as a PNG instead."""
    profile = profile or tempfile.mkdtemp(prefix="profile-", dir=work)
    cmd = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--user-data-dir=" + profile, "--virtual-time-budget=10000"]
    if os.geteuid() == 0:
        cmd.append("--no-sandbox")  # Chromium refuses to run its sandbox as root
    if screenshot:
        cmd += ["--window-size=800,1000", "--hide-scrollbars", "--screenshot=" + screenshot, url]
    else:
        cmd += ["--dump-dom", url]
    # A session of its own, so that a hung browser goes with all its helpers.
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        out, err = proc.communicate(timeout=LOAD_SECONDS)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return None, "no result within %d s" % LOAD_SECONDS
    if proc.returncode != 0:
        return None, "status %d: %s" % (proc.returncode, err.decode(errors="replace")[-2000:])
    return out.decode(errors="replace"), ""


def check_build(opts, wendrel, chromium, work, fails):
    target = content.run_wendrel(wendrel, EXAMPLE, work, opts)
    with open(target, "rb") as f:
        deflated = f.read().count(DEFLATE_PART)
    exe = served_test.build_server(work, ["gcc", "-std=c99"])
    log_path = os.path.join(work, "fs_serve.log")
    with open(log_path, "wb") as log:
        server = subprocess.Popen([exe, "1000", str(SERVER_SECONDS)],
                                  stdout=subprocess.PIPE, stderr=log)
        try:
            base = "http://127.0.0.1:%d" % int(server.stdout.readline().split()[1])
            page, page_err = dump_dom(chromium, base + "/", work)
            missing, missing_err = dump_dom(chromium, base + MISSING, work)
        finally:
            server.terminate()
            server.wait()
    with open(log_path, "rb") as log:
        server_log = log.read().decode(errors="replace")

    before = len(fails.items)
    if fails.check(page is not None, "%s: loading / failed: %s" % (opts.name, page_err)):
        found = SELFTEST.search(page)
        fails.check(found is not None and found.group(1) == "Self-test: passed",
                    "%s: %s" % (opts.name, found.group(1) if found else "no self-test line in\n" + page))
    if fails.check(missing is not None, "%s: loading %s failed: %s" % (opts.name, MISSING, missing_err)):
        fails.check("<h1>404</h1>" in missing,
                    "%s: %s does not show the 404 page:\n%s" % (opts.name, MISSING, missing))
    if len(fails.items) != before:
        print("fs_serve log:\n" + server_log, flush=True)
    else:
        print("ok   %s: rendered, %d file(s) deflate-coded" % (opts.name, deflated), flush=True)


def check_serve(wendrel, chromium, screenshot, work, fails):
    # One set: consumer.serve compares the bytes of many more.
    for name, args in (("serve-http11-defl", ("-11", "-defl", "-etag")),):
        out = os.path.join(work, name)
        exe = field_update.build(wendrel, EXAMPLE, out, args)
        server, port = field_update.serve(exe, 0)
        try:
            want = screenshot(out, "http://127.0.0.1:%d/" % port, "compiled")
        finally:
            server.terminate()
            server.wait()
        served = serving.Wendrel(wendrel, EXAMPLE, args, cwd=out)
        try:
            base = "http://127.0.0.1:%d" % served.port
            page, page_err = dump_dom(chromium, base + "/", out)
            got = screenshot(out, base + "/", "served")
        finally:
            served.stop()
        found = SELFTEST.search(page or "")
        fails.check(found is not None and found.group(1) == "Self-test: passed",
                    "%s: %s" % (name, found.group(1) if found else "no self-test line: %s" % (page or page_err)))
        if fails.check(got is not None and want is not None, "%s: no screenshot" % name):
            same = field_update.png_pixels(got) == field_update.png_pixels(want)
            if fails.check(same, "%s: -serve: renders differently from the compiled records (%s vs %s)"
                           % (name, got, want)):
                print("ok   %s: self-test passed, pixel-identical to the compiled records" % name, flush=True)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    wendrel = os.path.abspath(argv[1])
    content.require_tools(["gcc"])
    chromium = find_chromium()
    fails = content.Failures()
    with tempfile.TemporaryDirectory(prefix="wendrel-browser-") as tmp:
        rules_file = os.path.join(tmp, "headers.txt")
        with open(rules_file, "w") as f:
            f.write(field_update.RULES)
        for opts in BUILDS:
            check_build(opts, wendrel, chromium, os.path.join(tmp, opts.name), fails)
        dom = lambda work, url, profile: dump_dom(chromium, url, work, profile)
        field_update.update_scenario(wendrel, dom, tmp, fails, "update-with-rules", ["-headers:" + rules_file, "-11"],
                                     expect_new=True)
        field_update.update_scenario(wendrel, dom, tmp, fails, "update-with-m", ["-m", "-11"], expect_new=False)

        def shot(work, url, name):
            path = os.path.join(work, name + ".png")
            out, err = dump_dom(chromium, url, work, screenshot=path)
            return path if out is not None and os.path.exists(path) else None
        field_update.compressed_renders(wendrel, shot, tmp, EXAMPLE, fails)
        check_serve(wendrel, chromium, shot, tmp, fails)
    print("%d failures" % len(fails.items))
    return 1 if fails.items else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
