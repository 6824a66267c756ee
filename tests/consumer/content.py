"""The content tree of the consumer tests, the option sets wendrel is run with,
and what the generated file system must hold for them, derived here from the
tree on disk without looking at the generated text."""

import array
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
INCLUDE_DIR = os.path.join(HERE, "include")

CHUNK = 1024

# Extensions that make a file SSI wherever they occur in its name.
SSI_MARKERS = (b".shtml", b".shtm", b".ssi", b".xml", b".json")

_NO_CACHE = b"Expires: Fri, 10 Apr 2008 14:00:00 GMT\r\nPragma: no-cache\r\n"
CONTENT_TYPES = {
    b"html": (b"text/html", b""),
    b"htm": (b"text/html", b""),
    b"shtml": (b"text/html", _NO_CACHE),
    b"shtm": (b"text/html", _NO_CACHE),
    b"ssi": (b"text/html", _NO_CACHE),
    b"gif": (b"image/gif", b""),
    b"png": (b"image/png", b""),
    b"jpg": (b"image/jpeg", b""),
    b"bmp": (b"image/bmp", b""),
    b"ico": (b"image/x-icon", b""),
    b"class": (b"application/octet-stream", b""),
    b"cls": (b"application/octet-stream", b""),
    b"js": (b"application/javascript", b""),
    b"ram": (b"application/javascript", b""),
    b"css": (b"text/css", b""),
    b"swf": (b"application/x-shockwave-flash", b""),
    b"xml": (b"text/xml", b""),
    b"xsl": (b"text/xml", b""),
    b"pdf": (b"application/pdf", b""),
    b"json": (b"application/json", b""),
    b"svg": (b"image/svg+xml", b""),
    b"mjs": (b"application/javascript", b""),
    b"wasm": (b"application/wasm", b""),
    b"woff": (b"font/woff", b""),
    b"woff2": (b"font/woff2", b""),
    b"ttf": (b"font/ttf", b""),
    b"otf": (b"font/otf", b""),
    b"webp": (b"image/webp", b""),
    b"avif": (b"image/avif", b""),
    b"jpeg": (b"image/jpeg", b""),
    b"map": (b"application/json", b""),
    b"webmanifest": (b"application/manifest+json", b""),
    b"txt": (b"text/plain", b""),
    b"csv": (b"text/csv", b""),
    b"mp4": (b"video/mp4", b""),
    b"webm": (b"video/webm", b""),
    b"mp3": (b"audio/mpeg", b""),
    b"wav": (b"audio/wav", b""),
    b"bin": (b"application/octet-stream", b""),
}
DEFAULT_TYPE = (b"text/plain", b"")

STATUS_BY_PREFIX = ((b"404.", b"404 File not found"),
                    (b"400.", b"400 Bad Request"),
                    (b"501.", b"501 Not Implemented"))

# The stack's own server line; the home-page address inside it is the tool's choice.
DEFAULT_SERVER = re.compile(rb"Server: vorn/2\.2\.0d \([!-~]+\)\r\n")

FLAG_ORDER = ("FS_FILE_FLAGS_HEADER_INCLUDED", "FS_FILE_FLAGS_HEADER_PERSISTENT",
              "FS_FILE_FLAGS_HEADER_HTTPVER_1_1", "FS_FILE_FLAGS_SSI")

_DAYS = (b"Mon", b"Tue", b"Wed", b"Thu", b"Fri", b"Sat", b"Sun")
_MONTHS = (b"Jan", b"Feb", b"Mar", b"Apr", b"May", b"Jun",
           b"Jul", b"Aug", b"Sep", b"Oct", b"Nov", b"Dec")


@dataclass(frozen=True)
class Options:
    name: str
    args: tuple
    headers: bool = True
    http11: bool = False
    checksums: bool = False
    last_modified: bool = False
    server: bytes = None  # the whole server line, or None for the default
    deflate: bool = False  # "-defl" is given
    no_compress: tuple = ()  # extensions given with "-xc:"
    twin: str = None  # string form: the set of the same options in the byte list form


