#!/usr/bin/env python3
"""Cross-check the Windows build of wendrel (run under wine) against the Linux build.

    python3 cross_check.py --linux LINUX_BIN --windows WIN_EXE --work DIR [--quick] [--deflate] [--etag]

For every case (a content tree and a command line) each binary runs in its own
fresh copy of the tree, from the tree's parent directory with a relative content
path, and the results are compared byte for byte: the exit status, standard
output, the target file (fsdata.c or -f:), the dependency file (-deps:), the
report (-report:) and the list of files the run leaves in its start directory. One line is printed per
difference, then "N cases, M differences"; the exit status is 1 when anything
differs, 0 otherwise. The outputs of a differing case are kept under DIR/diffs.

Only the Python standard library is used. wine runs with WINEDEBUG=-all and
WINEPREFIX from the environment, else DIR/wineprefix; one persistent wineserver
is started for the whole check and stopped at its end.
"""

import argparse
import errno
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

from wine import WineServer, wine_env

# Re-run in UTF-8 mode where the locale would make file names undecodable.
if sys.getfilesystemencoding().lower().replace('-', '') != 'utf8' and not sys.flags.utf8_mode:
    os.execv(sys.executable, [sys.executable, '-X', 'utf8'] + sys.argv)

FIXED_MTIME = 1700000000  # 2023-11-14 22:13:20 UTC
RUN_TIMEOUT = 60
# A zone that is never UTC and has summer time. Written as a POSIX rule, so
# that glibc needs no time zone data, wine's time zone functions (which take
# it from the Unix side) and the Windows C runtime's own TZ parsing all read
# it as UTC-5 ("America/New_York" would leave the C runtime at UTC, hiding a
# localtime() fault there).
TZ_VALUE = 'EST5EDT,M3.2.0,M11.1.0'

REPO = Path(__file__).resolve().parents[2]
EXAMPLE_FS = REPO / 'example' / 'fs'

CRLF = '\r\n'


# --------------------------------------------------------------------------
# Content trees
#
# A tree is a folder holding the content directory "fs" (or another name)
# and any side files a case needs (list files). Each builder fills the
# folder and returns the mtimes that differ from FIXED_MTIME, by path
# relative to the folder.

def blob(seed, size):
    """size pseudo-random bytes, the same on every run."""
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(f'{seed}:{counter}'.encode()).digest()
        counter += 1
    return bytes(out[:size])


def text_blob(seed, size):
    """size bytes of compressible text with LF and CR LF line ends."""
    words = ['alpha', 'beta', 'gamma', 'delta', '<div class="x">', '</div>', 'function', '{', '}', '"quoted"',
             '??=', "\\", 'tab\there', 'caf\u00e9', '\u65e5\u672c']
    out = []
    n = 0
    total = 0
    h = hashlib.sha256(seed.encode()).digest()
    while total < size:
        w = words[(h[n % 32] + n) % len(words)]
        sep = '\r\n' if n % 17 == 0 else ('\n' if n % 7 == 0 else ' ')
        piece = (w + sep).encode('utf-8')
        out.append(piece)
        total += len(piece)
        n += 1
    return b''.join(out)[:size]


def write(root, rel, data=b''):
    p = root / rel
    p.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('utf-8')
    p.write_bytes(data)


def html(title):
    return f'<!DOCTYPE html>\n<html><head><title>{title}</title></head>\n<body><p>{title}</p></body></html>\n'


def build_example(root):
    shutil.copytree(EXAMPLE_FS, root / 'fs', copy_function=shutil.copy2)
    # One name per line, relative to the content directory, CR LF ends; a
    # line with a leading "/" and one naming no file match nothing.
    write(root, 'list.txt', CRLF.join(['index.html', 'css/style.css', '/404.html', 'missing.html']) + CRLF)
    write(root, 'empty_list.txt', b'')
    (root / 'listdir').mkdir()
    return {}


