#!/usr/bin/env python3
"""Puts the browser build's site together.

  make_site.py data --resources DIR --stage DIR --out DIR
      The game's resources as one data package (switchback.data and its loader
      switchback.data.js) for the runtime's file system at /resources. The sounds go in as OGG
      Vorbis (the desktop keeps WAV): each is encoded once and kept in the stage folder until
      its WAV changes.

  make_site.py site --page DIR --out DIR --icon SVG
      The page's own files, the home-screen icons, the service worker with the list of files
      and this build's hash, a gzipped copy of every file worth compressing, and sizes.txt.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

PAGE_FILES = ["index.html", "page.js", "page.css", "manifest.webmanifest"]
CODE_FILES = ["switchback.js", "switchback.wasm", "switchback.data.js", "switchback.data"]
ICON_SIZES = [192, 512]
# Compressed formats gain nothing from gzip.
NO_GZIP = {".png", ".gz"}


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode()
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def make_data(args):
    stage = os.path.join(args.stage, "resources")
    src = os.path.abspath(args.resources)
    wanted = set()
    for folder, _dirs, files in os.walk(src):
        rel = os.path.relpath(folder, src)
        os.makedirs(os.path.join(stage, rel), exist_ok=True)
        for name in files:
            s = os.path.join(folder, name)
            base, ext = os.path.splitext(name)
            if ext.lower() == ".wav":
                d = os.path.join(stage, rel, base + ".ogg")
                if not os.path.exists(d) or os.path.getmtime(d) < os.path.getmtime(s):
                    # Quality 3 (about 110 kbit/s for stereo): transparent for these sounds.
                    subprocess.run(["oggenc", "--quiet", "-q", "3", "-o", d + ".tmp", s], check=True)
                    os.replace(d + ".tmp", d)
            else:
                d = os.path.join(stage, rel, name)
                if not os.path.exists(d) or os.path.getmtime(d) < os.path.getmtime(s) or os.path.getsize(d) != os.path.getsize(s):
                    shutil.copy2(s, d)
            wanted.add(os.path.normpath(d))
    # Whatever no longer comes from the resources leaves the package too.
    for folder, _dirs, files in os.walk(stage):
        for name in files:
            p = os.path.normpath(os.path.join(folder, name))
            if p not in wanted:
                os.remove(p)
    packager = os.path.join(os.environ.get("EMSCRIPTEN_ROOT", "/usr/share/emscripten"), "tools", "file_packager.py")
    os.makedirs(args.out, exist_ok=True)
    subprocess.run([sys.executable, packager, os.path.join(os.path.abspath(args.out), "switchback.data"),
                    "--preload", stage + "@/resources",
                    "--js-output=" + os.path.join(os.path.abspath(args.out), "switchback.data.js"), "--no-node"],
                   check=True, cwd=args.stage)


def make_icons(svg, out):
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for size in ICON_SIZES:
        png = os.path.join(out, "icons", "icon-%d.png" % size)
        if not os.path.exists(png) or os.path.getmtime(png) < os.path.getmtime(svg):
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png + ".tmp", svg], check=True)
            os.replace(png + ".tmp", png)


def make_site(args):
    out = args.out
    for name in PAGE_FILES:
        with open(os.path.join(args.page, name), "rb") as f:
            write_if_changed(os.path.join(out, name), f.read())
    make_icons(args.icon, out)
    files = PAGE_FILES + CODE_FILES + ["icons/icon-%d.png" % s for s in ICON_SIZES]
    for name in files:
        if not os.path.exists(os.path.join(out, name)):
            sys.exit("make_site: %s is missing" % name)
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(out, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    # "./" is the start page: the page's address with nothing after the folder.
    listed = ["./"] + files
    with open(os.path.join(args.page, "sw.js")) as f:
        sw = f.read()
    sw = sw.replace("'@VERSION@'", json.dumps(version)).replace("[@FILES@]", json.dumps(listed))
    write_if_changed(os.path.join(out, "sw.js"), sw)
    files.append("sw.js")

    rows, total_raw, total_gz = [], 0, 0
    for name in files:
        path = os.path.join(out, name)
        with open(path, "rb") as f:
            raw = f.read()
        if os.path.splitext(name)[1] in NO_GZIP:
            gz_size = len(raw)
        else:
            gz = gzip.compress(raw, compresslevel=9, mtime=0)
            write_if_changed(path + ".gz", gz)
            gz_size = len(gz)
        rows.append((name, len(raw), gz_size))
        total_raw += len(raw)
        total_gz += gz_size
    lines = ["%-24s %12s %12s" % ("file", "bytes", "gzipped")]
    lines += ["%-24s %12d %12d" % r for r in rows]
    lines.append("%-24s %12d %12d" % ("total", total_raw, total_gz))
    lines.append("build %s" % version)
    text = "\n".join(lines) + "\n"
    write_if_changed(os.path.join(out, "sizes.txt"), text)
    print(text, end="")


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="what", required=True)
    d = sub.add_parser("data")
    d.add_argument("--resources", required=True)
    d.add_argument("--stage", required=True)
    d.add_argument("--out", required=True)
    s = sub.add_parser("site")
    s.add_argument("--page", required=True)
    s.add_argument("--out", required=True)
    s.add_argument("--icon", required=True)
    args = ap.parse_args()
    if args.what == "data":
        make_data(args)
    else:
        make_site(args)


if __name__ == "__main__":
    main()