SERVER_NAME = "probe/1.0 (*/consumer/*)"  # "*/" and "/*" must stay out of comments' way

OPTION_SETS = (
    Options("default", ()),
    Options("http11", ("-11",), http11=True),
    Options("no-header", ("-e",), headers=False),
    Options("checksums", ("-c",), checksums=True),
    Options("no-header-checksums", ("-e", "-c"), headers=False, checksums=True),
    Options("checksums-http11", ("-c", "-11"), checksums=True, http11=True),
    Options("last-modified", ("-m",), last_modified=True),
    Options("server", ("-svr:" + SERVER_NAME,),
            server=b"Server: " + SERVER_NAME.encode() + b"\r\n"),
    Options("deflate", ("-defl",), deflate=True),
    Options("deflate-checksums-http11", ("-defl:6", "-c", "-11", "-xc:css,txt"), checksums=True,
            http11=True, deflate=True, no_compress=(b"css", b"txt")),
    Options("string", ("-form:string",), twin="default"),
    Options("string-checksums-http11", ("-form:string", "-c", "-11"), checksums=True, http11=True,
            twin="checksums-http11"),
    Options("string-deflate-checksums-http11", ("-form:string", "-defl:6", "-c", "-11", "-xc:css,txt"),
            checksums=True, http11=True, deflate=True, no_compress=(b"css", b"txt"),
            twin="deflate-checksums-http11"),
)
OPTIONS_BY_NAME = {o.name: o for o in OPTION_SETS}


class Failures:
    """Collects failed checks so that one run reports all of them."""

    def __init__(self):
        self.items = []

    def add(self, what):
        self.items.append(what)
        print("FAIL: " + what, flush=True)

    def check(self, ok, what):
        if not ok:
            self.add(what)
        return ok


def require_tools(names):
    """Tools the CI installs; a missing one fails the test instead of skipping it."""
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        sys.exit("required tool(s) not found on PATH: " + ", ".join(missing))


# --- the tree -------------------------------------------------------------

