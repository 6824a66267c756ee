#!/usr/bin/env python3
"""The house check: the rooms of src/ stand as their libraries say.

Reads the libraries, their sources and their links from the CMakeLists.txt
files (the top one and those under src/) and fails when
  - a file of one library includes a header of a library that it does not
    link to, directly or through the libraries below;
  - a quoted include does not name a file from src/, the one root (or from
    src/include/, for the stack's "vorn/..." headers);
  - the links of the libraries form a circle;
  - code above sys/ changes the working directory.

Usage: check_rooms.py SOURCE_DIR
"""
import os
import re
import sys

KEYWORDS = {"STATIC", "SHARED", "OBJECT", "INTERFACE", "PUBLIC", "PRIVATE", "IMPORTED", "GLOBAL",
            "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE"}
CALL = re.compile(r"\b(wendrel_add_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# Calls that change the working directory, on either system.
CHDIR = re.compile(r"\b(chdir|fchdir|_chdir|_wchdir|_chdrive|SetCurrentDirectory[AW]?)\s*\("
                   r"|\bcurrent_path\s*\(\s*[^)\s]")
SOURCE = (".c", ".cpp", ".h")


def without_comments(text, strings=False):
    """The text with its comments (and, if asked, its string literals) blanked."""
    pattern = r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|' + r"'(?:\\.|[^'\\\n])*'"

    def blank(m):
        t = m.group(0)
        if t.startswith("/") or strings:
            return re.sub(r"[^\n]", " ", t)
        return t
    return re.sub(pattern, blank, text, flags=re.S)


class House:
    def __init__(self, root):
        self.root = root
        self.src = os.path.join(root, "src")
        self.defined = {}   # folder -> targets its CMakeLists.txt defines
        self.listed = {}    # source file -> target that lists it
        self.links = {}     # target -> targets it links to
        cmake_files = [os.path.join(root, "CMakeLists.txt")]
        for folder, dirs, files in os.walk(self.src):
            dirs.sort()
            if "CMakeLists.txt" in files:
                cmake_files.append(os.path.join(folder, "CMakeLists.txt"))
        for path in cmake_files:
            self.read_cmake(path)
        self.targets = {t for ts in self.defined.values() for t in ts}

    def read_cmake(self, path):
        folder = os.path.dirname(path)
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for command, args in CALL.findall(text):
            words = args.split()
            if not words or words[0].startswith("$") or "ALIAS" in words:
                continue
            name, rest = words[0], [w for w in words[1:] if w not in KEYWORDS]
            if command == "target_link_libraries":
                self.links.setdefault(name, set()).update(w for w in rest if "$" not in w)
                continue
            self.defined.setdefault(folder, []).append(name)
            self.links.setdefault(name, set())
            for word in rest:
                if "$" not in word and word.endswith((".c", ".cpp")):
                    self.listed[os.path.normpath(os.path.join(folder, word))] = name

    def target_of(self, path):
        stem = os.path.splitext(path)[0]
        for candidate in (path, stem + ".cpp", stem + ".c"):
            if candidate in self.listed:
                return self.listed[candidate]
        folder = os.path.dirname(path)
        while folder.startswith(self.src):
            owners = self.defined.get(folder)
            if owners:
                return owners[0] if len(owners) == 1 else None
            folder = os.path.dirname(folder)
        return None

    def reach(self, target):
        seen, todo = set(), [target]
        while todo:
            for below in self.links.get(todo.pop(), ()):
                if below in self.targets and below not in seen:
                    seen.add(below)
                    todo.append(below)
        return seen

    def circles(self):
        found, state = [], {}

        def visit(target, path):
            state[target] = "open"
            for below in sorted(self.links.get(target, ())):
                if below not in self.targets:
                    continue
                if state.get(below) == "open":
                    found.append(path[path.index(below):] + [below])
                elif below not in state:
                    visit(below, path + [below])
            state[target] = "done"
        for target in sorted(self.targets):
            if target not in state:
                visit(target, [target])
        return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    house = House(os.path.abspath(sys.argv[1]))
    src, faults, files = house.src, [], 0
    sys_dir = os.path.join(src, "apps", "http", "wendrel", "sys") + os.sep
    for folder, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith(SOURCE):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            files += 1
            owner = house.target_of(path)
            if owner is None:
                faults.append(f"{rel}: belongs to no one library of the CMakeLists.txt files")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            code = without_comments(text)
            allowed = house.reach(owner) | {owner}
            for include in INCLUDE.findall(code):
                header = None
                for base in (src, os.path.join(src, "include")):
                    if os.path.isfile(os.path.join(base, include)):
                        header = os.path.normpath(os.path.join(base, include))
                        break
                if header is None:
                    faults.append(f'{rel}: includes "{include}", which names no file from src/')
                    continue
                used = house.target_of(header)
                if used is not None and used not in allowed:
                    faults.append(f'{rel} ({owner}) includes "{include}" of {used}, '
                                  f"which {owner} does not link to")
            if not path.startswith(sys_dir):
                for m in CHDIR.finditer(without_comments(text, strings=True)):
                    line = code.count("\n", 0, m.start()) + 1
                    faults.append(f"{rel}:{line}: changes the working directory ({m.group(0).strip()}...) "
                                  "above sys/")
    for circle in house.circles():
        faults.append("the libraries link in a circle: " + " -> ".join(circle))
    for fault in faults:
        print("house: " + fault)
    if faults:
        print(f"house: {len(faults)} fault(s) in {files} files")
        return 1
    print(f"house: {files} files of {len(house.targets)} libraries in their rooms, no circle, "
          "no change of the working directory above sys/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