# Names for the odd tree: every one valid on both Linux and Windows, none two
# that differ only in case. The second element says whether a dependency file
# can hold the path (see -deps: in README.md).
ODD_FILES = [
    ('index.html', True, html('index')),
    ('\u00e9t\u00e9.html', True, html('e acute')),               # é
    ('\u00fcber.js', True, 'var u = "\u00fc";\n'),              # ü
    ('\u03a9mega \u03b1\u03b2\u03b3.css', True, 'p { color: red; }\n'),  # Greek
    ('\u65e5\u672c\u8a9e.txt', True, '\u65e5\u672c\u8a9e\n'),  # CJK
    ('\U0001F600.json', True, '{"emoji": "\U0001F600"}\n'),    # emoji (SSI by ".json")
    # U+FF5E sorts before U+1F600 in UTF-8 bytes, after it in UTF-16 units.
    ('x\uff5e.txt', True, 'fullwidth tilde\n'),
    ('x\U0001F600.txt', True, 'grinning face\n'),
    ('x\ue000.txt', True, 'private use\n'),
    ('x\U00010000.txt', True, 'linear b\n'),
    ('caf\u00e9.txt', True, 'NFC\n'),
    ('cafe\u0301.txt', True, 'NFD\n'),
    ('with blank.html', True, html('blank')),
    (' leading blank.txt', True, 'leading blank\n'),
    ('hash#tag.txt', True, '#\n'),
    ('dollar$sign.txt', True, '$\n'),
    ('$$double.txt', True, '$$\n'),
    ('semi;colon.txt', False, ';\n'),
    ("quote'single.txt", False, "'\n"),
    ('paren(1).txt', False, '(\n'),
    ('close).txt', True, ')\n'),
    ('eq=sign.txt', False, '=\n'),
    ('pct%20.txt', False, '%\n'),
    ('[bracket].txt', False, '[\n'),
    ('amp&er.txt', False, '&\n'),
    ('caret^.txt', False, '^\n'),
    ('back`tick.txt', False, '`\n'),
    ('{brace}.txt', True, '{\n'),
    ('@at.txt', True, '@\n'),
    ('+plus,comma.txt', True, '+,\n'),
    ('!bang.txt', True, '!\n'),
    ('~tilde.txt', True, '~\n'),
    ('-dash.txt', True, '-\n'),
    ('.htaccess', True, 'Deny from all\n'),
    ('.dotfile.txt', True, 'dot file\n'),
    ('..two dots.txt', True, 'two dots\n'),
    ('empty.txt', True, b''),
    ('empty.html', True, b''),
    ('zero.bin', True, b''),
    ('big.bin', True, blob('big', 300 * 1024 + 7)),
    ('allbytes.bin', True, bytes(range(256)) * 5),
    ('trigraph.js', True, 'x = "??=??(??/"; /* ?? */\r\n"\\"\t\0end\n'),
    ('page.shtml', True, '<!--#echo var="x" -->\n'),
    ('inc.ssi', True, '<!--#include file="a" -->\n'),
    ('feed.xml', True, '<?xml version="1.0"?><feed/>\n'),
    ('old.shtm', True, '<!--#tag-->\n'),
    ('data.json', True, '{"a": 1}\n'),
    ('data.json.txt', True, 'SSI by name\n'),
    ('x.shtml.txt', True, 'SSI by name too\n'),
    ('logo.svg', True, '<svg xmlns="http://www.w3.org/2000/svg"/>\n'),
    ('img.png', True, b'\x89PNG\r\n\x1a\n' + blob('png', 600)),
    ('a b c.png', True, b'\x89PNG\r\n\x1a\n' + blob('abc', 40)),
    ('style.css', True, 'body { margin: 0; }\n'),
    ('app.js', True, 'console.log(1);\n'),
    ('notes.txt', True, 'notes\r\nwith CR LF\r\n'),
    ('thing.foo', True, 'foo type\n'),
    ('data.bin', True, blob('bin', 3000)),
    ('noext', True, 'no extension\n'),
    ('UPPER.HTML', True, html('upper')),
    ('archive.tar.gz', True, blob('tgz', 100)),
    ('sub/page.shtml', True, '<!--#echo var="y" -->\n'),
    ('sub/index.html', True, html('sub')),
    ('sub/fsdata.tmp', True, 'skipped everywhere\n'),
    ('sub/fshdr.tmp', True, 'skipped everywhere\n'),
    ('sub/deeper/deepest/file.html', True, html('deepest')),
    ('sub/deeper/app.js', True, 'deeper\n'),
    ('sub/\u00dcn\u00efc\u00f6de dir/\u00df.txt', True, 'sharp s\n'),
    ('sub/\u00dcn\u00efc\u00f6de dir/\u0394\u03b9\u03ac.html', True, html('greek')),
    ('dir with blank/x.txt', True, 'x\n'),
    ('dir#hash/y.txt', True, 'y\n'),
    ('d$/z.txt', True, 'z\n'),
    ('d\uff5e/a.txt', True, 'dir fullwidth tilde\n'),
    ('d\U0001F600/a.txt', True, 'dir emoji\n'),
    ('\u4e2d\u6587/\u6587\u4ef6.html', True, html('cjk dir')),
    ('.hidden/secret.html', True, html('never entered')),
    ('.hidden/deep/secret.txt', True, 'never entered\n'),
    ('sub/.git/config', True, 'never entered\n'),
    ('semi;dir/inside.txt', False, 'dir with ;\n'),
]
ODD_EMPTY_DIRS = ['sub/emptydir', 'empty dir']

ODD_SSI_LIST = ['page.shtml', 'sub/page.shtml', '\u00e9t\u00e9.html', '/with blank.html', 'dir with blank/x.txt',
                '\u65e5\u672c\u8a9e.txt', 'sub/\u00dcn\u00efc\u00f6de dir/\u00df.txt', 'notes.txt', 'd$/z.txt']


def build_odd(root, deps_only=False):
    fs = root / 'fs'
    fs.mkdir(parents=True)
    for rel, deps_ok, data in ODD_FILES:
        if deps_only and not deps_ok:
            continue
        write(fs, rel, data)
    for d in ODD_EMPTY_DIRS:
        (fs / d).mkdir(parents=True, exist_ok=True)
    write(root, 'list.txt', CRLF.join(ODD_SSI_LIST) + CRLF)
    return {}


def build_odd_deps(root):
    return build_odd(root, deps_only=True)


def build_times(root):
    """Files whose mtimes test -m: before 1970, fractions, summer time, 2038, far future."""
    times = {
        'epoch.html': 0,
        'before1970.html': -1,
        'long_ago.html': -86400 * 365 * 30 - 7,
        'fraction.html': 1700000000.75,
        'summer.html': 1690000000,  # July 2023: New York is UTC-4
        'leap.html': 1709208000,  # 2024-02-29 12:00 UTC
        'y2038.html': 2147483648,
        'y2100.html': 4102444800,
        'far.html': 10000000000,  # 2286
        'fixed.html': FIXED_MTIME,
    }
    fs = root / 'fs'
    fs.mkdir(parents=True)
    for name in times:
        write(fs, name, html(name))
    return {'fs/' + name: t for name, t in times.items()}


def build_sizes(root):
    fs = root / 'fs'
    fs.mkdir(parents=True)
    mib = 1024 * 1024
    for size in [1, 1023, 1024, 1025, 4096]:
        write(fs, f's{size}.bin', blob(f's{size}', size))
    write(fs, 'mib_minus_1.txt', text_blob('a', mib - 1))
    write(fs, 'mib.bin', blob('mib', mib))
    write(fs, 'mib_plus_1.txt', text_blob('b', mib + 1))
    write(fs, 'three_mib.js', text_blob('c', 3 * mib + 333))
    return {}


