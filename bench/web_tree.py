#!/usr/bin/env python3
"""Writes a realistic web tree for the benchmarks: a device's web interface of
a few hundred files and a few MB. Text assets (HTML pages built from shared
templates, style sheets, scripts with one minified bundle, SVG icons, JSON)
carry the redundancy of real ones; images and fonts are incompressible, as
real PNG and WOFF2 files are. The same arguments always give the same bytes.

usage: web_tree.py ROOT [SCALE]
  SCALE multiplies the number of files of each kind (default 1: about 300
  files, 3.5 MB).
"""

import os
import random
import struct
import sys
import zlib

# Words of interface text, most frequent first, so that a Zipf-like choice
# gives text with the repetition of real prose.
WORDS = """the of and to a in is for on with by this that be are from as at or
device network settings status port address interface enabled disabled value
configure select save apply reset current default mode time server client
user password access control link speed packet error warning information
update firmware version system log event message level filter rule table
route gateway mask dns dhcp lease static dynamic wireless channel signal
power supply voltage temperature sensor input output relay alarm threshold
schedule backup restore file upload download connection secure certificate
key protocol service monitor traffic statistics counter interval timeout
retry buffer memory storage uptime restart shutdown diagnostics test result
page help manual support contact note example please check the field must
be between and characters when changes will take effect after next reboot"""
WORDS = WORDS.split()

COMPONENTS = ["header", "nav", "menu", "sidebar", "content", "panel", "card", "table",
              "form", "field", "button", "badge", "alert", "modal", "tabs", "footer",
              "status", "chart", "toolbar", "dropdown", "tooltip", "list", "grid", "log"]
CSS_PROPS = [("display", ["block", "flex", "inline-block", "none", "grid"]),
             ("margin", ["0", "0 auto", "4px 8px", "1em 0", "12px"]),
             ("padding", ["0", "4px", "8px 12px", "0.5em 1em", "16px"]),
             ("color", ["#222", "#333", "#666", "#fff", "#0a5", "#c33"]),
             ("background-color", ["#fff", "#f5f5f5", "#eee", "#0a5", "#263238"]),
             ("border", ["1px solid #ddd", "none", "1px solid #ccc", "2px solid #0a5"]),
             ("border-radius", ["2px", "4px", "50%", "0"]),
             ("font-size", ["12px", "14px", "1em", "1.2em", "0.875rem"]),
             ("font-weight", ["400", "600", "bold", "normal"]),
             ("line-height", ["1.4", "1.5", "20px", "normal"]),
             ("width", ["100%", "auto", "240px", "50%", "32px"]),
             ("text-align", ["left", "center", "right"]),
             ("transition", ["all 0.2s ease", "opacity 0.3s", "none"])]
JS_VERBS = ["get", "set", "update", "render", "load", "save", "parse", "format", "check",
            "toggle", "show", "hide", "fetch", "apply", "reset", "build", "handle"]


class Text:
    """Deterministic pseudo-prose over WORDS."""

    def __init__(self, rng):
        self.rng = rng
        self.weights = [1.0 / (k + 1) for k in range(len(WORDS))]

    def words(self, n):
        return " ".join(self.rng.choices(WORDS, self.weights, k=n))

    def sentence(self):
        s = self.words(self.rng.randint(6, 18))
        return s[0].upper() + s[1:] + "."

    def paragraph(self):
        return " ".join(self.sentence() for _ in range(self.rng.randint(2, 6)))

    def ident(self):
        return self.rng.choice(JS_VERBS) + self.rng.choice(WORDS).capitalize() + \
            self.rng.choice(WORDS).capitalize()


