#!/usr/bin/env python3
"""Checks the web build's list of what never waits (VANTRIL_WEB_NEVER_WAITING in cmake/web.cmake,
handed to ASYNCIFY_REMOVE), which ASYNCIFY leaves uninstrumented: a function there that can wait
would break the page's run where the wait unwinds through it.

    check_never_waiting.py [SOURCE_DIR]

Each entry for the project's own code must name a whole namespace or class ("host::import::*"),
which must exist in src/, and none of its sources may reach a wait: start a program, call an
interrupt, a host's keyboard or the page. Prints each fault and exits 1 when there is one.
"""
import pathlib
import re
import sys

# The library code of others (toml++, nlohmann-json, the C++ library) is listed by its own names.
THEIRS = ("toml::", "nlohmann::", "std::", "*thunk to std::")

# What a wait is reached through: the program's run, its interrupts, a host's keyboard, the page.
WAITS = re.compile(r"\b(start_program|program_main|ProgramEntry|call_interrupt|HostPort|keyboard_idle|"
                   r"keyboard_block|wait_for_page|run_report|run_headless|run_live|run_in_page|"
                   r"run_drive_probe|launch|emscripten_sleep|EM_ASYNC_JS)\b")
COMMENT = re.compile(r"//[^\n]*")


def never_waiting(web_cmake):
    text = web_cmake.read_text(encoding="utf-8")
    block = re.search(r"set\(VANTRIL_WEB_NEVER_WAITING(.*?)\)\n", text, re.S)
    if not block:
        sys.exit(f"{web_cmake}: no set(VANTRIL_WEB_NEVER_WAITING ...)")
    return [entry.strip('"') for entry in re.findall(r'"[^"]*"|\S+', block.group(1))]


def sources_of(src, scope):
    """The sources of namespace `scope`; failing that, those that define class `scope` (a::Class)
    or its members."""
    paths = [path for path in sorted(src.rglob("*")) if path.suffix in (".h", ".cpp")]
    texts = {path: path.read_text(encoding="utf-8") for path in paths}
    opens = re.compile(r"^namespace " + re.escape(scope) + r" \{", re.M)
    found = [path for path in paths if opens.search(texts[path])]
    if found:
        return found
    outer, _, last = scope.rpartition("::")
    inside = re.compile(r"^namespace " + re.escape(outer) + r" \{", re.M)
    defines = re.compile(r"^(class|struct) " + re.escape(last) + r"\b[^;]*$|^[\w:<>*& ]*\b" + re.escape(last) +
                         r"::~?\w+\(", re.M)
    return [path for path in paths if outer and inside.search(texts[path]) and defines.search(texts[path])]


def faults(top):
    src = top / "src"
    for entry in never_waiting(top / "cmake" / "web.cmake"):
        if entry.startswith(THEIRS):
            continue
        if not re.fullmatch(r"[A-Za-z_]\w*(::[A-Za-z_]\w*)*::\*", entry):
            yield f"{entry}: name a whole namespace or class (a::b::*), so that a rename cannot change what it covers"
            continue
        scope = entry[:-3]
        paths = sources_of(src, scope)
        if not paths:
            yield f"{entry}: no namespace or class {scope} in src/"
        for path in paths:
            code = COMMENT.sub("", path.read_text(encoding="utf-8"))
            for wait in sorted(set(WAITS.findall(code))):
                yield f"{entry}: {path.relative_to(top)} reaches a wait through {wait}"


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(faults(top))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