def _png():
    """A real 8x8 RGB image; its chunks hold zero bytes and bytes of 0x80 and above."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    rows = b"".join(b"\x00" + b"".join(bytes((x * 32, y * 32, 0xff - x * y)) for x in range(8))
                    for y in range(8))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def _page(title, body):
    return ("<!DOCTYPE html>\n<html><head><title>%s</title>"
            "<link rel=\"stylesheet\" href=\"/css/style.css\"></head>\n"
            "<body>%s<script src=\"/js/app.js\"></script></body></html>\n"
            % (title, body)).encode()


def tree_files():
    """(path relative to the content root, bytes) of every file of the tree."""
    rng = random.Random(0x77656e64)
    return [
        (b"index.html", _page("Device", "<h1>Status</h1><p>All systems nominal.</p>")),
        (b"404.html", _page("Not found", "<h1>404</h1><p>No such page.</p>")),
        (b"err/400.html", _page("Bad request", "<h1>400</h1>")),
        (b"err/501.html", _page("Not implemented", "<h1>501</h1>")),
        (b"my-page.html", _page("Dash", "<p>a name with a dash</p>")),
        (b"page.shtml", _page("Live", "<p>Uptime: <!--#uptime--> s, "
                                       "load <!--#load--></p>")),
        (b"data.json", b'{"temp": 21.5, "fan": [1, 0, 1], "label": "caf\xc3\xa9"}\n'),
        (b"css/style.css", b"body { font: 14px sans-serif; }\n/* big */ h1 { color: #a00; }\n"),
        (b"css/empty.css", b""),
        (b"img/logo.png", _png()),
        (b"js/app.js", b"'use strict';\nfetch('/data.json').then(r => r.json())"
                       b".then(d => { document.title = d.label; });\n"),
        (b"read me.txt", b"A name with a space.\r\n"),
        (b"read_me.txt", b"Same C name as the one with the space.\n"),
        (b"caf\xc3\xa9.txt", b"Bytes of 128 and above in the name.\n"),
        (b"a*/*x.txt", b"The qualified name holds both comment marks.\n"),
        (b"LICENSE", b"No extension at all.\n"),
        (b"download/firmware.bin", rng.randbytes(CHUNK * CHUNK + 1234)),
    ]


def build_tree(root):
    """Writes the tree under root with pinned, distinct modification times."""
    for i, (rel, data) in enumerate(tree_files()):
        path = os.path.join(os.fsencode(root), rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        stamp = 946684800 + i * 31556926 + i * 86400 * 17 + i * 3671
        os.utime(path, (stamp, stamp))


# --- what the generated file system must hold -------------------------------

@dataclass
class Expected:
    name: bytes           # qualified name
    body: bytes           # the file's bytes
    header: re.Pattern    # the whole header; empty pattern without headers
    flags: str
    ssi: bool
    status: bytes = b""   # status line without CR LF
    content_type: bytes = b""
    deflated_header: re.Pattern = None  # the header if the file may be stored deflated


DEFLATED = b"Content-Encoding: deflate\r\n"


def conversion_order(root, rel=b""):
    """Qualified names in conversion order: in every directory its subdirectories
    first (those not starting with a dot), each completely, then its other
    entries; each group sorted by byte value."""
    here = os.path.join(os.fsencode(root), rel.lstrip(b"/"))
    names = sorted(os.listdir(here))
    is_dir = {n: os.path.isdir(os.path.join(here, n)) and not os.path.islink(os.path.join(here, n))
              for n in names}
    order = []
    for n in names:
        if is_dir[n] and not n.startswith(b"."):
            order += conversion_order(root, rel + b"/" + n)
    order += [rel + b"/" + n for n in names if not is_dir[n]]
    return order


def is_ssi(basename):
    return any(m in basename for m in SSI_MARKERS)


def content_type(basename):
    dot = basename.rfind(b".")
    ext = basename if dot < 0 else basename[dot + 1:]
    return CONTENT_TYPES.get(ext, DEFAULT_TYPE) if ext else DEFAULT_TYPE


def status_line(opts, basename):
    version = b"HTTP/1.1 " if opts.http11 else b"HTTP/1.0 "
    for prefix, status in STATUS_BY_PREFIX:
        if basename.startswith(prefix):
            return version + status
    return version + b"200 OK"


def http_date(stamp):
    t = time.gmtime(stamp)
    return b"%s, %02d %s %04d %02d:%02d:%02d GMT" % (
        _DAYS[t.tm_wday], t.tm_mday, _MONTHS[t.tm_mon - 1], t.tm_year,
        t.tm_hour, t.tm_min, t.tm_sec)


def expected_records(root, opts):
    """The records in conversion order (the list from FS_ROOT runs backwards)."""
    result = []
    for qname in conversion_order(root):
        path = os.path.join(os.fsencode(root), qname.lstrip(b"/"))
        with open(path, "rb") as f:
            body = f.read()
        base = qname.rsplit(b"/", 1)[1]
        ssi = is_ssi(base)
        ctype, extra = content_type(base)
        status = status_line(opts, base)
        flags = []
        pattern = b""
        deflated = None
        if opts.headers:
            flags.append(FLAG_ORDER[0])
            if not ssi:
                flags.append(FLAG_ORDER[1])
                if opts.http11:
                    flags.append(FLAG_ORDER[2])
            pieces = [re.escape(status + b"\r\n"),
                      re.escape(opts.server) if opts.server else DEFAULT_SERVER.pattern]
            if not ssi:
                pieces.append(re.escape(b"Content-Length: %d\r\n" % len(body)))
            if opts.last_modified:
                pieces.append(re.escape(b"Last-Modified: %s\r\n"
                                        % http_date(os.stat(path).st_mtime)))
            if opts.http11:
                pieces.append(re.escape(b"Connection: Close\r\n" if ssi
                                        else b"Connection: keep-alive\r\n"))
            pieces.append(re.escape(b"Content-Type: " + ctype + b"\r\n" + extra + b"\r\n"))
            pattern = b"".join(pieces)
            if opts.deflate and not ssi and not any(base.endswith(b"." + e) for e in opts.no_compress):
                # Any length: the stream's, checked against the stored bytes.
                length = re.escape(b"Content-Length: %d\r\n" % len(body))
                deflated = pattern.replace(length, rb"Content-Length: \d+\r\n")
                ctype_at = deflated.rindex(re.escape(b"Content-Type: "))
                deflated = deflated[:ctype_at] + re.escape(DEFLATED) + deflated[ctype_at:]
        if ssi:
            flags.append(FLAG_ORDER[3])
        result.append(Expected(name=qname, body=body, header=re.compile(pattern, re.DOTALL),
                               flags="|".join(flags) or "0", ssi=ssi, status=status,
                               content_type=ctype,
                               deflated_header=re.compile(deflated, re.DOTALL) if deflated else None))
    return result


def ones_complement_sum(data):
    """RFC 1071 sum, the first byte of each pair being the low byte; not complemented."""
    if len(data) % 2:
        data += b"\x00"
    words = array.array("H", data)
    if sys.byteorder == "big":
        words.byteswap()
    total = sum(words)
    while total > 0xffff:
        total = (total >> 16) + (total & 0xffff)
    return total


def inflate(stream):
    """The bytes of a zlib stream, or None when it is not one."""
    try:
        return zlib.decompress(stream)
    except zlib.error:
        return None


def expected_rows(header_len, body_len):
    """(offset, length) of the checksum rows over header and file."""
    rows = [(0, header_len)] if header_len else []
    for start in range(0, body_len, CHUNK):
        rows.append((header_len + start, min(CHUNK, body_len - start)))
    return rows


def served_header_len(exp, served, fails, where):
    """Checks served = header + file bytes, or header + a shorter zlib stream of
    them where the file may be deflated; returns the header's length or None."""
    head_len = served.find(b"\r\n\r\n") + 4
    if exp.deflated_header is not None and DEFLATED in served[:head_len]:
        stream = served[head_len:]
        if not fails.check(exp.deflated_header.fullmatch(served[:head_len]) is not None
                           and b"Content-Length: %d\r\n" % len(stream) in served[:head_len],
                           "%s: deflated header %r" % (where, served[:head_len])):
            return None
        fails.check(len(stream) < len(exp.body) and inflate(stream) == exp.body,
                    "%s: stored stream of %d bytes does not decode to the file's %d"
                    % (where, len(stream), len(exp.body)))
        return head_len
    head_len = len(served) - len(exp.body)
    if not fails.check(head_len >= 0 and served[head_len:] == exp.body,
                       "%s: served bytes do not end in the file's bytes" % where):
        return None
    if not fails.check(exp.header.fullmatch(served[:head_len]) is not None,
                       "%s: header %r does not match %r"
                       % (where, served[:head_len], exp.header.pattern)):
        return None
    return head_len


# --- running the tool ----------------------------------------------------------

def run_wendrel(wendrel, content, out_dir, opts):
    """Runs wendrel in out_dir on the content tree; returns the path of fsdata.c."""
    os.makedirs(out_dir, exist_ok=True)
    proc = subprocess.run([wendrel, content, *opts.args], cwd=out_dir,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    target = os.path.join(out_dir, "fsdata.c")
    if proc.returncode != 0 or not os.path.exists(target):
        raise RuntimeError("wendrel %s failed with status %d:\n%s"
                           % (" ".join(opts.args), proc.returncode,
                              proc.stdout.decode(errors="replace")[-4000:]))
    return target
