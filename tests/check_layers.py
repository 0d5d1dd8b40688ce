#!/usr/bin/env python3
"""Checks that the source folders include one another one way only.

Folders in layer order, lowest first: platform, screen, text, image, files,
link, sheets, commands, app. A file includes only headers of its own folder
and of folders earlier in the order. tests/unit/<folder>/ counts as
<folder>, and may also include app/startup.h (the start-up every fixture
calls); what it includes through the shared fixtures of tests/support
counts as its own. The other test folders may include anything.

Usage: check_layers.py [--graph] [ROOT]

  (no option)   exit 1 on an include that runs up the order
  --graph       print the include counts between folders; ▲ marks the
                upward ones

ROOT defaults to the folder above this script.
"""

import os
import re
import subprocess
import sys
from collections import Counter, namedtuple

ORDER = ["platform", "screen", "text", "image", "files", "link", "sheets", "commands", "app"]
RANK = {folder: rank for rank, folder in enumerate(ORDER)}
SOURCE_ENDINGS = (".cpp", ".h")

Include = namedtuple("Include", "file line target from_layer to_layer")

# The one header above their folder that tests may include: fixtures start
# the editor (or the parts they test) through it.
TEST_START_UP = "app/startup.h"


def layer_of(path):
    """The folder whose rules a file follows, or None if it may include anything."""
    parts = path.split("/")
    if parts[0] == "tests":
        if len(parts) > 3 and parts[1] == "unit" and parts[2] in RANK:
            return parts[2]
        return None
    return parts[0] if len(parts) > 1 and parts[0] in RANK else None


def source_files(root):
    """Source files that git knows (tracked, or new and not ignored), so build
    output never counts; without git, every source file under the folders."""
    try:
        listed = subprocess.run(
            ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard",
             "--", *("*" + ending for ending in SOURCE_ENDINGS)],
            capture_output=True, check=True).stdout.decode().split("\0")
        files = sorted({f for f in listed if f and os.path.isfile(os.path.join(root, f))})
    except (OSError, subprocess.CalledProcessError):
        files = []
        for top in ORDER + ["tests"]:
            for folder, _, names in os.walk(os.path.join(root, top)):
                files += [os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                          for name in names if name.endswith(SOURCE_ENDINGS)]
        files.sort()
    return [f for f in files if layer_of(f)]


INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
CODE_TOKEN = re.compile(r'/\*|//|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def code_lines(text):
    """(number, line) with comments blanked out; strings are skipped so that
    a "/*" inside one does not start a comment."""
    in_comment = False
    for number, line in enumerate(text.splitlines(), 1):
        kept, pos = [], 0
        while pos < len(line):
            if in_comment:
                end = line.find("*/", pos)
                if end < 0:
                    break
                in_comment, pos = False, end + 2
                continue
            token = CODE_TOKEN.search(line, pos)
            if not token:
                kept.append(line[pos:])
                break
            if token.group() in ("//", "/*"):
                kept.append(line[pos:token.start()])
                pos = len(line) if token.group() == "//" else token.end()
                in_comment = token.group() == "/*"
            else:
                kept.append(line[pos:token.end()])
                pos = token.end()
        yield number, " ".join(kept)


def included_names(root, path):
    """(line number, name) of each #include "..." of a file; none if it is missing."""
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            text = source.read()
    except OSError:
        return []
    return [(number, match[1]) for number, line in code_lines(text)
            for match in [INCLUDE.match(line)] if match]


def through_support(root, name, seen):
    """The folder headers a tests/support header brings in, itself or through
    the support headers it includes: a unit test that includes a shared
    fixture includes what the fixture does."""
    if name in seen:
        return []
    seen.add(name)
    found = []
    for _, target in included_names(root, os.path.join("tests", name)):
        folder = target.partition("/")[0]
        if folder == "support":
            found += through_support(root, target, seen)
        elif folder in RANK and "/" in target:
            found.append(target)
    return found


def includes(root, files):
    """Every #include "folder/..." of a folder in the order, from the given
    files; for a unit test, also those that reach it through tests/support."""
    found = []
    for path in files:
        layer = layer_of(path)
        for number, target in included_names(root, path):
            folder, slash, _ = target.partition("/")
            if slash and folder in RANK:
                found.append(Include(path, number, target, layer, folder))
            elif slash and folder == "support" and path.startswith("tests/unit/"):
                for reached in through_support(root, target, set()):
                    found.append(Include(path, number, f"{reached} (through {target})", layer,
                                         reached.partition("/")[0]))
    return found


def upward(edge):
    if edge.file.startswith("tests/") and edge.target.split(" ")[0] == TEST_START_UP:
        return False
    return RANK[edge.to_layer] > RANK[edge.from_layer]


def print_graph(edges):
    for title, is_test in (("sources", False), ("tests/unit", True)):
        chosen = [e for e in edges if e.file.startswith("tests/") == is_test]
        counts = Counter((e.from_layer, e.to_layer) for e in chosen)
        print(f"{title} (#include lines from -> to; [own folder]; ▲ upward)")
        for source in ORDER:
            parts = []
            for target in ORDER:
                count = counts[(source, target)]
                if count:
                    parts.append(f"[{target} {count}]" if source == target else
                                 f"{target} {count}{'▲' if RANK[target] > RANK[source] else ''}")
            if parts:
                print(f"  {source:<8} -> " + ", ".join(parts))
        up = [e for e in chosen if upward(e)]
        print(f"  {len(up)} upward in {len({e.file for e in up})} files\n")


def check(edges):
    failures = [f"{edge.file}:{edge.line}: includes {edge.target} "
                f"(folder {edge.from_layer} may not include folder {edge.to_layer})"
                for edge in edges if upward(edge)]
    for failure in failures:
        print(failure)
    if failures:
        print("Folders include only themselves and earlier ones: " + " → ".join(ORDER), file=sys.stderr)
    return 1 if failures else 0


def main(argv):
    options = [a for a in argv if a.startswith("--")]
    places = [a for a in argv if not a.startswith("--")]
    if set(options) - {"--graph"} or len(places) > 1:
        sys.exit(__doc__)
    root = places[0] if places else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    files = source_files(root)
    if not files:
        sys.exit(f"no source files of the folders {', '.join(ORDER)} under {root}")
    edges = includes(root, files)
    if options:
        sys.stdout.reconfigure(encoding="utf-8")
        print_graph(edges)
        return 0
    return check(edges)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
