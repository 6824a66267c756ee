"""The firmware-update scenario and the compressed builds, in Chromium.

A small UI with hashed bundles is served from the compiled records, loaded,
then rebuilt with a changed page and a changed bundle (as after a firmware
update) and served again at the same origin to the same browser profile:
with the README's rules the browser shows the new UI and does not ask for
the unchanged immutable bundle again; with "-m" and no rules it shows what
users report, the old UI, from its heuristic cache. Then the example site
built with "-gzip" and with "-precompressed:gz" must render pixel for pixel
as the plain directory served by a static server.
"""

import functools
import gzip
import http.server
import os
import shutil
import struct
import subprocess
import threading
import time
import zlib

import content

# The README's recommended rules, word for word.
RULES = ("# Hashed bundles never change under their name: cached for a year, never asked again.\n"
         "/assets/*\n"
         "  Cache-Control: public, max-age=31536000, immutable\n"
         "# Pages and the fixed names: asked again every time, so a new firmware shows at once.\n"
         "/*.html\n"
         "  Cache-Control: no-cache\n"
         "/favicon.ico\n"
         "  Cache-Control: no-cache\n")

VENDOR = "/assets/vendor-5e1f.js"


def ui_tree(root, version, bundle, mtime):
    """The UI of one firmware: a page naming its app bundle and the vendor bundle."""
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "assets"))
    files = {
        "index.html": ('<!DOCTYPE html><html><head><script src="%s"></script>'
                       '<script src="/assets/%s"></script></head>'
                       '<body><p id="page">page %d</p><p id="ui">no script</p></body></html>\n'
                       % (VENDOR, bundle, version)),
        VENDOR[1:]: "var VENDOR = 'vendor 1';\n",
        "assets/" + bundle: ("document.addEventListener('DOMContentLoaded', function () {"
                             " document.getElementById('ui').textContent = 'app %d ' + VENDOR; });\n" % version),
        "404.html": "<html><body><h1>404</h1></body></html>\n",
    }
    for rel, text in files.items():
        path = os.path.join(root, rel)
        with open(path, "w") as f:
            f.write(text)
        os.utime(path, (mtime, mtime))


def serve(exe, port):
    """Starts fs_serve on port (0: any); returns the process and its port."""
    log = open(exe + ".log", "ab")
    server = subprocess.Popen([exe, "100", "120", str(port)], stdout=subprocess.PIPE, stderr=log)
    log.close()
    return server, int(server.stdout.readline().split()[1])


def requested(exe):
    """The paths fs_serve was asked for, from its log; the log starts afresh."""
    with open(exe + ".log", "rb") as f:
        lines = f.read().decode(errors="replace").splitlines()
    os.remove(exe + ".log")
    return [line.split()[2] for line in lines if line.startswith("fs_serve: GET ")]


def build(wendrel, tree, work, args):
    os.makedirs(work, exist_ok=True)
    content.run_wendrel(wendrel, tree, work, content.Options(os.path.basename(work), tuple(args)))
    import served_test
    return served_test.build_server(work, ["gcc", "-std=c99"])


