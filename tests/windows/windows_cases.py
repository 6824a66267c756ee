#!/usr/bin/env python3
"""Fault cases of the Windows build of wendrel, run under wine and held to
what the Linux build does in the same situation (tests/faults, the walk
tests): a directory swapped while the walk is on its way to it, a target
that another process holds open without sharing, two runs in one
directory at once, Ctrl-C while the target is written, what every run
leaves in its start directory, and outputs refused before anything is
made (a second name, a data stream).

    python3 windows_cases.py --windows WIN_EXE --work DIR

One line per case: "pass: NAME", "FAIL: NAME: why", or "not shown under
wine: NAME: why" where wine cannot make the situation; then the time taken
and "windows: N passed, N failed, N skipped" (skipped: not shown).
Exit status 1 when a case failed.

wine runs with WINEDEBUG=-all and WINEPREFIX from the environment, else
DIR/wineprefix, under one persistent wineserver that is stopped at the
end. The Windows helpers in helpers/ are compiled into DIR.

How a run is caught at the right moment: under wine a line that the tool
prints with printf reaches the pipe at once (one printed by puts only with
the next printf), so a "processing" line names the file the walk converts
now; the run is then stopped (SIGSTOP to its wine process) while the tree
is changed, and let go.
"""

import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

from wine import WineServer, wine_env

HERE = Path(__file__).resolve().parent
EXPECTED = HERE.parent / 'expected'
MINGW_CC = 'x86_64-w64-mingw32-gcc-posix'
RUN_TIMEOUT = 60
# A run given Ctrl-C ends at once: longer is a hang.
CTRL_C_TIMEOUT = 15
# Large enough that its conversion outlasts the stop that follows its
# "processing" line many times over.
BIG = 16 << 20

BANNER = (EXPECTED / 'banner.txt').read_bytes()
USAGE = (EXPECTED / 'usage.txt').read_bytes()
HEAD_10 = (b'HTTP 1.0 header will be statically included.\r\n'
           b'  Processing all files in directory fs and subdirectories...\r\n\r\n')
CREATING = b'\r\nCreating target file...\r\n\r\n'
WAITING = b'Waiting for another wendrel run in this directory to finish...\n'
PREAMBLE = b'#include "vorn/apps/fs.h"\r\n'
# An earlier target, the only kind that may have a second name.
EARLIER = PREAMBLE + b'old'
# A process ended by Ctrl-C: STATUS_CONTROL_C_EXIT, of which wine keeps the
# low byte as the Unix exit status.
CTRL_C_STATUS = 0xC000013A & 0xFF


def processing(path):
    return b'processing %s...\r\n' % path.encode()


def processing_sub(path):
    return b'processing subdirectory %s/...\r\n' % path.encode()


def finished(files):
    return CREATING + b'\r\nProcessed %d files - done.\r\n\r\n' % files


def changed(path):
    return b'Directory changed during the run: "%s"\n' % path.encode()


def windows_path(path):
    """path (absolute, a link not followed) as wine's drive Z: shows it."""
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def write(path, data):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode())


class NotShown(Exception):
    """wine cannot make the situation a case needs."""


class Failed(Exception):
    """A case cannot go on; its message is the failure."""


def intermediates_left(d):
    return [n for n in ('fsdata.tmp', 'fshdr.tmp') if os.path.lexists(os.path.join(d, n))]


def whole_intermediates(d, files):
    """Why the intermediate files of a finished walk over `files` files are
    not whole, as a failed target leaves them on Linux; None when they are."""
    data, struct = Path(d, 'fsdata.tmp'), Path(d, 'fshdr.tmp')
    if not data.is_file() or not struct.is_file():
        return 'intermediate files missing: %s left' % (intermediates_left(d) or 'none')
    data_text, struct_text = data.read_bytes(), struct.read_bytes()
    if not data_text.startswith(PREAMBLE):
        return 'fsdata.tmp lost its preamble'
    if b'#define FS_NUMFILES' in data_text:
        return 'fsdata.tmp still holds the records (%d bytes)' % len(data_text)
    if not data_text.endswith(b'\r\n\r\n'):
        return 'fsdata.tmp lost its trailer'
    if not struct_text.endswith(b'#define FS_NUMFILES %d\r\n\r\n' % files):
        return 'fshdr.tmp lost its records (%d bytes)' % len(struct_text)
    return None


