#!/usr/bin/env python3
"""Checks that the source folders include one another one way only.

Folders in layer order, lowest first: platform, screen, text, image, files,
link, sheets, commands, app. A file includes only headers of its own folder
and of folders earlier in the order. tests/unit/<folder>/ counts as
<folder>; the other test folders may include anything.

Usage: check_layers.py [--graph | --write-exceptions] [ROOT] [EXCEPTIONS]

  (no option)          exit 1 on an upward include that EXCEPTIONS does not
                       list, and on a listed one that is gone (the list only
                       shrinks)
  --write-exceptions   write EXCEPTIONS anew from the upward includes of today
  --graph              print the include counts between folders; ▲ marks
                       the upward ones

ROOT defaults to the folder above this script, EXCEPTIONS to
ROOT/tests/layer_exceptions.txt (lines "file: include", # comments).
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

# The planned cuts that remove today's upward includes, used only to group
# the exceptions file so that each cut deletes its own block of lines.
# A move takes a file (both .h and .cpp) to a lower or higher folder.
MOVES = {
    "app/text_utils": ("M1", "text"),
    "sheets/escape_backquotes": ("M2", "text"),
    "sheets/char_allowed": ("M3", "text"),
    "app/directories": ("M4", "text"),
    "app/dos_path": ("M5", "text"),
    "sheets/file_paths": ("M5", "text"),
    "commands/screen_order": ("M6", "sheets"),
    "app/panels": ("M7", "commands"),
    "files/load_save": ("M8", "commands"),
    "app/settings": ("M9", "files"),
    "image/name_field": ("M10", "commands"),
    "image/text_fields": ("M12", "text"),
}
# Includes that a split of a file or a change of code removes: (file, include) -> cut.
CUTS = {
    ("screen/keyboard.cpp", "text/text_resources.h"): "C-S3",
    ("image/clone_image.cpp", "app/settings.h"): "C-I1",
    ("image/clone_image.cpp", "commands/cell_choices.h"): "C-H1",
    ("image/clone_image.cpp", "sheets/choices.h"): "C-H1",
    ("image/clone_image.cpp", "commands/dispatcher_cache.h"): "C-I2",
    ("image/clone_image.cpp", "commands/screen_order.h"): "C-I2",
    ("files/clone_file.cpp", "app/startup.h"): "M11",
    ("files/load_save.h", "app/startup.h"): "M8 + M11",
    ("link/clone_link.cpp", "app/startup.h"): "M11",
    ("link/clone_link.cpp", "sheets/file_selector.h"): "M2",
    ("link/clone_link.cpp", "sheets/prompts.h"): "C-L1",
    ("link/clone_link.cpp", "sheets/sheet_table.h"): "C-L1",
    ("link/clone_link.cpp", "commands/load_save.h"): "C-L1",
    ("sheets/file_selector.cpp", "commands/file_line.h"): "C-H3",
    ("sheets/file_selector.cpp", "commands/load_save.h"): "C-H3",
    ("sheets/sheet_contents.cpp", "commands/dispatcher.h"): "C-H2",
    ("sheets/text_entry.cpp", "app/panels.h"): "C-S2",
    ("commands/print.cpp", "app/startup.h"): "M11",
    ("commands/start_phases.cpp", "app/startup.h"): "M11",
}
CUT_TITLES = {
    "M1": "text helpers move from app/ to text/",
    "M2": "escape_backquotes moves to text/",
    "M3": "character classes move from sheets/ to text/",
    "M4": "directories move from app/ to text/",
    "M5": "DOS paths move from app/ and sheets/ to text/",
    "M6": "the screen order moves from commands/ to sheets/",
    "M7": "the panels move from app/ to commands/",
    "M8": "loading and saving move from files/ to commands/",
    "M8 + M11": "loading and saving move up, the document's names move down",
    "M9": "the settings move from app/ to files/",
    "M10": "name_field moves from image/ to commands/",
    "M11": "the document (file name, model) moves from app/startup.h to image/",
    "M12": "at-sign fields move from image/ to text/",
    "C-S2": "nested-pass handlers are registered in the handler stack",
    "C-S3": "the keyboard counts taken keys, the text indexer compares",
    "C-I1": "image_normalise takes the band rules as a parameter",
    "C-I2": "callers reset the dispatcher cache and the screen order",
    "C-H1": "the flag choice is applied in commands/",
    "C-H2": "sheets render cells through a hook",
    "C-H3": "file_delete moves to commands/",
    "C-L1": "the link's UI half moves to commands/",
}
CUT_ORDER = list(CUT_TITLES)

EXCEPTIONS_HEAD = """\
# Upward includes still allowed while the layers are being cut apart.
# Written by tests/check_layers.py --write-exceptions; one "file: include"
# a line, grouped by the change that removes them. Delete lines as the
# includes go: a line whose include is gone fails the check.
"""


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


def includes(root, files):
    """Every #include "folder/..." of a folder in the order, from the given files."""
    found = []
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for number, line in code_lines(text):
            match = INCLUDE.match(line)
            folder, slash, _ = match[1].partition("/") if match else ("", "", "")
            if slash and folder in RANK:
                found.append(Include(path, number, match[1], layer_of(path), folder))
    return found


