#!/usr/bin/env python3
"""The cross-architecture golden table: the game, played headless on its command line for a table
of (world, seed, frames) cases, must write the same level files and the same log on every
machine. The log is the verbose one (every tile laid and every turn, with its coordinates), hashed
as its sorted lines (the generator's thread logs beside the frame loop). Each case's files are
hashed (SHA-256) and compared with tools/arm/golden.txt.

    tools/arm/golden.py PROGRAM RESOURCES [--emulator CMD] [--update]

PROGRAM is the game (build/app/switchback, or the aarch64 one of tools/arm/build.sh with
--emulator qemu-aarch64-static), RESOURCES its built resources folder. --update rewrites the golden
file from this run instead of checking: do that after a change that means to change what the game
writes (a log line, the level format, the generator), and commit the file with the change.
"""
import argparse
import concurrent.futures
import hashlib
import os
import shlex
import subprocess
import sys
import tempfile

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden.txt")

# (world, seed, frames): every world with three seeds, each long enough to win several levels (the
# autoplayer plays them) and so to lay out and write several level files.
CASES = [(w, s, 20000) for w in (1, 2, 3, 4) for s in (0, 7, 48271)]


def run_case(program, resources, emulator, case):
    world, seed, frames = case
    with tempfile.TemporaryDirectory(prefix="golden-") as data:
        log = os.path.join(data, "log.txt")
        cmd = emulator + [program, "--headless", "--seed", str(seed), "--play", str(world), "1",
                          "--autoplay", "--frames", str(frames), "--verbose", "--resources", resources,
                          "--data-dir", data, "--log", log]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        proc = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True)
        if proc.returncode != 0:
            return case, None, "exit %d: %s" % (proc.returncode, proc.stderr.strip()[-400:])
        # The log and every level file made (the player record and the device id are not the
        # layout's and are left out).
        files = {"log.txt": log}
        kits = os.path.join(data, "Kits")
        for dirpath, _, names in os.walk(kits):
            for n in names:
                p = os.path.join(dirpath, n)
                files[os.path.relpath(p, data)] = p
        hashes = {}
        for rel, p in files.items():
            with open(p, "rb") as f:
                data_bytes = f.read()
            if rel == "log.txt":
                # The level generator runs beside the frame loop and logs from its own thread, so
                # its lines and the frame loop's interleave as the threads happen to run: the log
                # is hashed as its lines in sorted order (every line and how often it occurs).
                data_bytes = b"".join(sorted(data_bytes.splitlines(keepends=True)))
            hashes[rel] = hashlib.sha256(data_bytes).hexdigest()
        if len(hashes) < 2:
            return case, hashes, "no level file was written"
        return case, hashes, None


def read_golden():
    table = {}
    with open(GOLDEN, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            w, s, fr, rel, digest = line
            table.setdefault((int(w), int(s), int(fr)), {})[rel] = digest
    return table


def write_golden(results):
    with open(GOLDEN, "w", encoding="utf-8") as f:
        f.write("# Written by tools/arm/golden.py --update: the SHA-256 of the log and of every level\n"
                "# file of each (world, seed, frames) run. A change to a log line or to the levels\n"
                "# changes it: re-run --update with the change and commit this file with it.\n"
                "# world seed frames file sha256\n")
        for case in sorted(results):
            for rel in sorted(results[case]):
                f.write("%d %d %d %s %s\n" % (case + (rel, results[case][rel])))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("program")
    ap.add_argument("resources")
    ap.add_argument("--emulator", default="", help="command to run the program under")
    ap.add_argument("--update", action="store_true", help="rewrite the golden file")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    resources = os.path.abspath(args.resources)
    emulator = shlex.split(args.emulator)
    where = "under " + args.emulator if emulator else "natively"

    results, errors = {}, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for case, hashes, error in pool.map(lambda c: run_case(program, resources, emulator, c), CASES):
            if error:
                errors[case] = error
            else:
                results[case] = hashes
    for case, error in sorted(errors.items()):
        print("golden %s: world %d seed %d frames %d: %s" % ((where,) + case + (error,)))
    if args.update:
        if errors:
            return 1
        write_golden(results)
        print("golden: wrote %d cases to %s" % (len(results), os.path.relpath(GOLDEN)))
        return 0

    golden = read_golden()
    passed = failed = 0
    for case in CASES:
        if case in errors:
            failed += 1
            continue
        want, got = golden.get(case), results[case]
        if want is None:
            print("golden %s: world %d seed %d frames %d is not in %s (run --update)"
                  % ((where,) + case + (os.path.basename(GOLDEN),)))
            failed += 1
            continue
        faults = []
        for rel in sorted(set(want) | set(got)):
            if rel not in got:
                faults.append("%s was not written" % rel)
            elif rel not in want:
                faults.append("%s was written but is not in the golden file" % rel)
            elif want[rel] != got[rel]:
                faults.append("%s differs (%s, golden %s)" % (rel, got[rel][:12], want[rel][:12]))
        if faults:
            failed += 1
            for fault in faults:
                print("golden %s: world %d seed %d frames %d: %s" % ((where,) + case + (fault,)))
        else:
            passed += 1
    print("golden %s: %d cases, %d files" % (where, len(results), sum(len(h) for h in results.values())))
    print("golden: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