def has_secret(target):
    """Whether the target (in the byte form) holds the bytes of "secret"."""
    return b','.join(b'0x%02x' % c for c in b'secret') in Path(target).read_bytes()


class Live:
    """A run of the tool whose standard output is read as it comes."""

    def __init__(self, command, cwd, env):
        self.proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.out = b''
        self.eof = False

    def _read(self, deadline):
        left = deadline - time.monotonic()
        if self.eof or left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
            return False
        chunk = os.read(self.proc.stdout.fileno(), 1 << 16)
        self.out += chunk
        self.eof = not chunk
        return bool(chunk)

    def wait_for(self, text, timeout=RUN_TIMEOUT):
        deadline = time.monotonic() + timeout
        while text not in self.out:
            if not self._read(deadline):
                return False
        return True

    def stop(self):
        """SIGSTOP, and returns once every thread of the run stands still."""
        os.kill(self.proc.pid, signal.SIGSTOP)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                states = [Path('/proc/%d/task/%s/stat' % (self.proc.pid, t)).read_text().rsplit(')', 1)[1].split()[0]
                          for t in os.listdir('/proc/%d/task' % self.proc.pid)]
            except OSError:
                return
            if all(s in 'tTZX' for s in states):
                return
            time.sleep(0.001)

    def drain(self):
        """Reads what a stopped run has printed so far."""
        while self._read(time.monotonic() + 0.05):
            pass

    def go_on(self):
        os.kill(self.proc.pid, signal.SIGCONT)

    def finish(self, timeout=RUN_TIMEOUT):
        """The exit status, or None when the run had to be killed."""
        deadline = time.monotonic() + timeout
        while not self.eof and self._read(deadline):
            pass
        try:
            return self.proc.wait(max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.go_on()
            self.proc.kill()
            self.proc.wait()
            return None


class Driver:
    def __init__(self, exe, work):
        self.exe = str(Path(exe).resolve())
        self.work = Path(work).resolve()
        self.env = wine_env(self.work)
        self.counts = {'pass': 0, 'FAIL': 0, 'not shown under wine': 0}
        self.probes = {}
        self.case_dirs = []

    # --- wine and the helpers ---------------------------------------------

    def build_helpers(self):
        out = self.work / 'helpers'
        out.mkdir(parents=True, exist_ok=True)
        self.winfs_exe = out / 'winfs.exe'
        subprocess.run([MINGW_CC, '-static', '-municode', '-O1', '-o', str(self.winfs_exe),
                        str(HERE / 'helpers' / 'winfs.c')], check=True)

    def tool(self, args):
        return ['wine', self.exe] + list(args)

    def run(self, cwd, args=()):
        live = Live(self.tool(args), cwd, self.env)
        return live.finish(), live.out

    def start(self, cwd, args=()):
        return Live(self.tool(args), cwd, self.env)

    def winfs(self, *args):
        r = subprocess.run(['wine', str(self.winfs_exe)] + list(args), env=self.env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_TIMEOUT)
        return r.returncode, r.stdout.decode(errors='replace').strip()

    def must_winfs(self, *args):
        rc, out = self.winfs(*args)
        if rc != 0:
            raise Failed('winfs %s: %s' % (' '.join(args), out))

    def hold(self, path):
        """A helper holding path open without sharing; close its stdin to let go."""
        holder = subprocess.Popen(['wine', str(self.winfs_exe), 'hold', windows_path(path)], env=self.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = holder.stdout.readline()
        if not line.startswith(b'held'):
            holder.stdin.close()
            holder.wait()
            raise Failed('could not hold %s open: %s' % (path, line.decode(errors='replace').strip()))
        return holder

    def wine_link(self, kind):
        """None when wine makes a Windows link of this kind that it then
        shows as one, else why not; asked once."""
        if kind not in self.probes:
            d = self.work / 'probe' / kind
            shutil.rmtree(d, ignore_errors=True)
            (d / 'target').mkdir(parents=True)
            rc, out = self.winfs(kind, windows_path(d / 'link'), windows_path(d / 'target'))
            self.probes[kind] = None if rc == 0 else out
        return self.probes[kind]

    def unix_link_hidden(self):
        """Whether wine shows a Unix symbolic link to a directory as that
        directory itself, to a handle opened on the link as itself."""
        d = self.work / 'probe' / 'unix'
        shutil.rmtree(d, ignore_errors=True)
        (d / 'target').mkdir(parents=True)
        os.symlink('target', d / 'link')
        return self.winfs('kind', windows_path(d / 'link'))[1] == 'directory'

    # --- cases ------------------------------------------------------------

    def case_dir(self, name):
        d = self.work / 'cases' / ''.join(c if c.isalnum() or c in '-.' else '_' for c in name)
        shutil.rmtree(d, ignore_errors=True)
        d.mkdir(parents=True)
        self.case_dirs.append(d)
        return d

    def report(self, name, fn, *args):
        self.case_dirs = []
        try:
            problems = fn(*args)
            verdict, why = ('FAIL', '; '.join(problems)) if problems else ('pass', None)
        except NotShown as e:
            verdict, why = 'not shown under wine', str(e)
        except Failed as e:
            verdict, why = 'FAIL', str(e)
        except Exception as e:  # a fault of the driver or of the machine is one case's failure
            verdict, why = 'FAIL', '%s: %s' % (type(e).__name__, e)
        self.say(verdict, name, why)
        # Their big files take hundreds of MB; a failed case's stay for inspection.
        if verdict != 'FAIL':
            for d in self.case_dirs:
                shutil.rmtree(d, ignore_errors=True)

    def say(self, verdict, name, why):
        self.counts[verdict] += 1
        print('%s: %s%s' % (verdict, name, ': ' + why if why else ''), flush=True)

    # 1. A directory swapped while the walk is on its way to it, or in it ---
    #
    # The walk is stopped while it converts fs/a/s/big.html; b is still to
    # come, s is where it is, a where it returns to.

    SWAP_CASES = [
        # (name, change, what the Linux build ends with: a message, or None
        #  for a run that finishes as over the unchanged tree)
        ('b swapped for another directory', 'dir', changed('/b')),
        ('b swapped for a file', 'file', changed('/b')),
        ('b swapped for a unix symbolic link to a directory outside', 'unix_link', changed('/b')),
        ('b moved outside, a unix symbolic link to it in its place', 'unix_link_same', changed('/b')),
        ('b swapped for a junction to a directory outside', 'junction', changed('/b')),
        ('b swapped for a directory symbolic link to outside', 'symlink', changed('/b')),
        ('b removed', 'removed', b'Invalid path: "b".\r\n'),
        # The walk goes on in the directory it entered, wherever that is
        # now, and returns through the directory it came from.
        ('a/s, the directory walked, moved outside', 's_moved', None),
        ('a/s, the directory walked, moved outside and another put in its place', 's_replaced', None),
        ('a, the directory returned to, swapped for another that a/s is moved into', 'a_replaced', None),
    ]

    @staticmethod
    def swap_tree(d):
        write(d / 'fs/a/s/big.html', b'x' * BIG)
        write(d / 'fs/a/s/t.html', 'own t')
        write(d / 'fs/a/x.html', 'own x')
        write(d / 'fs/b/y.html', 'own y')
        write(d / 'fs/z.html', 'own z')
        # What the walk must never reach.
        for name in ('secret.html', 't.html', 'x.html', 'y.html', 'z.html'):
            write(d / 'outside' / name, 'secret')

    def swap(self, d, change):
        fs = d / 'fs'

        def move(a, b):
            self.must_winfs('move', windows_path(a), windows_path(b))
        if change in ('dir', 'file', 'unix_link', 'junction', 'symlink'):
            move(fs / 'b', d / 'b_old')
        if change == 'dir':
            move(d / 'outside', fs / 'b')
        elif change == 'file':
            write(fs / 'b', 'a file')
        elif change == 'unix_link':
            os.symlink(d / 'outside', fs / 'b')
        elif change == 'unix_link_same':
            move(fs / 'b', d / 'b_moved')
            os.symlink(d / 'b_moved', fs / 'b')
        elif change in ('junction', 'symlink'):
            self.must_winfs(change, windows_path(fs / 'b'), windows_path(d / 'outside'))
        elif change == 'removed':
            shutil.rmtree(fs / 'b')
        elif change in ('s_moved', 's_replaced'):
            move(fs / 'a/s', d / 's_moved')
            if change == 's_replaced':
                move(d / 'outside', fs / 'a/s')
        elif change == 'a_replaced':
            # s stays where the walk entered it, by path too.
            move(fs / 'a', d / 'a_moved')
            move(d / 'outside', fs / 'a')
            move(d / 'a_moved/s', fs / 'a/s')

    def case_swap(self, name, change, message):
        if change in ('junction', 'symlink') and self.wine_link(change):
            raise NotShown('wine cannot make one: %s' % self.wine_link(change))
        if change == 'unix_link_same' and self.unix_link_hidden():
            raise NotShown('wine shows a unix symbolic link to a directory as that directory itself '
                           '(no reparse point through a handle, the same file id), so a directory moved '
                           'away and linked back looks unchanged')
        d = self.case_dir(name)
        self.swap_tree(d)
        reference = d / 'reference'
        shutil.copytree(d / 'fs', reference / 'fs')
        rc, _ = self.run(reference)
        if rc != 0:
            raise Failed('the run over the unchanged tree failed (status %s)' % rc)
        live = self.start(d)
        if not live.wait_for(processing('/a/s/big.html')):
            live.finish()
            raise Failed('the walk never reached /a/s/big.html')
        live.stop()
        live.drain()
        late = not live.out.endswith(processing('/a/s/big.html'))
        try:
            self.swap(d, change)
        finally:
            live.go_on()
        rc = live.finish()
        if (change == 's_moved' and rc == 255 and not os.path.lexists(d / 'fsdata.c') and
                live.out.endswith(processing('/a/s/t.html') + b'Failed to open file "t.html"\n')):
            raise NotShown('wine opens a name from a directory handle by the Unix path the directory '
                           'had when it was opened, so the moved directory\'s names are not found; '
                           'the run fails loudly and reads nothing outside the tree')
        problems = []
        if late:
            problems.append('the run was stopped too late to change the tree in time')
        if rc is None:
            return problems + ['the run hung and was killed']
        walked_a = (processing_sub('/a') + processing_sub('/a/s') + processing('/a/s/big.html') +
                    processing('/a/s/t.html') + processing('/a/x.html'))
        if message is not None:
            expected = BANNER + HEAD_10 + walked_a + message
            if rc != 255:
                problems.append('exit status %d, expected 255' % rc)
            if os.path.lexists(d / 'fsdata.c'):
                problems.append('a target was written')
        else:
            expected = (BANNER + HEAD_10 + walked_a + processing_sub('/b') + processing('/b/y.html') +
                        processing('/z.html') + finished(5))
            if rc != 0:
                problems.append('exit status %d, expected 0' % rc)
            elif (d / 'fsdata.c').read_bytes() != (reference / 'fsdata.c').read_bytes():
                problems.append('the target differs from the run over the unchanged tree%s' %
                                (', and holds a file from outside it' if has_secret(d / 'fsdata.c') else ''))
        if live.out != expected:
            problems.append('standard output differs: expected %r, got %r' %
                            (expected[len(BANNER):], live.out[len(BANNER):]))
        return problems

    # 2. A target that another process holds open without sharing ----------

    def case_locked_target(self):
        d = self.case_dir('locked target')
        write(d / 'fs/index.html', '<p>x</p>')
        write(d / 'fsdata.c', 'old')
        holder = self.hold(d / 'fsdata.c')
        try:
            rc, out = self.run(d)
        finally:
            holder.stdin.close()
            holder.wait()
        problems = []
        if rc != 255:
            problems.append('exit status %s, expected 255' % rc)
        # As on Linux for a target that cannot be opened for writing.
        expected = BANNER + HEAD_10 + processing('/index.html') + CREATING + b'Failed to open file "fsdata.c"\n'
        if out != expected:
            problems.append('standard output differs: expected %r, got %r' %
                            (expected[len(BANNER):], out[len(BANNER):]))
        if (d / 'fsdata.c').read_bytes() != b'old':
            problems.append('the target changed')
        # A failed run keeps the intermediate files, whole, for inspection.
        why = whole_intermediates(d, 1)
        if why:
            problems.append(why)
        # Nothing of the failed run stands in the way of the next.
        rc, out = self.run(d)
        if rc != 0 or out != BANNER + HEAD_10 + processing('/index.html') + finished(1):
            problems.append('the run after the holder let go ended with status %s: %r' % (rc, out[len(BANNER):]))
        elif intermediates_left(d):
            problems.append('the run after the holder let go left %s' % ', '.join(intermediates_left(d)))
        return problems

    # 3. Two runs in one directory at once ----------------------------------

    CONCURRENT_CASES = [
        # (name, {content dir: its files}, arguments of the first and second run,
        #  target of each, whether the target has a second name and so is
        #  written in place: the first run then deletes the fsdata.tmp that
        #  the second holds open)
        ('same tree, same target', {'fs': {'big.html': b'x' * BIG, 'index.html': b'<p>x</p>'}},
         ([], []), ('fsdata.c', 'fsdata.c'), False),
        ('same tree, same target with a second name', {'fs': {'big.html': b'x' * BIG, 'index.html': b'<p>x</p>'}},
         ([], []), ('fsdata.c', 'fsdata.c'), True),
        ('two trees, two targets', {'one': {'big.html': b'x' * BIG}, 'two': {'b.html': b'second'}},
         (['one', '-f:one.c'], ['two', '-f:two.c']), ('one.c', 'two.c'), False),
    ]

    def case_concurrent(self, name, trees, args, targets, second_name):
        d = self.case_dir(name)
        for top, files in trees.items():
            for f, data in files.items():
                write(d / top / f, data)
        if second_name:
            write(d / targets[0], EARLIER)
            os.link(d / targets[0], d / 'fsdata.other')
        references = []
        for run_args, target in zip(args, targets):
            ref = 'single_%s' % target
            rc, _ = self.run(d, [a for a in run_args if not a.startswith('-f:')] + ['-f:' + ref])
            if rc != 0:
                raise Failed('a single run failed (status %s)' % rc)
            references.append((d / ref).read_bytes())
        problems = []
        first = self.start(d, args[0])
        if not first.wait_for(processing('/big.html')):
            first.finish()
            raise Failed('the first run never reached /big.html')
        # Stopped, it holds the directory's lock for as long as needed.
        first.stop()
        second = self.start(d, args[1])
        waited = second.wait_for(WAITING, 30)
        first.go_on()
        if not waited:
            problems.append('the second run did not say that it waits')
        rcs = first.finish(), second.finish()
        for which, rc, live in zip(('first', 'second'), rcs, (first, second)):
            if rc != 0:
                problems.append('the %s run ended with status %s: %r' % (which, rc, live.out[len(BANNER):]))
        if b'Waiting' in first.out:
            problems.append('the first run waited')
        if second.out.count(b'Waiting') != 1:
            problems.append('the wait is said %d times' % second.out.count(b'Waiting'))
        if targets[0] == targets[1]:
            if (d / targets[1]).read_bytes() != references[1]:
                problems.append('the target differs from a single run\'s')
            if second_name and (d / 'fsdata.other').read_bytes() != references[1]:
                problems.append('the second name of the target was not written')
        else:
            for target, ref in zip(targets, references):
                if (d / target).read_bytes() != ref:
                    problems.append('%s differs from a single run\'s' % target)
        if intermediates_left(d):
            problems.append('left behind: %s' % ', '.join(intermediates_left(d)))
        return problems

    # 4. Ctrl-C ----------------------------------------------------------------
    #
    # wine turns SIGINT to its process into CTRL_C_EVENT for the console
    # handlers, on a thread of their own, as Windows does for Ctrl-C.

    def default_ctrl_c_status(self):
        """The exit status that wine's own handling of Ctrl-C gives a
        process that has no handler of its own; asked once."""
        if 'ctrl_c' not in self.probes:
            idle = subprocess.Popen(['wine', str(self.winfs_exe), 'idle'], env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
            idle.stdout.readline()
            idle.send_signal(signal.SIGINT)
            try:
                self.probes['ctrl_c'] = idle.wait(30)
            except subprocess.TimeoutExpired:
                idle.kill()
                self.probes['ctrl_c'] = idle.wait()
        return self.probes['ctrl_c']

    def ctrl_c_tree(self, d):
        """A tree that takes long to convert and whose target takes long to
        copy, the old target, and the target of a single run."""
        write(d / 'fs/big.html', b'x' * BIG)
        write(d / 'fs/index.html', '<p>x</p>')
        rc, _ = self.run(d, ['-f:single.c'])
        if rc != 0:
            raise Failed('a single run failed (status %s)' % rc)
        write(d / 'fsdata.c', 'old')
        return (d / 'single.c').read_bytes()

    def case_ctrl_c_walk(self):
        """Ctrl-C while the walk converts a file: the old target is kept and
        the run ends as Ctrl-C ends it, as SIGINT ends the Linux build."""
        d = self.case_dir('Ctrl-C during the walk')
        self.ctrl_c_tree(d)
        live = self.start(d)
        if not live.wait_for(processing('/big.html')):
            live.finish()
            raise Failed('the walk never reached /big.html')
        os.kill(live.proc.pid, signal.SIGINT)
        rc = live.finish(CTRL_C_TIMEOUT)
        if rc is None:
            return ['the run hung after Ctrl-C and was killed']
        problems = []
        if b'Creating target file' in live.out:
            problems.append('Ctrl-C came after the walk')
        if (d / 'fsdata.c').read_bytes() != b'old':
            problems.append('the old target was not kept')
        if rc != CTRL_C_STATUS:
            if not problems and rc == 0 and self.default_ctrl_c_status() == 0:
                raise NotShown('the old target is kept, but wine ends a process on Ctrl-C with status 0 '
                               'where no handler of its own ends it (Windows: STATUS_CONTROL_C_EXIT)')
            problems.append('exit status %s, expected %d (STATUS_CONTROL_C_EXIT)' % (rc, CTRL_C_STATUS))
        return problems

    def case_ctrl_c_in_place(self):
        """A target with a second name is written in place: Ctrl-C while it
        is written removes it, as SIGTERM does on Linux (tests/faults:
        signal_during_write)."""
        d = self.case_dir('Ctrl-C while a target with a second name is written in place')
        single = self.ctrl_c_tree(d)
        write(d / 'fsdata.c', EARLIER)
        os.link(d / 'fsdata.c', d / 'fsdata.other')
        live = self.start(d)
        if not live.wait_for(processing('/index.html')):
            live.finish()
            raise Failed('the walk never reached /index.html')
        # A lease cannot hold the open here, as it does on Linux: wine's
        # server opens files without blocking, and the open fails. The
        # target is emptied once it is open, and the copy into it takes long.
        deadline = time.monotonic() + RUN_TIMEOUT
        while os.path.getsize(d / 'fsdata.other') == len(EARLIER) and live.proc.poll() is None and time.monotonic() < deadline:
            pass
        os.kill(live.proc.pid, signal.SIGINT)
        rc = live.finish(CTRL_C_TIMEOUT)
        problems = []
        if rc is None:
            problems.append('the run hung after Ctrl-C and was killed')
        elif b'Processed' in live.out or os.path.getsize(d / 'fsdata.other') == len(single):
            problems.append('Ctrl-C came after the target was written')
        elif rc != CTRL_C_STATUS:
            problems.append('exit status %s, expected %d (STATUS_CONTROL_C_EXIT)' % (rc, CTRL_C_STATUS))
        if os.path.lexists(d / 'fsdata.c'):
            problems.append('the partly written target is left (%d of %d bytes)' %
                            (os.path.getsize(d / 'fsdata.c'), len(single)))
        return problems

    # 5. What runs leave in their start directory -------------------------------
    #
    # None of the intermediate files after a run that succeeds, nor after one
    # that fails before it makes them; a run that fails later keeps them for
    # inspection, as the Linux build does (README, wendrel.1).

    def case_leftovers(self, name, setup, args, status, expected_out, left):
        d = self.case_dir(name)
        write(d / 'fs/index.html', '<p>x</p>')
        after = setup(d)
        try:
            rc, out = self.run(d, args)
        finally:
            problems = after()
        if rc != status:
            problems.append('exit status %s, expected %d' % (rc, status))
        if out != expected_out:
            problems.append('standard output differs: expected %r, got %r' %
                            (expected_out[len(BANNER):], out[len(BANNER):]))
        found = intermediates_left(d)
        if left and found != ['fsdata.tmp', 'fshdr.tmp']:
            problems.append('the Linux build leaves both intermediate files here; found %s' % (found or 'none'))
        if not left and found:
            problems.append('left behind: %s' % ', '.join(found))
        return problems

    def leftover_cases(self):
        def nothing(d):
            return lambda: []

        def plain_target(d):
            # Replaced by a rename, the old file itself is never written.
            write(d / 'fsdata.c', 'old')
            old = open(d / 'fsdata.c', 'rb')

            def after():
                with old:
                    kept = old.read() == b'old'
                return [] if kept else ['the old target was written in place, not replaced by a rename']
            return after

        def second_name(d):
            write(d / 'fsdata.c', EARLIER)
            os.link(d / 'fsdata.c', d / 'fsdata.other')

            def after():
                same = (d / 'fsdata.other').read_bytes() == (d / 'fsdata.c').read_bytes()
                return [] if same else ['the second name of the target was not written']
            return after

        def content_held(d):
            holder = self.hold(d / 'fs/index.html')

            def after():
                holder.stdin.close()
                holder.wait()
                return []
            return after

        body = BANNER + HEAD_10 + processing('/index.html')
        return [
            ('a run that makes a new target', nothing, [], 0, body + finished(1), False),
            ('a run that replaces a plain old target', plain_target, [], 0, body + finished(1), False),
            ('a run that writes into a target with a second name', second_name, [], 0, body + finished(1), False),
            ('a run that fails before the walk: no content directory', nothing, ['nofs'], 255,
             BANNER + b' Failed to open directory "nofs".\r\n\r\n' + USAGE, False),
            ('a run that fails in the walk: a content file held open without sharing', content_held, [], 255,
             body + b'Failed to open file "index.html"\n', True),
        ]

    # --- all ----------------------------------------------------------------

    # 6. What Windows itself decides ----------------------------------------

    def case_exit_status(self):
        """A failed run must read as failed in a batch file: -1 would stay
        -1 there, which "if errorlevel 1" takes for success."""
        d = self.case_dir('exit status')
        script = '"%s" missing >NUL & if errorlevel 255 (echo failed) else (echo succeeded %%errorlevel%%)' % (
            windows_path(self.exe))
        r = subprocess.run(['wine', 'cmd', '/c', script], cwd=d, env=self.env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=RUN_TIMEOUT)
        said = r.stdout.decode(errors='replace').strip()
        return [] if said == 'failed' else ['cmd saw: %r' % said]

    def case_folded_intermediate(self):
        """FSDATA.TMP is fsdata.tmp where names fold case: it is passed over as
        the intermediate file, as a file of that very name is on Linux."""
        d = self.case_dir('folded intermediate name')
        write(d / 'a.html', 'a')
        write(d / 'FSDATA.TMP', 'old intermediate')
        rc, out = self.run(d, ['.'])
        problems = [] if rc == 0 else ['exit status %s' % rc]
        if b'/FSDATA.TMP' in out or b'FSDATA_TMP' in (d / 'fsdata.c').read_bytes():
            problems.append('FSDATA.TMP was converted')
        if b'processing /a.html' not in out:
            problems.append('a.html was not converted')
        return problems

    # 7. Outputs refused before anything is made ------------------------------

    REFUSED_CASES = [
        # (name, the content file given the second name out.c or None, the
        #  arguments, the message)
        # In a dot directory, which the walk never enters.
        ('a target that is a content file by a second name', 'fs/.git/config', ['-f:out.c'],
         b'Target file "out.c" is a file of the content tree; choose another name\n'),
        ('a target in a data stream', None, ['-f:fsdata.c:s'],
         b'Target file "fsdata.c:s" names a data stream of a file (":" after the drive letter); '
         b'choose another name\n'),
        ('a dependency file in a data stream after the drive letter', None, ['-deps:C:o.d:s'],
         b'Dependency file "C:o.d:s" names a data stream of a file (":" after the drive letter); '
         b'choose another name\n'),
    ]

    def case_refused(self, name, content, args, message):
        d = self.case_dir(name)
        content = content or 'fs/sub/page.html'
        write(d / content, 'secret')
        if content.startswith('fs/.'):
            os.link(d / content, d / 'out.c')
        rc, out = self.run(d, ['-q'] + args)
        problems = [] if rc == 255 else ['exit status %s, expected 255' % rc]
        if out != message:
            problems.append('standard output differs: expected %r, got %r' % (message, out))
        if (d / content).read_bytes() != b'secret':
            problems.append('the content file was written')
        left = sorted(n for n in os.listdir(d) if n not in ('fs', 'out.c'))
        if left:
            problems.append('made: %s' % ', '.join(left))
        return problems

    def case_links_in_tree(self):
        """-depslinks: makes no links on Windows: it removed the names it
        would have used, content files when the folder was the content
        tree. Such a folder is refused before anything is made."""
        d = self.case_dir('links folder in the content tree')
        for name, text in (('1', 'one'), ('2', 'two'), ('a;b.html', 'x'), ('c;d.html', 'y')):
            write(d / 'fs' / name, text)
        rc, out = self.run(d, ['fs', '-q', '-deps:o.d', '-depslinks:fs'])
        problems = [] if rc == 255 else ['exit status %s, expected 255' % rc]
        if not out.endswith(b'Links folder "fs" lies inside the content tree; choose another folder\n'):
            problems.append('standard output differs: %r' % out[len(BANNER):])
        kept = sorted(p.name for p in (d / 'fs').iterdir())
        if kept != ['1', '2', 'a;b.html', 'c;d.html'] or (d / 'fs/1').read_bytes() != b'one':
            problems.append('the content tree changed: %s' % kept)
        if (d / 'o.d').exists() or (d / 'fsdata.c').exists():
            problems.append('the refused run made its outputs')
        return problems

    def all_cases(self):
        for name, change, message in self.SWAP_CASES:
            self.report('swap: ' + name, self.case_swap, name, change, message)
        self.report('locked target: held open without sharing by another process', self.case_locked_target)
        for name, *rest in self.CONCURRENT_CASES:
            self.report('two runs at once: ' + name, self.case_concurrent, name, *rest)
        self.report('Ctrl-C: during the walk, the old target is kept', self.case_ctrl_c_walk)
        self.report('Ctrl-C: a target with a second name, written in place, is removed', self.case_ctrl_c_in_place)
        for name, *rest in self.leftover_cases():
            self.report('leftovers: ' + name, self.case_leftovers, name, *rest)
        self.report('a failed run ends with status 255, which a batch file sees', self.case_exit_status)
        self.report('FSDATA.TMP in the tree is the intermediate file', self.case_folded_intermediate)
        for name, *rest in self.REFUSED_CASES:
            self.report('refused: ' + name, self.case_refused, name, *rest)
        self.report('a links folder inside the content tree is refused', self.case_links_in_tree)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--windows', required=True, help='the Windows build, wendrel.exe')
    parser.add_argument('--work', required=True, help='a folder for the cases, the helpers and the wine prefix')
    opts = parser.parse_args()
    started = time.monotonic()
    driver = Driver(opts.windows, opts.work)
    driver.work.mkdir(parents=True, exist_ok=True)
    driver.build_helpers()
    with WineServer(driver.env):
        driver.all_cases()
    c = driver.counts
    print('%.0f s' % (time.monotonic() - started))
    print('windows: %d passed, %d failed, %d skipped' % (c['pass'], c['FAIL'], c['not shown under wine']))
    return 1 if c['FAIL'] else 0


if __name__ == '__main__':
    sys.exit(main())
