#!/usr/bin/env python3
"""Checks that every folder of src/ includes only the folders below it (docs/design.md, "Floors").

    check_floors.py [SOURCE_DIR]

Prints each include that runs back up ("from -> to: file:line") and exits 1 when there is one,
0 when the floors hold. Only the project's own includes ("folder/file.h") are looked at.
"""
import pathlib
import re
import sys

# What each folder may include besides itself. The program reads top to bottom
# driver -> probes -> record -> screen -> format -> platform; the exports read the record; the
# hosts' shared layers (host/run and what lies below it) sit under the hosts themselves, and
# only the command line's and the page's main reach the program, through its entry point and
# its record.
PROGRAM = ["driver", "probes", "record", "screen", "format", "platform"]
BELOW_RUN = ["host/explain", "host/import", "host/profile", "host/text", "export", "text", "platform"]
ALLOWED = {folder: set(PROGRAM[index + 1:]) for index, folder in enumerate(PROGRAM)}
ALLOWED.update({
    "text": set(),
    "export": {"record", "text", "platform"},
    "host/text": {"text", "platform"},
    "host/profile": {"host/text", "text", "platform"},
    "host/import": {"host/profile", "host/text", "text", "platform"},
    "host/explain": {"host/profile", "host/text", "export", "text", "platform"},
    "host/run": set(BELOW_RUN) | {"record"},
    "host/terminal": {"host/run"} | set(BELOW_RUN),
    "host/web": {"host/run", "driver", "record"} | set(BELOW_RUN),
    "host/cli": {"host/run", "host/terminal", "driver", "record"} | set(BELOW_RUN),
})

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The folder of a path relative to src/: host/<name> for the hosts, else the first part."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2:
        return None
    return "/".join(parts[:2]) if parts[0] == "host" and len(parts) > 2 else parts[0]


def upward_includes(src):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        folder = folder_of(relative)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target is None or target == folder:
                continue
            if folder not in ALLOWED or target not in ALLOWED[folder]:
                found.append((folder, target, f"{relative}:{number}"))
    return found


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = upward_includes(top / "src")
    for folder, target, where in found:
        print(f"{folder} -> {target}: {where}")
    unknown = sorted({folder for folder, _, _ in found if folder not in ALLOWED})
    if unknown:
        print("folders without a floor (add them to ALLOWED in this script): " + ", ".join(unknown))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
