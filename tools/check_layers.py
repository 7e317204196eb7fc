#!/usr/bin/env python3
"""Checks what the compiler read and what the linker was given against the layer table.

The table is the one in docs/ARCHITECTURE.md (section "Layers"): a folder may use headers of its
own folder and of the folders in lower rows, never of a folder in its own row or above.
`platform/` uses no game folder.

What is checked, and where it comes from:
- Includes: the compiler's own dependency lists of a build (`ninja -t deps`, or the `-MD` files
  `*.d` a Makefile build leaves), so every file a translation unit read counts however it was
  named: a relative path, angle brackets, a macro, a continued line, a bare name found through the
  include folders, an .inl file, or a header of a folder outside the table passing a higher one on.
  A target belongs to the folder whose CMakeLists.txt defines it (else to the one folder its
  sources lie in); a game target may read nothing of a folder outside the table.
- Forward declarations: a game class (one a header of the table's folders defines) declared or
  named as `class X` / `struct X` in a folder below the one that defines it.
- Links: `cmake --graphviz` of the project, configured afresh in a scratch folder with the build's
  compilers and options, so a library named through a variable or `$<LINK_ONLY:...>` counts: each
  game library links only libraries of lower rows, so the link graph has no cycle.
- Only `platform/` and `app/` include SDL, Box2D or nlohmann headers themselves (read from the
  sources: the dependency lists cannot tell who included a header).

Includes (a file and the header it reads) and declarations (a file and `class Name`) listed under
"Includes still to be turned around" in the same file are let through; a listed one that no longer
exists fails the check, so the list only shrinks.

Prints each offence on a line and exits 1; exits 0 when all hold; exits 2 when it cannot check
(no build, no dependency lists): a check that cannot run never passes.
Usage: tools/check_layers.py [--root DIR] [--doc FILE] [--build DIR] [--cmake CMAKE] [--no-links]
       tools/check_layers.py --fixtures   (the check's own test: each route of the fixture fails)
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

THIRD_PARTY = ("SDL", "box2d/", "nlohmann/")
THIRD_PARTY_ALLOWED = ("platform", "app")
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp")
HEADER_EXT = (".h", ".hpp", ".inl", ".ipp")


class CannotCheck(Exception):
    pass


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
                for fc in re.findall(r"`([^`]+)`", cells[0]):
                    for h in re.findall(r"`([^`]+)`", cells[1]):
                        known.add((fc, h))
    if not ranks:
        raise CannotCheck(f"{doc_path}: no layer table found under '## Layers'")
    return ranks, known


def sources(root, folders, ext=SOURCE_EXT):
    for folder in sorted(folders):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(ext):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def strip_comments(text):
    """The text with comments and string literals blanked (line numbers kept)."""
    def blank(m):
        s = m.group(0)
        if s.startswith(("'", '"')):
            return s[0] + re.sub(r"[^\n]", " ", s[1:-1]) + s[-1]
        return re.sub(r"[^\n]", " ", s)
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text, flags=re.S)


# --- the compiler's dependency lists ---

def ninja_deps(build, ninja):
    out = subprocess.run([ninja, "-C", build, "-t", "deps"], capture_output=True, text=True)
    if out.returncode != 0:
        raise CannotCheck(f"ninja -t deps failed in {build}: {out.stderr.strip()}")
    deps, current = {}, None
    for line in out.stdout.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            current = line.split(":", 1)[0]
            deps[current] = []
        elif current is not None:
            deps[current].append(line.strip())
    return deps


def make_deps(build):
    """The -MD files of a Makefile build: {object: [files read]}."""
    deps = {}
    for dirpath, dirnames, filenames in os.walk(build):
        for name in filenames:
            if not name.endswith(".o.d") and not name.endswith(".obj.d"):
                continue
            text = read_text(os.path.join(dirpath, name)).replace("\\\n", " ")
            rule = text.split("\n\n", 1)[0]
            if ":" not in rule:
                continue
            target, files = rule.split(":", 1)
            obj = os.path.relpath(os.path.join(dirpath, name[:-2]), build)
            deps[obj] = [f.replace("\\ ", " ") for f in re.split(r"(?<!\\)\s+", files.strip()) if f]
    return deps


def dependency_lists(build):
    if not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        raise CannotCheck(f"{build} is not a configured build folder (build first, or pass --build)")
    if os.path.isfile(os.path.join(build, "build.ninja")):
        ninja = cache_value(build, "CMAKE_MAKE_PROGRAM") or shutil.which("ninja") or "ninja"
        deps = ninja_deps(build, ninja)
    else:
        deps = make_deps(build)
    if not deps:
        raise CannotCheck(f"{build} holds no dependency lists of the compiler: build it first")
    return deps


def cache_value(build, name):
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                m = re.match(rf"{re.escape(name)}:[A-Z]+=(.*)$", line.rstrip("\n"))
                if m:
                    return m.group(1)
    except OSError:
        pass
    return None


def build_folders(root):
    """Top-level folders of the tree that are builds (they hold a CMakeCache.txt)."""
    out = set()
    for name in os.listdir(root):
        if os.path.isfile(os.path.join(root, name, "CMakeCache.txt")):
            out.add(name)
    return out


def in_tree(root, path):
    """The path relative to root when it lies in the tree, else None."""
    real = os.path.realpath(path)
    rel = os.path.relpath(real, root)
    return None if rel.startswith("..") or os.path.isabs(rel) else rel


OBJECT = re.compile(r"^(?:(.*?)/)?CMakeFiles/([^/]+)\.dir/")


def targets_of(root, deps, ranks):
    """{target: folder} for the game's targets, and {object: (target, source)}."""
    objects, target_sources, target_dirs = {}, {}, {}
    for obj, files in deps.items():
        m = OBJECT.match(obj.replace(os.sep, "/"))
        if not m or not files:
            continue
        target = m.group(2)
        source = next((f for f in files if f.endswith((".cpp", ".cc", ".cxx", ".c"))), files[0])
        rel = in_tree(root, source)
        if rel is None:
            continue
        objects[obj] = (target, rel)
        target_sources.setdefault(target, set()).add(rel.split(os.sep)[0])
        target_dirs[target] = (m.group(1) or "").split("/")[0]
    folders = {}
    for target, dirs in target_sources.items():
        defined_in = target_dirs[target]
        if defined_in in ranks:
            folders[target] = defined_in
        elif len(dirs) == 1 and next(iter(dirs)) in ranks:
            folders[target] = next(iter(dirs))
    return folders, objects


