#!/usr/bin/env python3
"""The dependency file of the Windows build of wendrel, read back by the
Windows Ninja, both run under wine.

    python3 ninja_readback.py --windows WIN_EXE --ninja NINJA_EXE --work DIR

Each tree under DIR/<tree> is built by a build.ninja whose one edge runs
wendrel with -deps: and -depslinks: on absolute paths of drive Z:, with
`deps = gcc`, as a Windows build names them. Checked: that `ninja -t deps`
lists every converted file and listed directory by exactly its path, and a
name holding ";" or "$" as a name of the link directory; that a second build
reruns wendrel only while such a name (one that never exists on Windows) is
there, and otherwise has no work; that touching a converted file, adding a
file to a listed directory and editing a file in a subdirectory each rerun
wendrel, with the new bytes in fsdata.c, and then leave no work again.

NINJA_EXE must carry Ninja's own manifest, which sets the UTF-8 code page as
Ninja's releases do; without it Ninja reads the non-ASCII name in the
ANSI code page and never finds the file.

One line per check: "pass: NAME" or "FAIL: NAME: why"; then the count.
Exit status 1 when a check failed. Only the Python standard library is used;
wine runs with WINEDEBUG=-all and WINEPREFIX from the environment, else
DIR/wineprefix.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from wine import WineServer, wine_env

# Re-run in UTF-8 mode where the locale would make file names undecodable.
if sys.getfilesystemencoding().lower().replace('-', '') != 'utf8' and not sys.flags.utf8_mode:
    os.execv(sys.executable, [sys.executable, '-X', 'utf8'] + sys.argv)

RUN_TIMEOUT = 120

# Path from the content directory -> bytes. A name with ";" or "$" is one
# that the dependency file names through the link directory.
PLAIN_TREE = {
    'index.html': b'<p>index</p>',
    'a b#c.html': b'<p>blank and hash</p>',
    'caf\u00e9.html': b'<p>non-ASCII</p>',
    'sub #dir/page one.html': b'<p>page one</p>',
    'sub #dir/\u65e5\u672c.css': b'p{color:red}',
}
LINKED_TREE = dict(PLAIN_TREE, **{
    'se;mi.html': b'<p>semicolon</p>',
    'pri$ce.html': b'<p>dollar</p>',
})


def win(path):
    """path as wine's drive Z: shows it, with forward slashes."""
    return 'Z:' + Path(path).resolve().as_posix()


def win_backslashes(path):
    return win(path).replace('/', '\\')


def ninja_path(path):
    """A path in a build line of build.ninja."""
    return path.replace('$', '$$').replace(' ', '$ ').replace(':', '$:')


def win_arg(arg):
    return '"%s"' % arg if ' ' in arg else arg


def fsdata_bytes(path):
    """The bytes of fsdata.c's arrays, one after another."""
    return bytes(int(h, 16) for h in re.findall(rb'0x([0-9a-f]{2}),', Path(path).read_bytes()))


# Ninja's reason for a rerun when an input has changed.
NEWER_INPUT = r'(?:restat of )?output .* older than most recent input (.*) \(-?\d+ vs -?\d+\)'


def explained(err, what):
    """The paths that Ninja's explain lines name in lines matching what (a
    regex with one group)."""
    return [m.group(1) for line in err.splitlines()
            if line.startswith('ninja explain: ') and (m := re.fullmatch(what, line[15:].rstrip('\r')))]


class Failed(Exception):
    pass


class Tree:
    """A content tree and the build.ninja that converts it."""

    def __init__(self, driver, name, files):
        self.driver = driver
        self.top = driver.work / name
        shutil.rmtree(self.top, ignore_errors=True)
        self.fs = self.top / 'fs'
        self.build = self.top / 'build'
        self.links = self.top / 'links'
        self.out = self.build / 'fsdata.c'
        self.files = dict(files)
        for rel, data in self.files.items():
            (self.fs / rel).parent.mkdir(parents=True, exist_ok=True)
            (self.fs / rel).write_bytes(data)
        self.build.mkdir()
        command = ' '.join(win_arg(a) for a in [
            win(driver.exe), win_backslashes(self.fs), '-q', '-f:' + win(self.out),
            '-deps:' + win(self.out) + '.d', '-depslinks:' + win(self.links)])
        (self.build / 'build.ninja').write_text(
            'rule wendrel\n'
            '  command = %s\n'
            '  depfile = %s.d\n'
            '  deps = gcc\n'
            'build %s: wendrel\n' % (command.replace('$', '$$'), ninja_path(win(self.out)), ninja_path(win(self.out))),
            encoding='utf-8')

    def expected_inputs(self):
        """(the exact paths Ninja must list, the link names in place of the others)."""
        dirs = {str(d) for rel in self.files for d in Path(rel).parents}
        paths = [win(self.fs / rel) for rel in sorted(dirs | set(self.files))]
        plain = [p for p in paths if ';' not in p and '$' not in p]
        return plain, ['%s/%d' % (win(self.links), n) for n in range(1, len(paths) - len(plain) + 1)]

    def ninja(self, *args):
        r = subprocess.run(['wine', str(self.driver.ninja)] + list(args), cwd=self.build, env=self.driver.env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_TIMEOUT)
        return r.returncode, r.stdout.decode('utf-8', 'replace'), r.stderr.decode('utf-8', 'replace')

    def build_once(self):
        """Builds; whether wendrel ran, and Ninja's explain lines."""
        rc, out, err = self.ninja('-d', 'explain')
        if rc != 0:
            raise Failed('ninja failed (%d): %s%s' % (rc, out, err))
        ran = '[1/1] ' in out
        if not ran and 'ninja: no work to do.' not in out:
            raise Failed('neither ran nor had no work: %s' % out)
        return ran, err

    def deps(self):
        """The inputs `ninja -t deps` lists for fsdata.c."""
        rc, out, err = self.ninja('-t', 'deps')
        lines = out.replace('\r\n', '\n').split('\n')
        head = '%s: #deps ' % win(self.out)
        if rc != 0 or not lines[0].startswith(head) or not lines[0].endswith('(VALID)'):
            raise Failed('ninja -t deps: %s%s' % (out, err))
        return [line[4:] for line in lines[1:] if line.startswith('    ')]

    def check_deps(self):
        listed = self.deps()
        plain, link_names = self.expected_inputs()
        expected = plain + link_names
        if sorted(listed) != sorted(expected):
            raise Failed('missing %s; unexpected %s; listed %d for %d' % (
                sorted(set(expected) - set(listed)), sorted(set(listed) - set(expected)), len(listed), len(expected)))
        there = [name for name in link_names if os.path.lexists(self.links / name.rsplit('/', 1)[1])]
        if there:
            raise Failed('link names that exist: %s' % there)

    def change(self, rel, data=None, *, touch=False):
        """Writes (or touches) fs/rel; the time it leaves is after the target's."""
        path = self.fs / rel
        changed = [path]
        if touch:
            os.utime(path)
        else:
            if not path.exists():
                changed.append(path.parent)
            path.write_bytes(data)
            self.files[rel] = data
        # A change within the clock tick that stamped the target would look
        # older than it to any build tool; that is not what is checked here.
        floor = self.out.stat().st_mtime_ns + 1000000
        for p in changed:
            if p.stat().st_mtime_ns < floor:
                os.utime(p, ns=(floor, floor))
        return win(changed[-1])