# The limits (src/apps/http/wendrel/base/path_limits.h): a path is cut to 255
# characters, a subdirectory path to 252; the C name needs room for a suffix
# of three digits, so a qualified name ("/sub/.../name") of 253 characters or
# more ends the run with "File name too long". So 252 is the longest name that
# converts, and a file in a subdirectory path of 252 cannot convert.
def p(ch, n):
    return ch * n


def build_lim_ok(root):
    """Names and paths right at the limits."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    # "/" + 251 = 252 characters
    write(fs, p('r', 247) + '.txt', 'root 251\n')
    # "/a100/b100/c49" = 252
    write(fs, f"{p('a', 100)}/{p('b', 100)}/{p('c', 45)}.txt", 'qualified 252\n')
    # a subdirectory path of 250 and a file of one character: 252
    write(fs, f"{p('p', 125)}/{p('s', 123)}/x", 'sub 250\n')
    # a subdirectory path of exactly 252, empty: listed, nothing to convert
    (fs / p('p', 125) / p('q', 125)).mkdir(parents=True)
    # two-byte characters: "/" + 125 x "é" (250 bytes) + "x" = 252 bytes
    write(fs, p('\u00e9', 125) + 'x', 'two-byte 251\n')
    # three-byte characters: "/" + 83 x "日" (249 bytes) + "xy" = 252 bytes
    write(fs, p('\u65e5', 83) + 'xy', 'three-byte\n')
    # four-byte characters: "/" + 62 x U+1F600 (248 bytes) + "abc" = 252 bytes
    write(fs, p('\U0001F600', 62) + 'abc', 'four-byte\n')
    write(root, 'list.txt', CRLF.join([
        p('r', 247) + '.txt',
        f"{p('a', 100)}/{p('b', 100)}/{p('c', 45)}.txt",
        f"{p('p', 125)}/{p('s', 123)}/x",
        p('\U0001F600', 62) + 'abc',
    ]) + CRLF)
    return {}


def build_lim_name_253(root):
    """A file name of 252 characters: qualified 253, one over."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    write(fs, 'index.html', html('index'))
    write(fs, p('x', 248) + '.txt', 'over by one\n')
    return {}


def build_lim_path_253(root):
    """A qualified name of 253 characters in subdirectories."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    write(fs, f"{p('a', 100)}/{p('b', 100)}/{p('c', 46)}.txt", 'qualified 253\n')
    return {}


def build_lim_name_utf8(root):
    """A qualified name over 255 bytes whose cut at 255 splits a character."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    # "/x" + 127 x "é" = 256 bytes, cut to 255 inside the last "é"
    write(fs, 'x' + p('\u00e9', 127), 'cut inside a character\n')
    return {}


def build_lim_sub_cut(root):
    """Subdirectory paths of 253 and more characters, cut to 252; empty, so
    the run goes on."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    write(fs, 'index.html', html('index'))
    (fs / p('p', 125) / p('q', 126)).mkdir(parents=True)
    # "/a" + 124 x "é" (250 bytes) + "/" + "üü" = 255 bytes, cut to 252 inside "ü"
    (fs / ('a' + p('\u00e9', 124)) / '\u00fc\u00fc').mkdir(parents=True)
    return {}


def build_lim_sub_cut_file(root):
    """A file in a subdirectory path cut to 252: its name is too long."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    write(fs, f"{p('p', 125)}/{p('q', 126)}/f.txt", 'sub 253\n')
    return {}