def html_page(t, title, scripts, styles):
    rng = t.rng
    head = ["<!DOCTYPE html>", "<html lang=\"en\">", "<head>", "  <meta charset=\"utf-8\">",
            "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
            "  <title>%s</title>" % title]
    head += ["  <link rel=\"stylesheet\" href=\"/css/%s\">" % s for s in styles]
    nav = ["  <nav class=\"nav\">", "    <ul class=\"menu\">"]
    nav += ["      <li class=\"menu-item\"><a href=\"/%s.html\">%s</a></li>" % (w, w.capitalize())
            for w in WORDS[20:44]]
    nav += ["    </ul>", "  </nav>"]
    body = ["</head>", "<body>", "  <header class=\"header\"><img src=\"/img/logo.png\" alt=\"\">"
            "<h1>%s</h1></header>" % title] + nav + ["  <main class=\"content\">"]
    for _ in range(rng.randint(3, 12)):
        kind = rng.random()
        body.append("    <section class=\"panel\">")
        body.append("      <h2>%s</h2>" % t.words(rng.randint(2, 5)).capitalize())
        if kind < 0.4:
            body += ["      <p>%s</p>" % t.paragraph() for _ in range(rng.randint(1, 4))]
        elif kind < 0.7:
            body.append("      <table class=\"table\">")
            body.append("        <tr><th>Name</th><th>Value</th><th>State</th></tr>")
            for _ in range(rng.randint(4, 20)):
                body.append("        <tr><td>%s</td><td>%d</td><td class=\"badge badge-%s\">%s</td></tr>"
                            % (t.words(2), rng.randint(0, 65535), rng.choice(["ok", "warn", "off"]),
                               rng.choice(["enabled", "disabled", "unknown"])))
            body.append("      </table>")
        else:
            body.append("      <form class=\"form\" method=\"post\" action=\"/apply\">")
            for _ in range(rng.randint(3, 10)):
                name = t.ident()
                body.append("        <div class=\"field\"><label for=\"%s\">%s</label>"
                            "<input type=\"text\" id=\"%s\" name=\"%s\" value=\"%s\"></div>"
                            % (name, t.words(3).capitalize(), name, name, t.words(1)))
            body.append("        <button class=\"button button-primary\" type=\"submit\">Apply</button>")
            body.append("      </form>")
        body.append("    </section>")
    body += ["  </main>", "  <footer class=\"footer\">%s</footer>" % t.sentence()]
    body += ["  <script src=\"/js/%s\"></script>" % s for s in scripts]
    body += ["</body>", "</html>", ""]
    return "\n".join(head + body).encode()


def css_file(t, rules):
    rng = t.rng
    out = []
    for _ in range(rules):
        a = rng.choice(COMPONENTS)
        sel = rng.choice([".%s" % a, ".%s-%s" % (a, rng.choice(COMPONENTS)),
                          ".%s > .%s" % (a, rng.choice(COMPONENTS)), "#%s %s" % (a, rng.choice(["a", "li", "p", "td"])),
                          ".%s:hover" % a])
        props = rng.sample(CSS_PROPS, rng.randint(2, 7))
        out.append(sel + " {\n" + "".join("  %s: %s;\n" % (p, rng.choice(v)) for p, v in props) + "}\n")
    return "\n".join(out).encode()


def js_function(t, indent=""):
    rng = t.rng
    name = t.ident()
    args = [rng.choice(WORDS) + str(k) for k in range(rng.randint(0, 3))]
    lines = ["%sfunction %s(%s) {" % (indent, name, ", ".join(args))]
    for _ in range(rng.randint(3, 14)):
        r = rng.random()
        v = t.ident()
        if r < 0.3:
            lines.append("%s  var %s = document.getElementById('%s');" % (indent, v, rng.choice(COMPONENTS)))
        elif r < 0.5:
            lines.append("%s  if (%s && %s.%s) {\n%s    %s.%s('%s');\n%s  }"
                         % (indent, v, v, rng.choice(WORDS), indent, v, t.ident(), t.words(3), indent))
        elif r < 0.7:
            lines.append("%s  for (var i = 0; i < %d; i++) {\n%s    %s(i, '%s');\n%s  }"
                         % (indent, rng.randint(2, 64), indent, t.ident(), rng.choice(WORDS), indent))
        else:
            lines.append("%s  // %s" % (indent, t.sentence()))
            lines.append("%s  return fetch('/api/%s').then(function (r) { return r.json(); });"
                         % (indent, rng.choice(WORDS)))
    lines.append(indent + "}")
    return "\n".join(lines) + "\n"