def check_includes(root, build, ranks, known):
    deps = dependency_lists(build)
    folders, objects = targets_of(root, deps, ranks)
    skip = build_folders(root)
    rel_build = in_tree(root, build)
    if rel_build:
        skip.add(rel_build.split(os.sep)[0])
    errors, used, seen = [], set(), set()
    checked = set()
    for obj in sorted(objects):
        target, source = objects[obj]
        folder = folders.get(target)
        if folder is None:
            continue
        checked.add(folder)
        rank = ranks[folder]
        for f in deps[obj]:
            rel = in_tree(root, f)
            if rel is None or rel == source:
                continue
            top = rel.split(os.sep)[0]
            if top in skip or top == folder:
                continue
            key = (source, rel)
            if key in seen:
                continue
            seen.add(key)
            where = f"{source}: {folder}/ (layer {rank}, target {target}) reads {rel}"
            if top not in ranks:
                if os.sep in rel:
                    errors.append(f"{where}: {top}/ is a folder outside the layer table")
                continue
            if ranks[top] < rank:
                continue
            if (source, rel) in known:
                used.add((source, rel))
                continue
            how = "the same layer" if ranks[top] == rank else "a higher layer"
            errors.append(f"{where}: {top}/ is {how} ({ranks[top]})")
    # A folder this build compiles (its CMakeLists.txt made a folder in the build) and of which no
    # object was read: the lists are incomplete, and the check would pass on nothing.
    for folder in sorted(ranks):
        built = os.path.isdir(os.path.join(build, folder, "CMakeFiles"))
        if built and folder not in checked:
            raise CannotCheck(f"no compiled object of {folder}/ in the dependency lists of {build}: build it first")
    return errors, used, folders


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def check_third_party(root, ranks):
    errors = []
    for path in sources(root, ranks):
        folder = path.split(os.sep)[0]
        if folder in THIRD_PARTY_ALLOWED:
            continue
        text = read_text(os.path.join(root, path)).replace("\\\n", " ")
        for m in INCLUDE.finditer(text):
            quote, header = m.groups()
            if header.startswith(THIRD_PARTY):
                line = text.count("\n", 0, m.start()) + 1
                errors.append(f"{path}:{line}: #include {header}: only platform/ and app/ include "
                              f"{header.split('/')[0]}")
    return errors


