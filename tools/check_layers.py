#!/usr/bin/env python3
"""Checks every #include of the game and the engine against the layer table.

The table is the one in docs/ARCHITECTURE.md (section "Layers"): a folder may include headers
of its own folder and of the folders in lower rows, never of a folder in its own row or above.
`platform/` includes no game folder. Only `platform/` and `app/` include SDL, Box2D or
nlohmann headers. Includes listed under "Includes still to be turned around" in the same file are
reported as known and let through; a listed include that no longer exists fails the check, so the
list only ever shrinks.

The same table holds for the link graph: each folder's CMakeLists.txt links (target_link_libraries)
only the libraries of folders in lower rows, so the game's libraries link without a cycle.

Prints each offending include as file:line (and each offending link as CMakeLists.txt:line) and
exits 1; exits 0 when all hold.
Usage: tools/check_layers.py [--root DIR] [--doc FILE]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
THIRD_PARTY = ("SDL", "box2d/", "nlohmann/")
THIRD_PARTY_ALLOWED = ("platform", "app")
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")


def read_table(doc_path):
    """Returns ({folder: rank}, {(file, header)}) from the two tables of the architecture note."""
    ranks, known = {}, set()
    section = None
    with open(doc_path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                section = line[3:].strip()
                continue
            if not line.startswith("|") or set(line.strip()) <= set("|-: "):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if section == "Layers" and cells[0].isdigit():
                for folder in re.findall(r"`([a-z_]+)/`", cells[1]):
                    ranks[folder] = int(cells[0])
            elif section == "Includes still to be turned around" and len(cells) >= 2:
                file_cell = re.findall(r"`([^`]+)`", cells[0])
                headers = re.findall(r"`([^`]+)`", cells[1])
                for fc in file_cell:
                    for h in headers:
                        known.add((fc, h))
    if not ranks:
        raise SystemExit(f"{doc_path}: no layer table found under '## Layers'")
    return ranks, known


def sources(root, folders):
    for folder in sorted(folders):
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXT):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def check(root, ranks, known):
    errors, used = [], set()
    for path in sources(root, ranks):
        folder = path.split(os.sep)[0]
        rank = ranks[folder]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, header = m.groups()
                where = f"{path}:{number}: #include {quote}{header}{'>' if quote == '<' else chr(34)}"
                if quote == "<":
                    if header.startswith(THIRD_PARTY) and folder not in THIRD_PARTY_ALLOWED:
                        errors.append(f"{where}: only platform/ and app/ include {header.split('/')[0]}")
                    continue
                target = header.split("/")[0]
                if target not in ranks or target == folder:
                    continue
                if ranks[target] < rank:
                    continue
                if (path, header) in known:
                    used.add((path, header))
                    continue
                how = "the same layer" if ranks[target] == rank else "a higher layer"
                errors.append(f"{where}: {folder}/ (layer {rank}) includes {target}/ ({how}, {ranks[target]})")
    for path, header in sorted(known - used):
        errors.append(f"{path}: no longer includes {header}: take it off the list of includes still "
                      "to be turned around")
    return errors, used


LINK = re.compile(r"target_link_libraries\(\s*([A-Za-z0-9_]+)([^)]*)\)", re.S)
# Libraries that are named after something other than their folder.
LIBRARY_FOLDER = {"platform_headless": "platform", "platform_sdl": "platform", "app_lib": "app"}


def check_links(root, ranks):
    """Each link of a game library to a library of its own row or a higher one, as an error line."""
    errors = []
    for folder in sorted(ranks):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            if "CMakeLists.txt" not in filenames:
                continue
            path = os.path.join(dirpath, "CMakeLists.txt")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in LINK.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                for lib in re.findall(r"[A-Za-z0-9_:]+", m.group(2)):
                    target = LIBRARY_FOLDER.get(lib, lib)
                    if target not in ranks or target == folder:
                        continue
                    if ranks[target] >= ranks[folder]:
                        how = "the same layer" if ranks[target] == ranks[folder] else "a higher layer"
                        errors.append(f"{os.path.relpath(path, root)}:{line}: {m.group(1)} links {lib}: "
                                      f"{folder}/ (layer {ranks[folder]}) links {target}/ ({how}, {ranks[target]})")
    return errors


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--doc", default=None)
    args = parser.parse_args()
    doc = args.doc or os.path.join(args.root, "docs", "ARCHITECTURE.md")
    ranks, known = read_table(doc)
    errors, used = check(args.root, ranks, known)
    errors += check_links(args.root, ranks)
    for e in errors:
        print(e)
    if errors:
        print(f"layer check: {len(errors)} include(s) or link(s) break the table in {os.path.relpath(doc, args.root)}")
        return 1
    print(f"layer check: {len(ranks)} folders hold to the table ({len(used)} known includes still to turn around)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