def upward(edge):
    return RANK[edge.to_layer] > RANK[edge.from_layer]


def read_exceptions(path):
    """{(file, include): line number}, or exits on a line that is not "file: include"."""
    listed = {}
    if not os.path.exists(path):
        return listed
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            file, sep, target = line.partition(": ")
            if not sep or not file or not target.strip() or " " in file:
                sys.exit(f"{path}:{number}: expected \"file: include\", found \"{line}\"")
            listed.setdefault((file, target.strip()), number)
    return listed


def moved(path):
    stem = os.path.splitext(path)[0]
    return MOVES.get(stem)


def cut_of(edge):
    """The planned change that removes an upward include, or None."""
    if (edge.file, edge.target) in CUTS:
        return CUTS[(edge.file, edge.target)]
    file_move, target_move = moved(edge.file), moved(edge.target)
    from_rank, to_rank = RANK[edge.from_layer], RANK[edge.to_layer]
    if target_move and RANK[target_move[1]] <= from_rank:
        return target_move[0]
    if file_move and to_rank <= RANK[file_move[1]]:
        return file_move[0]
    if file_move and target_move and RANK[target_move[1]] <= RANK[file_move[1]]:
        return f"{file_move[0]} + {target_move[0]}"
    return None


def write_exceptions(edges, path):
    groups = {}
    for edge in edges:
        cut = cut_of(edge)
        key = (0, CUT_ORDER.index(cut) if cut in CUT_ORDER else len(CUT_ORDER), cut) if cut else \
            (1, RANK[edge.from_layer], RANK[edge.to_layer])
        title = (f"{cut}: {CUT_TITLES[cut]}" if cut in CUT_TITLES else cut) if cut else \
            f"{edge.from_layer} -> {edge.to_layer}"
        groups.setdefault(key, (title, set()))[1].add(f"{edge.file}: {edge.target}")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(EXCEPTIONS_HEAD)
        for key in sorted(groups):
            title, lines = groups[key]
            out.write(f"\n# {title}\n")
            out.writelines(line + "\n" for line in sorted(lines))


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


def check(edges, root, exceptions_path):
    listed = read_exceptions(exceptions_path)
    shown = os.path.relpath(exceptions_path, root)
    failures, seen = [], set()
    for edge in edges:
        if not upward(edge):
            continue
        seen.add((edge.file, edge.target))
        if (edge.file, edge.target) not in listed:
            failures.append(f"{edge.file}:{edge.line}: includes {edge.target} "
                            f"(folder {edge.from_layer} may not include folder {edge.to_layer})")
    for key, number in sorted(listed.items(), key=lambda item: item[1]):
        if key not in seen:
            failures.append(f"{shown}:{number}: {key[0]}: {key[1]} is no longer an upward include; "
                            f"delete the line")
    for failure in failures:
        print(failure)
    if failures:
        print("Folders include only themselves and earlier ones: " + " → ".join(ORDER), file=sys.stderr)
    return 1 if failures else 0


def main(argv):
    options = [a for a in argv if a.startswith("--")]
    places = [a for a in argv if not a.startswith("--")]
    if len(options) > 1 or set(options) - {"--graph", "--write-exceptions"} or len(places) > 2:
        sys.exit(__doc__)
    root = places[0] if places else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    exceptions_path = places[1] if len(places) > 1 else os.path.join(root, "tests", "layer_exceptions.txt")
    files = source_files(root)
    if not files:
        sys.exit(f"no source files of the folders {', '.join(ORDER)} under {root}")
    edges = includes(root, files)
    if options == ["--graph"]:
        sys.stdout.reconfigure(encoding="utf-8")
        print_graph(edges)
        return 0
    if options == ["--write-exceptions"]:
        write_exceptions([e for e in edges if upward(e)], exceptions_path)
        return 0
    return check(edges, root, exceptions_path)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