def build_lim_sub_over(root):
    """A directory inside a 252-character subdirectory path: refused."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    write(fs, 'index.html', html('index'))
    (fs / p('p', 125) / p('q', 125) / 'r').mkdir(parents=True)
    return {}


def build_long_root(root):
    """A content directory of 255 characters (allowed) and one of 256 (refused)."""
    write(root, p('d', 255) + '/index.html', html('long root'))
    write(root, p('d', 255) + '/sub/a.txt', 'a\n')
    write(root, p('e', 200) + '/' + p('f', 54) + '/index.html', html('255 with a slash'))
    write(root, p('e', 200) + '/' + p('g', 55) + '/index.html', html('256 with a slash'))
    return {}


def build_empty(root):
    (root / 'fs').mkdir(parents=True)
    return {}


def build_empty_subs(root):
    fs = root / 'fs'
    (fs / 'a' / 'b').mkdir(parents=True)
    (fs / '.dot').mkdir()
    write(fs, '.dot/x.txt', 'never entered\n')
    return {}


def build_devnames(root):
    """Names that are Windows device names (valid through "\\\\?\\" paths only)."""
    fs = root / 'fs'
    fs.mkdir(parents=True)
    for name in ['con.txt', 'nul', 'aux.html', 'com1.js', 'lpt1.css', 'prn', 'conin$', 'index.html']:
        write(fs, name, f'file named {name}\n')
    return {}


def build_field(root):
    """The example site with header rules and stored forms beside some files."""
    build_example(root)
    fs = root / 'fs'
    write(root, 'rules.txt', CRLF.join(['# the recommended rules', '/*.html', '  Cache-Control: no-cache',
                                        '/img/*', '\tCache-Control: public, max-age=31536000, immutable',
                                        '/*', '  X-Content-Type-Options: nosniff', '/\u00e9*',
                                        '  X-Accent: \u00e9t\u00e9']) + CRLF)
    write(root, 'rules_bad.txt', '/a\n  X-A: 1\n  Server: x\n')
    write(fs, 'app.js', 'console.log("plain");\n')
    # A stored form x.gz must begin as a gzip stream does.
    write(fs, 'app.js.gz', b'\x1f\x8b' + blob('appgz', 298))
    write(fs, 'app.js.br', blob('appbr', 200))
    write(fs, 'css/lone.css.gz', b'\x1f\x8b' + blob('lonegz', 98))
    write(fs, '\u00e9t\u00e9.html', html('accent'))
    write(fs, '\u00e9t\u00e9.html.br', blob('accentbr', 90))
    write(fs, 'page.shtml', '<!--#echo var="x" -->\n')
    write(fs, 'page.shtml.gz', blob('ssigz', 50))
    return {}


TREES = {
    'example': build_example,
    'field': build_field,
    'odd': build_odd,
    'odd_deps': build_odd_deps,
    'times': build_times,
    'sizes': build_sizes,
    'lim_ok': build_lim_ok,
    'lim_name_253': build_lim_name_253,
    'lim_path_253': build_lim_path_253,
    'lim_name_utf8': build_lim_name_utf8,
    'lim_sub_cut': build_lim_sub_cut,
    'lim_sub_cut_file': build_lim_sub_cut_file,
    'lim_sub_over': build_lim_sub_over,
    'long_root': build_long_root,
    'empty': build_empty,
    'empty_subs': build_empty_subs,
    'devnames': build_devnames,
}


# --------------------------------------------------------------------------
# Cases

class Case:
    def __init__(self, name, tree, args, cwd='.', steps=1, setup=None, env=None):
        self.name = name
        self.env = env or {}  # added to the environment of both runs
        self.setup = setup  # called with the copy's folder before the runs
        self.tree = tree
        self.args = args
        self.cwd = cwd  # start directory, relative to the tree's folder
        self.steps = steps  # how often the same command runs in the same copy

    def target(self):
        t = 'fsdata.c'
        for a in self.args:
            if a.startswith('-f:'):
                t = a[3:]
        return t

    def deps(self):
        d = None
        for a in self.args:
            if a.startswith('-deps:'):
                d = a[6:]
        return d

    def report(self):
        r = None
        for a in self.args:
            if a.startswith('-report:'):
                r = a[8:]
        return r


def add_dot_dirs(d):
    write(d / 'fs', '.well-known/security.txt', 'Contact: x\n')
    write(d / 'fs', '.git/config', '[core]\n')


def add_tree_option_cases(add, deflate, quick):
    """-report:, -max:, -exclude:, -dotdirs:, -alias: and SOURCE_DATE_EPOCH."""
    epoch = {'SOURCE_DATE_EPOCH': '1600000000'}  # before FIXED_MTIME: every time clamped
    add('report-alias-c', 'odd', 'fs', '-report:out.json', '-c', '-alias:/settings=/index.html,/\u00e9=/\u00e9t\u00e9.html')
    add('exclude-dotdirs', 'example', 'fs', '-exclude:/css/**,*.png', '-dotdirs:.well-known', '-deps:out.d',
        '-report:r.json', setup=add_dot_dirs)
    add('max-over', 'example', 'fs', '-max:1K', '-f:out.c', setup=lambda d: (d / 'out.c').write_bytes(b'old'))
    add('m-epoch', 'example', 'fs', '-m', env=epoch)
    if deflate:
        add('report-defl-string', 'example', 'fs', '-report:out.json', '-defl', '-form:string', '-max:1M')
    if quick:
        return
    add('exclude-utf8', 'odd', 'fs', '-exclude:\u65e5\u672c\u8a9e.txt,/sub/**/*.html,/d?/**', '-deps:out.d')
    add('exclude-bad', 'example', 'fs', '-exclude:a/b')
    add('dotdirs-bad', 'example', 'fs', '-dotdirs:well-known')
    add('alias-missing', 'example', 'fs', '-alias:/x=/nosuch.html')
    add('alias-taken', 'example', 'fs', '-alias:/index.html=/404.html')
    add('max-bad', 'example', 'fs', '-max:12k')
    add('max-fits', 'example', 'fs', '-max:64K', '-report:out.json', '-e')
    add('report-is-target', 'example', 'fs', '-report:fsdata.c')
    add('m-epoch-later', 'example', 'fs', '-m', '-11', env={'SOURCE_DATE_EPOCH': '1800000000'})
    add('m-epoch-bad', 'example', 'fs', '-m', env={'SOURCE_DATE_EPOCH': '16e8'})
    add('epoch-bad-no-m', 'example', 'fs', env={'SOURCE_DATE_EPOCH': '16e8'})


def make_cases(quick, deflate, etag=False):
    cases = []

    def add(name, tree, *args, **kw):
        cases.append(Case(f'{tree}/{name}', tree, list(args), **kw))

    if quick:
        add('default', 'example', 'fs')
        add('c-11', 'example', 'fs', '-c', '-11')
        add('e-m', 'example', 'fs', '-e', '-m')
        add('string-x', 'example', 'fs', '-form:string', '-x:png,css')
        add('ssi-deps-f', 'example', 'fs', '-ssi:list.txt', '-deps:out.d', '-f:out.c')
        add('s-svr-mime', 'example', 'fs', '-s', '-svr:MyServer/1.0', '-mime:json=text/x-json,foo=text/x-foo')
        if deflate:
            add('defl-c', 'example', 'fs', '-defl', '-c')
        add('default', 'odd', 'fs')
        add('c-11-m', 'odd', 'fs', '-c', '-11', '-m')
        add('string-ssi', 'odd', 'fs', '-form:string', '-ssi:list.txt', '-mime:foo=text/x-foo')
        add('deps-f', 'odd_deps', 'fs', '-deps:out.d', '-f:out.c')
        add_tree_option_cases(add, deflate, quick=True)
        add('missing-dir', 'example', 'nosuch')
        add('over', 'lim_sub_over', 'fs')
        add('default', 'lim_name_253', 'fs')
        return cases

    # The bundled example site under every option and some combinations.
    ex_sets = [
        ('default', []),
        ('c-11', ['-c', '-11']),
        ('e', ['-e']),
        ('m', ['-m']),
        ('string', ['-form:string']),
        ('bytes', ['-form:bytes']),
        ('ssi', ['-ssi:list.txt']),
        ('nossi', ['-nossi']),
        ('x', ['-x:png,css']),
        ('s', ['-s']),
        ('svr', ['-svr:MyServer/1.0']),
        ('mime', ['-mime:foo=text/x-foo']),
        ('mime-html', ['-mime:html=text/html; charset=utf-8,json=application/x-json']),
        ('deps', ['-deps:out.d']),
        ('f', ['-f:out.c']),
        ('q', ['-q']),
        ('unknown-opt', ['-zzz', '-v']),
        ('c-11-m-string', ['-c', '-11', '-m', '-form:string']),
        ('e-c-s', ['-e', '-c', '-s']),
        ('ssi-deps-f', ['-ssi:list.txt', '-deps:out.d', '-f:out.c']),
        ('all', ['-11', '-c', '-m', '-x:png', '-svr:Sérvér/1.0 (Ωmega)', '-mime:css=text/css; charset=utf-8',
                 '-deps:out.d', '-f:out.c', '-form:string']),
        ('ssi-missing-list', ['-ssi:nolist.txt']),
        ('ssi-empty-list', ['-ssi:empty_list.txt']),
        ('ssi-dir-list', ['-ssi:listdir', '-deps:out.d']),
        ('ssi-twice', ['-ssi:nolist.txt', '-ssi:list.txt', '-deps:out.d']),
        ('xc', ['-xc:png']),
    ]
    if deflate:
        ex_sets += [
            ('defl-c', ['-defl', '-c']),
            ('defl1-string-xc', ['-defl:1', '-form:string', '-xc:png', '-11']),
            ('defl-e', ['-defl', '-e']),
        ]
    for name, opts in ex_sets:
        add(name, 'example', 'fs', *opts)
    # How the content directory may be written.
    add('dir-slash', 'example', 'fs/', '-q')
    add('dir-backslash', 'example', 'fs\\', '-q')
    add('dir-dot', 'example', './fs', '-deps:out.d')
    add('dir-last-wins', 'example', 'nosuch', '-c', 'fs')
    add('dir-after-opts', 'example', '-11', 'fs')
    add('in-tree-rerun', 'example', '.', '-deps:out.d', cwd='fs', steps=2)
    add('f-rerun', 'example', 'fs', '-f:out.c', '-deps:out.d', steps=2)
    add('usage-h', 'example', '-h')
    add('usage-help', 'example', 'fs', '--help')
    add('usage-slash', 'example', '/?')
    add('usage-in-opt', 'example', 'fs', '-c', '-x-h')
    add('version', 'example', '--version')
    add('version-v', 'example', '-v')
    # Failing runs: the message and the status must match.
    add('missing-dir', 'example', 'nosuch')
    add('missing-dir-deps', 'example', 'nosuch', '-deps:out.d')
    add('dir-is-file', 'example', 'fs/index.html')
    add('empty-arg', 'example', '')
    add('form-bogus', 'example', 'fs', '-form:bogus')
    add('svr-control', 'example', 'fs', '-svr:a\x01b')
    add('mime-no-eq', 'example', 'fs', '-mime:foo')
    add('mime-dot', 'example', 'fs', '-mime:tar.gz=application/gzip')
    add('mime-ctl', 'example', 'fs', '-mime:foo=text/\x7fx')
    add('f-in-tree', 'example', 'fs', '-f:fs/index.html')
    add('deps-in-tree', 'example', 'fs', '-deps:fs/data.json')
    add('f-is-ssi-list', 'example', 'fs', '-ssi:list.txt', '-f:list.txt')
    add('deps-is-target', 'example', 'fs', '-f:out.c', '-deps:out.c')
    add('f-missing-dir', 'example', 'fs', '-f:nodir/out.c')
    add('deps-missing-dir', 'example', 'fs', '-deps:nodir/out.d')
    add('f-is-dir', 'example', 'fs', '-f:listdir')
    add('f-256', 'example', 'fs', '-f:' + p('o', 256))
    add('f-255', 'example', 'fs', '-f:' + p('o', 255))
    add('f-intermediate', 'example', 'fs', '-f:fsdata.tmp')
    # A target that is a content file by a second name: refused when the walk meets it.
    add('f-hard-link', 'example', 'fs', '-f:out.c',
        setup=lambda d: os.link(d / 'fs' / 'index.html', d / 'out.c'))
    add('deps-hard-link', 'example', 'fs', '-deps:out.d',
        setup=lambda d: os.link(d / 'fs' / 'css' / 'style.css', d / 'out.d'))
    # An earlier target and dependency file in place: replaced.
    add('f-earlier', 'example', 'fs', '-f:out.c', '-deps:out.d',
        setup=lambda d: ((d / 'out.c').write_bytes(b'#include "vorn/apps/fs.h"\r\nold\r\n'),
                         (d / 'out.d').write_bytes(b'out.c: old\n')))
    # Intermediate files left by a failed run: emptied and used.
    add('stale-intermediates', 'example', 'fs',
        setup=lambda d: ((d / 'fsdata.tmp').write_bytes(b'stale'), (d / 'fshdr.tmp').write_bytes(b'stale')))
    add('intermediate-is-dir', 'example', 'fs', setup=lambda d: (d / 'fshdr.tmp').mkdir())
    if deflate:
        add('defl-bad-level', 'example', 'fs', '-defl:13')
        add('defl-bad-text', 'example', 'fs', '-deflate')

    # The tree of odd names.
    odd_sets = [
        ('default', []),
        ('c-11', ['-c', '-11']),
        ('e', ['-e']),
        ('m', ['-m']),
        ('string', ['-form:string']),
        ('ssi', ['-ssi:list.txt']),
        ('nossi', ['-nossi']),
        ('x', ['-x:png,css']),
        ('x-utf8', ['-x:txt,html,\u65e5\u672c\u8a9e.txt,json']),
        ('s', ['-s']),
        ('svr', ['-svr:MyServer/1.0']),
        ('mime', ['-mime:foo=text/x-foo,HTML=text/html']),
        ('f', ['-f:out.c']),
        ('deps-refused', ['-deps:out.d']),  # ";" and others: refused, the same way
        ('c-m-string-ssi', ['-c', '-m', '-form:string', '-ssi:list.txt', '-11']),
        ('e-s-x', ['-e', '-s', '-x:bin']),
    ]
    if deflate:
        odd_sets += [('defl-c', ['-defl', '-c']), ('defl-string', ['-defl', '-form:string', '-xc:bin'])]
    for name, opts in odd_sets:
        add(name, 'odd', 'fs', *opts)
    # Names a dependency file can hold: blanks, "#", "$", non-ASCII.
    add('deps', 'odd_deps', 'fs', '-deps:out.d')
    add('deps-f-c', 'odd_deps', 'fs', '-deps:out.d', '-f:out.c', '-c')
    add('deps-ssi', 'odd_deps', 'fs', '-deps:my deps.d', '-ssi:list.txt', '-form:string')
    add('deps-x-s', 'odd_deps', 'fs', '-deps:out.d', '-x:txt', '-s')

    add('m', 'times', 'fs', '-m')
    add('m-11-e', 'times', 'fs', '-m', '-11', '-e')

    add('default', 'sizes', 'fs')
    add('c-string', 'sizes', 'fs', '-c', '-form:string')

    add('default', 'lim_ok', 'fs')
    add('ssi-deps', 'lim_ok', 'fs', '-ssi:list.txt', '-deps:out.d')
    add('string-c', 'lim_ok', 'fs', '-form:string', '-c')
    add('default', 'lim_name_253', 'fs')
    add('default', 'lim_path_253', 'fs')
    add('string', 'lim_name_utf8', 'fs', '-form:string')
    add('default', 'lim_sub_cut', 'fs')
    add('deps', 'lim_sub_cut', 'fs', '-deps:out.d')
    add('default', 'lim_sub_cut_file', 'fs')
    add('default', 'lim_sub_over', 'fs')
    add('deps', 'lim_sub_over', 'fs', '-deps:out.d')
    add('s', 'lim_sub_over', 'fs', '-s')
    add('dir-255', 'long_root', p('d', 255))
    # No -deps: here: paths past 260 bytes, which Ninja on Windows cannot
    # stat, are refused in a Windows dependency file by design.
    add('dir-255-slashes', 'long_root', p('d', 255) + '//')
    add('dir-255-two-parts', 'long_root', p('e', 200) + '/' + p('f', 54))
    add('dir-256', 'long_root', p('e', 200) + '/' + p('g', 55))
    add('dir-256-missing', 'long_root', p('z', 256))

    # Header rules, stored forms, ETags and gzip.
    add('headers', 'field', 'fs', '-headers:rules.txt', '-c', '-deps:out.d')
    add('precompressed', 'field', 'fs', '-precompressed:gz,br', '-deps:out.d', '-c')
    add('precompressed-br-first', 'field', 'fs', '-precompressed:br,gz', '-11', '-form:string')
    add('headers-bad', 'field', 'fs', '-headers:rules_bad.txt')
    add('headers-missing', 'field', 'fs', '-headers:norules.txt')
    add('headers-e', 'field', 'fs', '-e', '-headers:rules.txt')
    add('precompressed-bogus', 'field', 'fs', '-precompressed:gz,zip')
    add('gzip-defl', 'field', 'fs', '-gzip', '-defl')
    add('f-is-rules', 'field', 'fs', '-headers:rules.txt', '-f:rules.txt')
    if etag:
        add('etag-all', 'field', 'fs', '-etag', '-headers:rules.txt', '-precompressed:gz', '-m', '-c', '-11')
    if deflate:
        add('gzip-c', 'field', 'fs', '-gzip', '-c', '-precompressed:gz')
        add('gzip1-xc', 'example', 'fs', '-gzip:1', '-xc:png', '-form:string')
        add('gzip-bad-level', 'example', 'fs', '-gzip:13')
        if etag:
            add('gzip-etag', 'example', 'fs', '-gzip', '-etag', '-c')

    add_tree_option_cases(add, deflate, quick=False)
    add('default', 'empty', 'fs')
    add('deps', 'empty', 'fs', '-deps:out.d')
    add('default', 'empty_subs', 'fs', '-deps:out.d')
    add('default', 'devnames', 'fs', '-deps:out.d')
    return cases


# --------------------------------------------------------------------------
# Running

def set_times(root, overrides):
    """Every file and directory below root to FIXED_MTIME, or its override."""
    for dirpath, dirnames, filenames in os.walk(root):
        for n in filenames + dirnames:
            full = os.path.join(dirpath, n)
            rel = os.path.relpath(full, root)
            t = overrides.get(rel, FIXED_MTIME)
            os.utime(full, ns=(int(t * 1e9), int(t * 1e9)), follow_symlinks=False)


def listing(root):
    """Every path below root, relative, with a type mark, sorted."""
    out = []
    for dirpath, dirnames, filenames in os.walk(root):
        for n in dirnames:
            out.append(os.path.relpath(os.path.join(dirpath, n), root) + '/')
        for n in filenames:
            out.append(os.path.relpath(os.path.join(dirpath, n), root))
    return sorted(out)


def read_or_none(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None
    except IsADirectoryError:
        return b'<a directory>'
    except OSError as e:
        return f'<unreadable: {errno.errorcode.get(e.errno, e.errno)}>'.encode()


class Result:
    def __init__(self):
        self.steps = []  # (status, stdout, stderr, seconds)
        self.target = None
        self.deps = None
        self.report = None
        self.files = []


def run_one(cmd, cwd, env, out_dir, timeout=RUN_TIMEOUT):
    """Runs cmd; returns (status, stdout, stderr, seconds). The output goes
    through files, not pipes: wine's services, started by a run, inherit its
    descriptors and would hold a pipe open long after the run has ended."""
    out_path = out_dir / 'stdout'
    err_path = out_dir / 'stderr'
    start = time.monotonic()
    with open(out_path, 'wb') as out_f, open(err_path, 'wb') as err_f:
        proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out_f, stderr=err_f,
                                start_new_session=True)
        try:
            status = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
            status = 'timeout'
    seconds = time.monotonic() - start
    return status, out_path.read_bytes(), err_path.read_bytes(), seconds


def wine_did_not_start(step):
    """Status 1 with no output at all is wine failing to start the program,
    seen rarely on a loaded machine: wendrel itself ends only with 0 or 255,
    and a failing run always says why."""
    status, out, err, _ = step
    return status == 1 and not out and not err


class Runner:
    def __init__(self, args):
        self.linux = str(Path(args.linux).resolve())
        self.windows = str(Path(args.windows).resolve())
        self.work = Path(args.work).resolve()
        base = dict(os.environ)
        for k in ['LANGUAGE', 'LC_CTYPE', 'LC_MESSAGES', 'LC_TIME', 'LC_COLLATE', 'LC_NUMERIC', 'LC_MONETARY',
                  'DISPLAY', 'WAYLAND_DISPLAY']:
            base.pop(k, None)
        # No reliance on the machine's locale: wine converts file names and
        # arguments through it, so it must be UTF-8.
        base.update({'LC_ALL': 'C.UTF-8', 'LANG': 'C.UTF-8', 'TZ': TZ_VALUE})
        self.lin_env = dict(base)
        self.win_env = wine_env(self.work, base)
        self.wine_seconds = 0.0
        self.linux_seconds = 0.0
        self.wine_runs = 0

    def probe_wine(self):
        (self.work / 'out').mkdir(parents=True, exist_ok=True)
        # The first run of a new prefix sets it up; it is not timed as a case.
        probe = self.work / 'probe'
        probe.mkdir(parents=True, exist_ok=True)
        for _ in range(2):
            run_one(['wine', self.windows, '--version'], probe, self.win_env, self.work / 'out', timeout=300)

    def run_case(self, case, tree_dir, overrides, which):
        run_dir = self.work / 'run' / ('L' if which == 'linux' else 'W')
        if run_dir.exists():
            shutil.rmtree(run_dir)
        shutil.copytree(tree_dir, run_dir, copy_function=shutil.copy2, symlinks=True)
        set_times(run_dir, overrides)
        if case.setup is not None:
            case.setup(run_dir)
        cwd = run_dir / case.cwd
        if which == 'linux':
            cmd, env = [self.linux] + case.args, self.lin_env
        else:
            cmd, env = ['wine', self.windows] + case.args, self.win_env
        env = dict(env, **case.env)
        res = Result()
        for _ in range(case.steps):
            step = run_one(cmd, cwd, env, self.work / 'out')
            if which == 'windows' and wine_did_not_start(step):
                say(f'{case.name}: wine ended the run with status 1 before it printed anything; run again')
                step = run_one(cmd, cwd, env, self.work / 'out')
            res.steps.append(step)
            if which == 'linux':
                self.linux_seconds += step[3]
            else:
                self.wine_seconds += step[3]
                self.wine_runs += 1
        res.target = read_or_none(cwd / case.target())
        if case.deps() is not None:
            res.deps = read_or_none(cwd / case.deps())
        if case.report() is not None:
            res.report = read_or_none(cwd / case.report())
        res.files = listing(run_dir)
        return res, run_dir


def excerpt(a, b):
    """Where two byte strings first differ, with a little of each around it."""
    n = min(len(a), len(b))
    i = 0
    while i < n and a[i] == b[i]:
        i += 1
    line = a.count(b'\n', 0, i) + 1
    lo = max(0, i - 24)
    return (f'at byte {i} (line {line}; sizes {len(a)} vs {len(b)}): '
            f'linux {a[lo:i + 40]!r} | windows {b[lo:i + 40]!r}')


def compare(case, lin, win):
    diffs = []
    for k, (ls, ws) in enumerate(zip(lin.steps, win.steps)):
        tag = f' (run {k + 1})' if case.steps > 1 else ''
        if ls[0] != ws[0]:
            err = ws[2].decode('utf-8', 'replace').strip().splitlines()[-3:]
            diffs.append(('status' + tag, f'linux {ls[0]}, windows {ws[0]}' +
                          (f'; windows stderr: {" / ".join(err)}' if err else '')))
        if ls[1] != ws[1]:
            diffs.append(('stdout' + tag, excerpt(ls[1], ws[1])))
    for what, a, b in [(case.target(), lin.target, win.target), (case.deps(), lin.deps, win.deps),
                       (case.report(), lin.report, win.report)]:
        if what is None or a == b:
            continue
        if a is None or b is None:
            diffs.append((what, f'linux {"missing" if a is None else f"{len(a)} bytes"}, '
                                f'windows {"missing" if b is None else f"{len(b)} bytes"}'))
        else:
            diffs.append((what, excerpt(a, b)))
    if lin.files != win.files:
        only_l = sorted(set(lin.files) - set(win.files))
        only_w = sorted(set(win.files) - set(lin.files))
        diffs.append(('files left', f'only linux: {only_l[:6]!r}; only windows: {only_w[:6]!r}'))
    return diffs


def keep_diff(work, case, lin_dir, win_dir, lin, win):
    """Keeps what a differing case wrote, for whoever fixes it."""
    dest = work / 'diffs' / case.name.replace('/', '__')
    if dest.exists():
        shutil.rmtree(dest)
    for which, res, run_dir in [('linux', lin, lin_dir), ('windows', win, win_dir)]:
        d = dest / which
        d.mkdir(parents=True)
        for k, (status, out, err, _) in enumerate(res.steps):
            (d / f'stdout{k + 1}.txt').write_bytes(out)
            (d / f'stderr{k + 1}.txt').write_bytes(err)
            (d / f'status{k + 1}.txt').write_text(f'{status}\n')
        if res.target is not None:
            (d / 'target').write_bytes(res.target)
        if res.deps is not None:
            (d / 'deps').write_bytes(res.deps)
        if res.report is not None:
            (d / 'report').write_bytes(res.report)
        (d / 'files.txt').write_text('\n'.join(res.files) + '\n', encoding='utf-8', errors='surrogateescape')
    (dest / 'command.txt').write_text(repr(case.args) + f'\ncwd: {case.cwd}\n', encoding='utf-8')


def collapse(text):
    """Runs of ten or more of one character as "c{xN}", so that the long names stay readable."""
    out = []
    i = 0
    while i < len(text):
        j = i
        while j < len(text) and text[j] == text[i]:
            j += 1
        out.append(f'{text[i]}{{x{j - i}}}' if j - i >= 10 else text[i:j])
        i = j
    return ''.join(out)


def say(text):
    text = collapse(text)
    sys.stdout.write(text.encode('utf-8', 'backslashreplace').decode('utf-8') + '\n')
    sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--linux', required=True, help='the Linux wendrel binary')
    ap.add_argument('--windows', required=True, help='the Windows wendrel.exe, run through wine')
    ap.add_argument('--work', required=True, help='a scratch folder (short path: the tool refuses a start '
                                                  'directory of more than 255 characters)')
    ap.add_argument('--quick', action='store_true', help='a smaller set, for CI')
    ap.add_argument('--deflate', action='store_true', help='also -defl cases (both binaries built with deflate)')
    ap.add_argument('--etag', action='store_true', help='also -etag cases (both binaries built with xxHash)')
    ap.add_argument('--only', help='run only the cases whose name contains this text')
    ap.add_argument('--keep', action='store_true', help='keep the outputs of every case under DIR/diffs, '
                                                        'not only of the differing ones')
    ap.add_argument('-v', '--verbose', action='store_true', help='print every case as it runs')
    args = ap.parse_args()

    for b in [args.linux, args.windows]:
        if not Path(b).is_file():
            say(f'cross_check: no such binary: {b}')
            return 2
    for tool in ['wine', 'wineserver']:
        if shutil.which(tool) is None:
            say(f'cross_check: {tool} is not on PATH')
            return 2

    runner = Runner(args)
    work = runner.work
    work.mkdir(parents=True, exist_ok=True)
    if len(str(work)) > 120:
        say(f'cross_check: warning: --work is {len(str(work))} characters long; the long-path cases need '
            f'a start directory well under 255')
    for d in ['trees', 'run', 'diffs']:
        if (work / d).exists():
            shutil.rmtree(work / d)

    cases = make_cases(args.quick, args.deflate, args.etag)
    if args.only:
        cases = [c for c in cases if args.only in c.name]

    started = time.monotonic()
    trees = {}
    for c in cases:
        if c.tree not in trees:
            tdir = work / 'trees' / c.tree
            tdir.mkdir(parents=True)
            trees[c.tree] = (tdir, TREES[c.tree](tdir))

    ndiff = 0
    ncases = 0
    differing = []
    with WineServer(runner.win_env):
        try:
            runner.probe_wine()
            for c in cases:
                tdir, overrides = trees[c.tree]
                lin, lin_dir = runner.run_case(c, tdir, overrides, 'linux')
                win, win_dir = runner.run_case(c, tdir, overrides, 'windows')
                ncases += 1
                diffs = compare(c, lin, win)
                if args.verbose:
                    say(f'{c.name}: linux {lin.steps[-1][0]}, windows {win.steps[-1][0]}, '
                        f'{"differs" if diffs else "same"} ({win.steps[-1][3]:.2f} s wine)')
                if diffs or args.keep:
                    keep_diff(work, c, lin_dir, win_dir, lin, win)
                if diffs:
                    differing.append(c.name)
                for what, detail in diffs:
                    ndiff += 1
                    say(f'{c.name} {c.args!r}: {what} differs: {detail}')
        finally:
            for d in ['run', 'out', 'probe', 'trees']:
                if (work / d).exists():
                    shutil.rmtree(work / d, ignore_errors=True)
    elapsed = time.monotonic() - started
    say(f'time: {elapsed:.1f} s in all, {runner.wine_seconds:.1f} s in {runner.wine_runs} wine runs, '
        f'{runner.linux_seconds:.1f} s in Linux runs')
    if differing:
        say(f'outputs of the {len(differing)} differing cases: {work / "diffs"}')
    say(f'{ncases} cases, {ndiff} differences')
    return 1 if ndiff else 0


if __name__ == '__main__':
    sys.exit(main())