def update_scenario(wendrel, dump_dom, work, fails, name, args, expect_new):
    """Firmware 1, loaded; firmware 2 at the same origin, loaded by the same profile."""
    profile = os.path.join(work, name, "profile")
    os.makedirs(profile)
    long_ago = time.time() - 30 * 86400  # the first firmware's files, built a month ago
    ui_tree(os.path.join(work, name, "ui1"), 1, "app-1a2b.js", long_ago)
    exe1 = build(wendrel, os.path.join(work, name, "ui1"), os.path.join(work, name, "fw1"), args)
    server, port = serve(exe1, 0)
    try:
        page1, err1 = dump_dom(work, "http://127.0.0.1:%d/" % port, profile)
    finally:
        server.terminate()
        server.wait()
    asked1 = requested(exe1)
    ui_tree(os.path.join(work, name, "ui2"), 2, "app-3c4d.js", time.time() - 60)
    exe2 = build(wendrel, os.path.join(work, name, "ui2"), os.path.join(work, name, "fw2"), args)
    # The port of the first server, so that the cache's origin is the same.
    server, _ = serve(exe2, port)
    try:
        page2, err2 = dump_dom(work, "http://127.0.0.1:%d/" % port, profile)
    finally:
        server.terminate()
        server.wait()
    asked2 = requested(exe2)
    if not fails.check(page1 is not None and page2 is not None, "%s: loading failed: %s %s" % (name, err1, err2)):
        return
    fails.check("app 1 vendor 1" in page1, "%s: firmware 1 did not run:\n%s" % (name, page1))
    shown_new = "page 2" in page2 and "app 2 vendor 1" in page2
    if expect_new:
        fails.check(shown_new, "%s: after the update Chromium shows the old UI:\n%s" % (name, page2))
        fails.check(VENDOR not in asked2,
                    "%s: the unchanged immutable bundle was asked for again: %s" % (name, asked2))
        fails.check("/assets/app-3c4d.js" in asked2, "%s: the new bundle was not fetched: %s" % (name, asked2))
    else:
        fails.check(not shown_new, "%s: Chromium no longer keeps the old UI from its heuristic cache "
                    "(update the README):\n%s" % (name, page2))
    print("ok   %s: firmware 1 asked %s; firmware 2 asked %s, showed %s" % (
        name, asked1, asked2, "the new UI" if shown_new else "the OLD UI (page 1) from the cache"), flush=True)


def png_pixels(path):
    """The RGBA rows of an 8-bit PNG as Chromium writes its screenshots."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[color]
            assert depth == 8, "unexpected bit depth %d" % depth
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, b"".join(rows)


class PlainHost(http.server.SimpleHTTPRequestHandler):
    """A static host: the directory's files, its 404.html for a missing one."""

    def send_error(self, code, message=None, explain=None):
        page = os.path.join(self.directory, "404.html")
        if code != 404 or not os.path.exists(page):
            return super().send_error(code, message, explain)
        with open(page, "rb") as f:
            body = f.read()
        self.send_response(404)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def plain_screenshot(screenshot, work, example):
    """The example directory served by a plain static server."""
    handler = functools.partial(PlainHost, directory=example)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    try:
        return screenshot(work, "http://127.0.0.1:%d/" % httpd.server_address[1], "plain")
    finally:
        httpd.shutdown()
        httpd.server_close()


def precompressed_tree(example, root):
    """The example site with a .gz beside every text file, as a web UI build hands it over."""
    shutil.copytree(example, root)
    for dirpath, _, names in os.walk(root):
        for n in names:
            if n.rsplit(".", 1)[-1] in ("html", "css", "js", "json"):
                path = os.path.join(dirpath, n)
                with open(path, "rb") as f, open(path + ".gz", "wb") as out:
                    out.write(gzip.compress(f.read(), 9, mtime=0))
    return root


def compressed_renders(wendrel, screenshot, work, example, fails):
    want = plain_screenshot(screenshot, work, example)
    if not fails.check(want is not None, "plain: no screenshot"):
        return
    builds = (("gzip", example, ["-gzip", "-11"]),
              ("precompressed-gz", precompressed_tree(example, os.path.join(work, "pre-fs")),
               ["-precompressed:gz", "-11"]))
    for name, tree, args in builds:
        exe = build(wendrel, tree, os.path.join(work, name), args)
        with open(os.path.join(work, name, "fsdata.c"), "rb") as f:
            coded = f.read().count(b'/* "Content-Encoding: gzip')
        server, port = serve(exe, 0)
        try:
            got = screenshot(work, "http://127.0.0.1:%d/" % port, name)
        finally:
            server.terminate()
            server.wait()
        asked = requested(exe)
        if not fails.check(got is not None, "%s: no screenshot" % name):
            continue
        same = png_pixels(got) == png_pixels(want)
        fails.check(coded > 0, "%s: no file is gzip-coded" % name)
        fails.check(same, "%s: renders differently from the plain directory (%s vs %s)" % (name, got, want))
        if same:
            print("ok   %s: pixel-identical to the plain directory, %d file(s) gzip-coded, asked %s"
                  % (name, coded, asked), flush=True)
