#!/usr/bin/env python3
"""Stored bytes of the files in a generated fsdata.c: the entries of each data
array's raw data run, which follows the array's last comment. Prints
"<stored bytes> <files>".

usage: stored_bytes.py FSDATA_C
"""

import re
import sys

ARRAY = re.compile(rb"static const unsigned char FSDATA_ALIGN_PRE data_\w+\[\] FSDATA_ALIGN_POST = \{(.*?)\};",
                   re.DOTALL)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    with open(argv[1], "rb") as f:
        text = f.read()
    stored = files = 0
    for array in ARRAY.finditer(text):
        body = array.group(1)
        stored += body[body.rindex(b"*/"):].count(b"0x")
        files += 1
    print(stored, files)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
