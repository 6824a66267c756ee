#!/usr/bin/env python3
"""The usage text, the README's option table and the manual page's OPTIONS
name the same options in the same order, so that a reader who looks an
option up in one finds it where the others put it. The usage text does not
list -h, which the other two give last.

usage: option_lists_test.py WENDREL SOURCE_DIR
"""
import re
import subprocess
import sys


def option_name(text):
    """-ssi for "-ssi:<file>", --version for "--version", -h for "-h"."""
    return re.match(r'--?[a-z0-9]+', text).group(0)


def usage_options(wendrel):
    out = subprocess.run([wendrel, '-h'], capture_output=True, check=True).stdout.decode()
    names = []
    for line in out.splitlines():
        m = re.match(r' {3}(?:switch )?(--?[a-z0-9]+)[:,]', line)
        if m:
            names.append(m.group(1))
    return names


def readme_options(path):
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    start = lines.index('| option | effect | default |') + 2
    names = []
    for line in lines[start:]:
        if not line.startswith('| `'):
            break
        names.append(option_name(line.split('`')[1]))
    return names


def manual_options(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    section = text.split('.SH OPTIONS\n', 1)[1].split('\n.SH ', 1)[0]
    names = []
    for block in section.split('.TP\n')[1:]:
        first = re.sub(r'^\.B[IR]? ', '', block.split('\n', 1)[0]).replace('\\-', '-')
        names.append(option_name(first))
    return names


def main():
    wendrel, source = sys.argv[1], sys.argv[2]
    usage = usage_options(wendrel) + ['-h']
    readme = readme_options(source + '/README.md')
    manual = manual_options(source + '/doc/wendrel.1')
    failed = False
    for what, names in (('README option table', readme), ('manual page OPTIONS', manual)):
        if names != usage:
            print(f'{what} differs from the usage text (then -h):\n  {" ".join(names)}\n  {" ".join(usage)}')
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