# --- forward declarations ---

DEFINITION = re.compile(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{()]*)?\{")
DECLARATION = re.compile(r"\b(?:class|struct)\s+([A-Za-z_]\w*)\s*(;|[*&])")


def check_forward_declarations(root, ranks, known, used):
    defined = {}
    texts = {}
    for path in sources(root, ranks):
        texts[path] = strip_comments(read_text(os.path.join(root, path)))
        if path.endswith(HEADER_EXT):
            for m in DEFINITION.finditer(texts[path]):
                defined.setdefault(m.group(1), set()).add(path.split(os.sep)[0])
    errors = []
    for path, text in texts.items():
        folder = path.split(os.sep)[0]
        rank = ranks[folder]
        for m in DECLARATION.finditer(text):
            name = m.group(1)
            homes = defined.get(name)
            if not homes or folder in homes or any(ranks[h] < rank for h in homes):
                continue
            # `template <class T>` and the like name no class
            before = text[max(0, m.start() - 12):m.start()]
            if re.search(r"(template\s*<|,)\s*$", before):
                continue
            if (path, f"class {name}") in known:
                used.add((path, f"class {name}"))
                continue
            home = min(homes, key=lambda h: ranks[h])
            line = text.count("\n", 0, m.start()) + 1
            how = "the same layer" if ranks[home] == rank else "a higher layer"
            errors.append(f"{path}:{line}: {folder}/ (layer {rank}) declares class {name} of {home}/ "
                          f"({how}, {ranks[home]})")
    return errors


# --- the link graph ---

def graphviz(root, build, cmake):
    """{(from, to)} between named targets, from cmake --graphviz of a fresh configure."""
    scratch = tempfile.mkdtemp(prefix="layer-graph-")
    try:
        args = [cmake, "-S", root, "-B", os.path.join(scratch, "b"), f"--graphviz={scratch}/g.dot"]
        generator = cache_value(build, "CMAKE_GENERATOR")
        if generator:
            args += ["-G", generator]
        args += configure_options(build)
        out = subprocess.run(args, capture_output=True, text=True)
        if out.returncode != 0:
            raise CannotCheck(f"cmake --graphviz failed:\n{out.stdout[-2000:]}{out.stderr[-2000:]}")
        text = read_text(os.path.join(scratch, "g.dot"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    names = dict(re.findall(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text, re.M))
    edges = set()
    for a, b in re.findall(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"', text, re.M):
        if a in names and b in names:
            edges.add((names[a], names[b]))
    if not names:
        raise CannotCheck("cmake --graphviz wrote no targets")
    return edges


# CMake's own entries the scratch configure takes over from the build (the others it works out).
CMAKE_KEPT = ("CMAKE_TOOLCHAIN_FILE", "CMAKE_C_COMPILER", "CMAKE_CXX_COMPILER", "CMAKE_MAKE_PROGRAM",
              "CMAKE_BUILD_TYPE", "CMAKE_SYSTEM_NAME", "CMAKE_SYSTEM_PROCESSOR", "CMAKE_SYSROOT",
              "CMAKE_FIND_ROOT_PATH", "CMAKE_CROSSCOMPILING_EMULATOR", "CMAKE_PREFIX_PATH")


def configure_options(build):
    """The build's options as -D arguments: every entry set for it (the project's options, the
    packages found, a cross build's toolchain and its settings), none of CMake's bookkeeping."""
    args = []
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"([A-Za-z0-9_.+-]+):([A-Z]+)=(.*)$", line.rstrip("\n"))
            if not m or m.group(2) in ("INTERNAL", "STATIC") or m.group(1).endswith("-ADVANCED"):
                continue
            name = m.group(1)
            if name.startswith("CMAKE_") and name not in CMAKE_KEPT and not name.startswith("CMAKE_ANDROID_"):
                continue
            kind = "STRING" if m.group(2) == "UNINITIALIZED" else m.group(2)
            args.append(f"-D{name}:{kind}={m.group(3)}")
    return args


def check_links(edges, folders, ranks):
    errors = []
    folder_of = dict(folders)
    for name in ranks:
        folder_of.setdefault(name, name)
    for a, b in sorted(edges):
        fa, fb = folder_of.get(a), folder_of.get(b)
        if fa is None or fb is None or fa == fb:
            continue
        if ranks[fb] >= ranks[fa]:
            how = "the same layer" if ranks[fb] == ranks[fa] else "a higher layer"
            errors.append(f"link: {a} links {b}: {fa}/ (layer {ranks[fa]}) links {fb}/ ({how}, {ranks[fb]})")
    return errors


LINK = re.compile(r"target_link_libraries\(\s*([A-Za-z0-9_]+)([^)]*(?:\)[^)]*)*?)\)\s*$", re.M)
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_ONLY", "LINK_PUBLIC", "LINK_PRIVATE", "BUILD_INTERFACE",
                 "INSTALL_INTERFACE", "COMPILE_ONLY"}


def written_links(root, ranks):
    """{(from, to)} named in the text of the top CMakeLists.txt and those of the table's folders,
    generator expressions opened: the graph leaves out what a library passes on to its users only
    ($<LINK_ONLY:> under INTERFACE)."""
    edges = set()
    lists = [os.path.join(root, "CMakeLists.txt")]
    for folder in sorted(ranks):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            if "CMakeLists.txt" in filenames:
                lists.append(os.path.join(dirpath, "CMakeLists.txt"))
    for path in lists:
        if not os.path.isfile(path):
            continue
        text = strip_cmake_comments(read_text(path))
        for m in LINK.finditer(text):
            for name in re.findall(r"(?<![${:A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*)(?=[\s>)]|$)", m.group(2)):
                if name not in LINK_KEYWORDS:
                    edges.add((m.group(1), name))
            for name in re.findall(r"\$<LINK_ONLY:([A-Za-z_][A-Za-z0-9_]*)>", m.group(2)):
                edges.add((m.group(1), name))
    return edges


def strip_cmake_comments(text):
    return re.sub(r"#[^\n]*", "", text)


def run_check(root, doc, build, cmake, links=True):
    """(errors, summary)."""
    ranks, known = read_table(doc)
    errors, used, folders = check_includes(root, build, ranks, known)
    errors += check_third_party(root, ranks)
    errors += check_forward_declarations(root, ranks, known, used)
    for path, what in sorted(known - used):
        errors.append(f"{path}: no longer includes or declares {what}: take it off the list of includes "
                      "still to be turned around")
    if links:
        errors += check_links(graphviz(root, build, cmake) | written_links(root, ranks), folders, ranks)
    summary = (f"layer check: {len(ranks)} folders hold to the table in what the compiler read and "
               f"linked ({len(used)} known includes still to turn around)")
    return errors, summary


# --- the check's own test ---

# Each route of tools/layers_fixtures/nine_routes and the text its report must hold.
ROUTES = [
    ("a path that climbs out of the folder", "data/Relative.cpp: data/ (layer 1, target data) reads play/Relative.h"),
    ("a game header in angle brackets", "data/Angle.cpp: data/ (layer 1, target data) reads play/Angle.h"),
    ("the header's name from a macro", "data/Macro.cpp: data/ (layer 1, target data) reads play/Macro.h"),
    ("a continued line", "data/Continued.cpp: data/ (layer 1, target data) reads play/Continued.h"),
    ("a folder outside the table", "data/Outside.cpp: data/ (layer 1, target data) reads extra/Bridge.h"),
    ("a folder outside the table", "data/Outside.cpp: data/ (layer 1, target data) reads play/Outside.h"),
    ("a bare name through the include folders", "data/Bare.cpp: data/ (layer 1, target data) reads play/bare/Bare.h"),
    ("an .inl file", "data/Inline.cpp: data/ (layer 1, target data) reads play/Inline.h"),
    ("a forward declaration", "data/Forward.cpp:2: data/ (layer 1) declares class PlayScene of play/"),
    ("a link through $<LINK_ONLY:>", "link: data links play:"),
    ("a link through a variable", "link: data_extra links play_extra:"),
    ("a link passed on to the users only", "link: data_extra links play:"),
]


def run_fixtures(cmake, generator=None):
    here = os.path.dirname(os.path.abspath(__file__))
    fixture = os.path.join(here, "layers_fixtures", "nine_routes")
    scratch = tempfile.mkdtemp(prefix="layer-fixture-")
    try:
        build = os.path.join(scratch, "b")
        args = [cmake, "-S", fixture, "-B", build]
        generator = generator or ("Ninja" if shutil.which("ninja") else None)
        if generator:
            args += ["-G", generator]
        for step in (args, [cmake, "--build", build]):
            out = subprocess.run(step, capture_output=True, text=True)
            if out.returncode != 0:
                print(out.stdout[-3000:], out.stderr[-3000:])
                print("layer check fixtures: the fixture does not build")
                return 2
        errors, _ = run_check(fixture, os.path.join(fixture, "docs", "ARCHITECTURE.md"), build, cmake)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    missed = [(what, text) for what, text in ROUTES if not any(e.startswith(text) for e in errors)]
    for what, text in missed:
        print(f"not reported: {what} ({text})")
    wrong = [e for e in errors if e.startswith("data/Relative.h") or "play/Scene.cpp" in e]
    for e in wrong:
        print(f"reported, but it follows the table: {e}")
    if missed or wrong:
        print("reported:\n  " + "\n  ".join(errors))
        return 1
    print(f"layer check fixtures: all {len(ROUTES)} routes from data/ into play/ are reported")
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--doc", default=None)
    parser.add_argument("--build", default=None, help="the build whose dependency lists are read (ROOT/build)")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--no-links", action="store_true", help="skip the link graph (no configure)")
    parser.add_argument("--fixtures", action="store_true", help="run the check's own test")
    parser.add_argument("--generator", default=None, help="the CMake generator the fixture is built with")
    args = parser.parse_args()
    try:
        if args.fixtures:
            return run_fixtures(args.cmake, args.generator)
        root = os.path.realpath(args.root)
        doc = args.doc or os.path.join(root, "docs", "ARCHITECTURE.md")
        build = os.path.realpath(args.build or os.path.join(root, "build"))
        errors, summary = run_check(root, doc, build, args.cmake, links=not args.no_links)
    except CannotCheck as e:
        print(f"layer check cannot run: {e}")
        return 2
    for e in errors:
        print(e)
    if errors:
        print(f"layer check: {len(errors)} read file(s), declaration(s) or link(s) break the table in "
              f"{os.path.relpath(doc, root)}")
        return 1
    print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
