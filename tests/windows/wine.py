"""What the Windows tests share: wine's environment, and one persistent
wineserver for the whole of a test."""

import os
import subprocess
from pathlib import Path

QUIET = {'stdin': subprocess.DEVNULL, 'stdout': subprocess.DEVNULL, 'stderr': subprocess.DEVNULL}


def wine_env(work, base=None):
    """base (the environment by default) set up for wine; the prefix is
    WINEPREFIX when given, else work/wineprefix."""
    env = dict(os.environ if base is None else base)
    env['WINEDEBUG'] = '-all'
    env['WINEPREFIX'] = os.environ.get('WINEPREFIX') or str(Path(work) / 'wineprefix')
    # wine maps Windows names and arguments to Unix ones through the locale:
    # UTF-8, whatever the machine's.
    env['LC_ALL'] = 'C.UTF-8'
    # No Mono or Gecko installer when a new prefix is made.
    env.setdefault('WINEDLLOVERRIDES', 'mscoree,mshtml=')
    return env


class WineServer:
    """Sets a new prefix up, then keeps one server running for it until the
    end of the with block; a server that already serves the prefix (an
    earlier test's) is used and left running."""

    def __init__(self, env):
        self.env = env
        self.own = False

    def __enter__(self):
        if not (Path(self.env['WINEPREFIX']) / 'system.reg').exists():
            subprocess.run(['wineboot', '-i'], env=self.env, timeout=300, check=True, **QUIET)
            # wineboot's own server must be gone before a persistent one starts.
            subprocess.run(['wineserver', '-w'], env=self.env, timeout=60)
        # Status 2: a server already serves the prefix.
        self.own = subprocess.run(['wineserver', '-p'], env=self.env, timeout=60, **QUIET).returncode == 0
        # The first program starts wine's services, which stay with the
        # server: started by a test's own run, they would hold its pipes open.
        subprocess.run(['wine', 'cmd', '/c', 'exit'], env=self.env, timeout=300, **QUIET)
        return self

    def __exit__(self, *_):
        if self.own:
            subprocess.run(['wineserver', '-k'], env=self.env, timeout=60, **QUIET)
