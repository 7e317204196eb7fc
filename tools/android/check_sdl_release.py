#!/usr/bin/env python3
"""Checks an SDL2 release archive (the one copySdlJava's Java glue comes from) against Debian's
source package of the same version, whose files apt has checked against Debian's signed index.

Debian's package is the release minus the files its debian/copyright lists under Files-Excluded
(the Android project among them). So every file of Debian's tree must be in the archive,
byte for byte, and every other file of the archive must be one Debian excluded: then the archive is
the release Debian packaged, plus only what Debian left out. The archive's SHA-256 is printed for
the record (write it beside switchback.sdl2 where you keep your build settings).

    tools/android/check_sdl_release.py SDL2-2.26.5.tar.gz [DEBIAN_SOURCE_CACHE]
"""
import fnmatch
import hashlib
import os
import subprocess
import sys
import tarfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
JAVA = "android-project/app/src/main/java/org/libsdl/app/SDLActivity.java"


def excluded_patterns(cache):
    debs = [f for f in os.listdir(cache) if f.startswith("libsdl2_") and f.endswith(".debian.tar.xz")]
    if len(debs) != 1:
        sys.exit("check_sdl_release: no single libsdl2_*.debian.tar.xz in %s" % cache)
    with tarfile.open(os.path.join(cache, debs[0])) as t:
        text = t.extractfile("debian/copyright").read().decode("utf-8")
    patterns, inside = [], False
    for line in text.splitlines():
        if line.startswith("Files-Excluded:"):
            inside = True
            line = line[len("Files-Excluded:"):]
        elif inside and not line.startswith((" ", "\t")):
            break
        if inside:
            patterns += line.split()
    return patterns


def is_excluded(rel, patterns):
    return any(fnmatch.fnmatch(rel, p) or rel.startswith(p.rstrip("/") + "/") for p in patterns)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    archive = sys.argv[1]
    cache = sys.argv[2] if len(sys.argv) == 3 else subprocess.run(
        [os.path.join(ROOT, "tools", "android", "debian-sources.sh")], check=True,
        stdout=subprocess.PIPE, text=True).stdout.strip()
    with open(archive, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    print("%s  %s" % (digest, os.path.basename(archive)))

    with tarfile.open(archive) as t:
        members = [m for m in t.getmembers() if m.isfile()]
        top = {m.name.split("/", 1)[0] for m in members}
        if len(top) != 1:
            sys.exit("check_sdl_release: the archive has more than one top folder: %s" % sorted(top))
        top = top.pop()
        debian_tree = os.path.join(cache, top)
        if not os.path.isdir(debian_tree):
            sys.exit("check_sdl_release: Debian's source has no %s (another version?)" % top)
        patterns = excluded_patterns(cache)
        files = {m.name.split("/", 1)[1]: m for m in members if "/" in m.name}
        faults, same, extra = [], 0, 0
        for dirpath, _, names in os.walk(debian_tree):
            for n in names:
                p = os.path.join(dirpath, n)
                rel = os.path.relpath(p, debian_tree)
                if rel not in files:
                    faults.append("%s is in Debian's source but not in the archive" % rel)
                    continue
                with open(p, "rb") as f:
                    if f.read() != t.extractfile(files[rel]).read():
                        faults.append("%s differs from Debian's" % rel)
                    else:
                        same += 1
        theirs = set()
        for dirpath, _, names in os.walk(debian_tree):
            theirs.update(os.path.relpath(os.path.join(dirpath, n), debian_tree) for n in names)
        for rel in sorted(set(files) - theirs):
            if is_excluded(rel, patterns):
                extra += 1
            else:
                faults.append("%s is in the archive only, and Debian does not exclude it" % rel)
        if JAVA not in files:
            faults.append("%s is missing: copySdlJava needs it" % JAVA)
    for fault in faults[:40]:
        print("check_sdl_release: " + fault)
    if faults:
        print("check_sdl_release: %d fault(s); do not build with this archive" % len(faults))
        return 1
    print("check_sdl_release: %d files equal to Debian's, %d more that Debian excludes (%s); "
          "the Java glue is there" % (same, extra, ", ".join(patterns)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