def js_file(t, functions):
    return ("'use strict';\n\n" + "\n".join(js_function(t) for _ in range(functions))).encode()


def minified(t, functions):
    """One long-lined bundle with short names, as a minifier leaves it."""
    rng = t.rng
    parts = []
    for k in range(functions):
        n = "%s%d" % (rng.choice("abcdefghijklmnopqrstuvwxyz"), k % 97)
        parts.append("function %s(e,t){var n=document.querySelector(\".%s\");if(!n)return null;"
                     "n.setAttribute(\"data-%s\",e);return t?n.classList.add(\"%s-%s\"):%d}"
                     % (n, rng.choice(COMPONENTS), rng.choice(WORDS), rng.choice(COMPONENTS),
                        rng.choice(WORDS), rng.randint(0, 9999)))
    return ";".join(parts).encode()


def svg_icon(t):
    rng = t.rng
    pts = lambda n: " ".join("%s%.2f %.2f" % (rng.choice("MLQCL"), rng.uniform(0, 24), rng.uniform(0, 24))
                             for _ in range(n))
    paths = "".join("  <path d=\"%sZ\" fill=\"%s\" stroke=\"currentColor\" stroke-width=\"2\"/>\n"
                    % (pts(rng.randint(4, 40)), rng.choice(["none", "#0a5", "currentColor"]))
                    for _ in range(rng.randint(1, 5)))
    return ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">\n"
            + paths + "</svg>\n").encode()


def json_file(t, entries):
    rng = t.rng
    items = []
    for _ in range(entries):
        items.append("  {\"id\": %d, \"name\": \"%s\", \"enabled\": %s, \"value\": %.3f, \"note\": \"%s\"}"
                     % (rng.randint(1, 99999), t.ident(), rng.choice(["true", "false"]),
                        rng.uniform(-100, 100), t.words(rng.randint(3, 10))))
    return ("[\n" + ",\n".join(items) + "\n]\n").encode()


def png_image(rng, width, height):
    """A real PNG whose pixels are noise, so its compressed data is incompressible."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\x00" + rng.randbytes(width * 3) for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def font(rng, size):
    """A WOFF2-like file: a short header, then compressed (random) tables."""
    return b"wOF2\x00\x01\x00\x00" + struct.pack(">I", size) + rng.randbytes(size - 12)


def tree(scale):
    """(relative path, bytes) of every file."""
    rng = random.Random(0x5745424e)
    t = Text(rng)
    files = []
    styles = ["base.css", "layout.css", "theme.css"]
    scripts = ["vendor.min.js", "app.js"]
    for k in range(110 * scale):
        title = t.words(rng.randint(1, 3)).capitalize()
        files.append(("pages/p%03d.html" % k if k else "index.html", html_page(t, title, scripts, styles)))
    for k in range(20 * scale):
        files.append(("css/%s" % (styles[k] if k < len(styles) else "c%02d.css" % k),
                      css_file(t, rng.randint(20, 300))))
    for k in range(40 * scale):
        files.append(("js/%s" % ("app.js" if k == 0 else "m%02d.js" % k), js_file(t, rng.randint(5, 60))))
    files.append(("js/vendor.min.js", minified(t, 1500 * scale)))
    for k in range(70 * scale):
        files.append(("img/icons/i%02d.svg" % k, svg_icon(t)))
    for k in range(25 * scale):
        files.append(("api/d%02d.json" % k, json_file(t, rng.randint(5, 120))))
    for k in range(24 * scale):
        side = rng.choice([16, 32, 48, 64, 96, 128, 160])
        files.append(("img/photo%02d.png" % k if k else "img/logo.png", png_image(rng, side, side)))
    for k in range(4 * scale):
        files.append(("fonts/f%d.woff2" % k, font(rng, rng.randint(20000, 90000))))
    files.append(("404.html", html_page(t, "Not found", [], styles)))
    return files


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    root = argv[1]
    scale = int(argv[2]) if len(argv) == 3 else 1
    for rel, data in tree(scale):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
