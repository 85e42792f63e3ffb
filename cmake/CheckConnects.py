#!/usr/bin/env python3
"""Lists every connect() to a functor without a context object under the given folders.

Qt 6.4 does not know QT_NO_CONTEXTLESS_CONNECT yet; this holds the rule until it does. A call
connect(sender, &Sender::signal, functor) has three top-level arguments, the second a pointer to
member and the third no pointer to member. Exits 1 when it finds one.
"""
import os
import re
import sys


def arguments(text, start):
    """The top-level arguments of the call whose '(' ends just before `start`."""
    depth, begin, found = 1, start, []
    index = start
    while index < len(text) and depth:
        char = text[index]
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        if depth == 1 and char == ",":
            found.append(text[begin:index].strip())
            begin = index + 1
        index += 1
    found.append(text[begin:index - 1].strip())
    return found


def contextless(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        text = source.read()
    for call in re.finditer(r"(?<![A-Za-z_0-9])connect\(", text):
        given = arguments(text, call.end())
        if len(given) == 3 and given[1].startswith("&") and not given[2].startswith("&"):
            yield text.count("\n", 0, call.start()) + 1


def main(folders):
    failed = False
    for folder in folders:
        for directory, subfolders, files in os.walk(folder):
            subfolders[:] = [name for name in subfolders if not name.startswith(("build", "."))]
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(directory, name)
                    for line in contextless(path):
                        print(f"{path}:{line}: connect() without a context object")
                        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