class Driver:
    def __init__(self, exe, ninja, work):
        self.exe = Path(exe).resolve()
        self.ninja = Path(ninja).resolve()
        self.work = Path(work).resolve()
        self.env = wine_env(self.work)
        self.passed = self.failed = 0

    def check(self, name, fn):
        try:
            fn()
        except (Failed, OSError, subprocess.SubprocessError) as e:
            self.failed += 1
            print('FAIL: %s: %s' % (name, ' | '.join(str(e).strip().splitlines())), flush=True)
        else:
            self.passed += 1
            print('pass: %s' % name, flush=True)

    @staticmethod
    def first_build(tree):
        """The first build runs wendrel, and Ninja holds every name it read."""
        def first():
            if not tree.build_once()[0]:
                raise Failed('wendrel did not run')
            tree.check_deps()
        return first

    def linked_tree(self):
        tree = Tree(self, 'linked', LINKED_TREE)
        first = self.first_build(tree)

        def second():
            ran, err = tree.build_once()
            link_names = set(tree.expected_inputs()[1])
            dirty = set(explained(err, r'(.*) is dirty'))
            if not ran or dirty != link_names:
                raise Failed('ran: %s; dirty: %s; expected the link names %s' % (ran, sorted(dirty),
                                                                                 sorted(link_names)))

        self.check('linked tree: ninja -t deps lists every path exactly, ";" and "$" as link names', first)
        self.check('linked tree: a second build reruns wendrel for the link names alone', second)

    def plain_tree(self):
        tree = Tree(self, 'plain', PLAIN_TREE)
        first = self.first_build(tree)

        def second():
            ran, err = tree.build_once()
            if ran:
                raise Failed('reran: %s' % err.strip())

        self.check('plain tree: ninja -t deps lists every path exactly', first)
        self.check('plain tree: a second build has no work', second)

        # (what, the file, its new bytes or None to touch it)
        changes = [
            ('touching a converted file', 'index.html', None),
            ('adding a file to a listed directory', 'added.html', b'<p>added</p>'),
            ('editing a file in a subdirectory', 'sub #dir/page one.html', b'<p>page one, edited</p>'),
        ]
        for what, rel, data in changes:
            def rerun(rel=rel, data=data):
                old = tree.files[rel] if data is not None and rel in tree.files else None
                before = tree.out.stat().st_mtime_ns
                changed = tree.change(rel, data, touch=data is None)
                ran, err = tree.build_once()
                newest = explained(err, NEWER_INPUT)
                if not ran or newest != [changed]:
                    raise Failed('ran: %s; newest input named: %s; expected %s' % (ran, newest, changed))
                got = fsdata_bytes(tree.out)
                if tree.out.stat().st_mtime_ns == before or tree.files[rel] not in got or (old and old in got):
                    raise Failed('fsdata.c does not hold the bytes of %s as they are now' % rel)
                tree.check_deps()
                if tree.build_once()[0]:
                    raise Failed('the build after it reran wendrel too')
            self.check('plain tree: %s reruns wendrel, then no work' % what, rerun)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--windows', required=True, help='the Windows build, wendrel.exe')
    parser.add_argument('--ninja', required=True, help='the Windows Ninja, ninja.exe')
    parser.add_argument('--work', required=True, help='a folder for the trees and the wine prefix')
    opts = parser.parse_args()
    driver = Driver(opts.windows, opts.ninja, opts.work)
    driver.work.mkdir(parents=True, exist_ok=True)
    with WineServer(driver.env):
        driver.linked_tree()
        driver.plain_tree()
    print('ninja readback: %d passed, %d failed' % (driver.passed, driver.failed))
    return 1 if driver.failed else 0


if __name__ == '__main__':
    sys.exit(main())
