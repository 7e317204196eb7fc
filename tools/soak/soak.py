#!/usr/bin/env python3
"""The long soak: every world from level 1 to its last level, with several seeds, at 30, 60 and
120 frames a second, each run a switchback_soak process, many at once. Prints the table and keeps
every lost level's file under the output folder.

  tools/soak/soak.py --build build [--seeds 10] [--jobs N] [--out /tmp/switchback-soak]
"""
import argparse
import concurrent.futures as cf
import json
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def world_ids(resources):
    with open(os.path.join(resources, "DefaultData.json")) as f:
        return [(w["id"], w["levelCount"]) for w in json.load(f)]


def run_one(program, out, world, seed, fps):
    name = f"w{world}_s{seed}_f{fps}"
    data = os.path.join(out, "data", name)
    cmd = [program, "--world", str(world), "--seed", str(seed), "--fps", str(fps),
           "--data-dir", data, "--findings", os.path.join(out, "findings")]
    p = subprocess.run(cmd, capture_output=True, text=True)
    line = p.stdout.strip().splitlines()[-1] if p.stdout.strip() else ""
    try:
        result = json.loads(line)
    except ValueError:
        result = {"world": world, "seed": seed, "fps": fps, "error": f"exit {p.returncode}: {p.stderr[-400:]}",
                  "crashed": True}
    result["exit"] = p.returncode
    if p.returncode == 0 and not result.get("lost") and not result.get("error"):
        shutil.rmtree(data, ignore_errors=True)  # keep the data only of runs worth a look
    return result


def mb(kb):
    return f"{kb / 1024:.1f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--fps", default="30,60,120")
    ap.add_argument("--worlds", default="")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--out", default="/tmp/switchback-soak")
    a = ap.parse_args()
    program = os.path.join(a.build, "tools", "soak", "switchback_soak")
    if not os.path.exists(program):
        sys.exit(f"no {program}: build the target switchback_soak first")
    worlds = world_ids(os.path.join(a.build, "resources"))
    if a.worlds:
        keep = {int(w) for w in a.worlds.split(",")}
        worlds = [w for w in worlds if w[0] in keep]
    rates = [int(f) for f in a.fps.split(",")]
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    jobs = [(w, s, f) for f in rates for (w, _) in worlds for s in range(1, a.seeds + 1)]
    # The longest runs first, so the pool ends together.
    jobs.sort(key=lambda j: -dict(worlds)[j[0]] * j[2])
    start = time.time()
    results = []
    with cf.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(run_one, program, a.out, w, s, f) for (w, s, f) in jobs]
        for n, fut in enumerate(cf.as_completed(futures), 1):
            r = fut.result()
            results.append(r)
            print(f"[{n}/{len(jobs)}] world {r['world']} seed {r['seed']} {r['fps']} fps: "
                  f"{r.get('levelsWon', 0)}/{r.get('levelsPlayed', 0)} won, {len(r.get('lost', []))} lost, "
                  f"{r.get('seconds', 0):.0f} s", file=sys.stderr, flush=True)
    with open(os.path.join(a.out, "results.jsonl"), "w") as f:
        for r in sorted(results, key=lambda r: (r["fps"], r["world"], r["seed"])):
            f.write(json.dumps(r) + "\n")

    print(f"Soak: {len(jobs)} runs, {a.seeds} seeds, {time.time() - start:.0f} s wall, {a.jobs} at once")
    head = ("fps", "world", "runs", "played", "won", "lost", "finished", "gen runs", "files", "ahead", "relaid",
            "blocked", "reloads", "exceptions", "peak MB", "MB @50", "MB @200", "MB end", "growth MB")
    rows = []
    total = {}
    for fps in rates:
        for (w, count) in worlds:
            rs = [r for r in results if r["world"] == w and r["fps"] == fps]
            def s(k):
                return sum(r.get(k, 0) for r in rs)
            growth = max((r.get("rssEndKb", 0) - r.get("rssAtLevel50Kb", 0)) for r in rs if r.get("rssAtLevel50Kb"))\
                if any(r.get("rssAtLevel50Kb") for r in rs) else 0
            row = (fps, w, len(rs), s("levelsPlayed"), s("levelsWon"), sum(len(r.get("lost", [])) for r in rs),
                   sum(1 for r in rs if r.get("finished")), s("generatorRuns"), s("levelsWritten"), s("levelsMadeAhead"),
                   s("levelsRelaid"),
                   s("blockedRuns"), s("sceneReloads"), s("exceptions") + sum(1 for r in rs if r.get("crashed")),
                   mb(max(r.get("peakRssKb", 0) for r in rs)),
                   mb(max(r.get("rssAtLevel50Kb", 0) for r in rs)), mb(max(r.get("rssAtLevel200Kb", 0) for r in rs)),
                   mb(max(r.get("rssEndKb", 0) for r in rs)),
                   mb(growth))
            rows.append(row)
            for i, k in enumerate(head[2:14], 2):
                total[k] = total.get(k, 0) + row[i]
    widths = [max(len(str(x)) for x in col) for col in zip(head, *rows)]
    fmt = "  ".join("{:>%d}" % w for w in widths)
    print(fmt.format(*head))
    for row in rows:
        print(fmt.format(*row))
    print("total: " + ", ".join(f"{k} {v}" for k, v in total.items()))
    lost = [(r, l) for r in results for l in r.get("lost", [])]
    for r, l in lost:
        print(f"LOST world {r['world']} seed {r['seed']} {r['fps']} fps level {l['level']} ({l['file']}): {l['reason']} "
              f"at ({l['x']:.2f}, {l['y']:.2f}) heading {l['heading']}; kept as {l['keptAs']}")
    for r in results:
        if r.get("error"):
            print(f"ERROR world {r['world']} seed {r['seed']} {r['fps']} fps: {r['error']}")
    return 1 if lost or any(r.get("error") or r.get("exit") for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
