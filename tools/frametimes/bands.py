#!/usr/bin/env python3
"""Reads a --frame-times CSV and prints the running frame's CPU and wall medians by band of levels,
the frames over the wall and CPU limits, and the slowest frames.

    tools/frametimes/bands.py F.csv [--bands 1-9,100-109,190-199] [--top 10]

A running frame is one with no event that does not follow a scene load (the scene's first frame).
"""
import argparse
import csv
import statistics
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("csv")
    ap.add_argument("--bands", default="1-9,100-109,190-199")
    ap.add_argument("--top", type=int, default=10)
    ap.add_argument("--cpu-limit", type=float, default=4000, help="us")
    ap.add_argument("--wall-limit", type=float, default=16000, help="us")
    a = ap.parse_args()

    bands = []
    for b in a.bands.split(","):
        lo, hi = b.split("-")
        bands.append((int(lo), int(hi), [], []))
    rows = []
    after_load = False
    with open(a.csv, newline="") as f:
        for r in csv.DictReader(f):
            frame, level = int(r["frame"]), int(r["level"])
            cpu, wall, events = float(r["cpu_us"]), float(r["wall_us"]), r["events"]
            first = after_load
            after_load = "load" in events.split(";")
            rows.append((frame, level, cpu, wall, events, first))
            if events or first:
                continue
            for lo, hi, cpus, walls in bands:
                if lo <= level <= hi:
                    cpus.append(cpu)
                    walls.append(wall)
    if not rows:
        sys.exit("no frames")
    base = None
    for lo, hi, cpus, walls in bands:
        if not cpus:
            print(f"levels {lo}-{hi}: no running frames")
            continue
        m = statistics.median(cpus)
        base = base or m
        print(f"levels {lo}-{hi}: running frames {len(cpus)}, cpu median {m:.1f} us ({m / base:.2f}x), "
              f"wall median {statistics.median(walls):.1f} us")
    def scene_first(r):
        return r[5] or "load" in r[4].split(";")
    over_cpu = [r for r in rows if r[2] > a.cpu_limit and not scene_first(r)]
    over_wall = [r for r in rows if r[3] > a.wall_limit]
    over_4ms_wall = [r for r in rows if r[3] > 4000 and not scene_first(r)]
    print(f"frames {len(rows)}; max wall {max(r[3] for r in rows):.0f} us; max cpu {max(r[2] for r in rows):.0f} us")
    print(f"over {a.cpu_limit:.0f} us cpu (not a scene's first): {len(over_cpu)}; "
          f"over 4000 us wall (not a scene's first): {len(over_4ms_wall)}; over {a.wall_limit:.0f} us wall: {len(over_wall)}"
          f" (of them with a save: {sum(1 for r in over_wall if 'save' in r[4])})")
    print("slowest wall frames (frame, level, cpu_us, wall_us, events):")
    for r in sorted(rows, key=lambda r: -r[3])[: a.top]:
        print(f"  {r[0]},{r[1]},{r[2]},{r[3]},{r[4]}{' (first)' if r[5] else ''}")


if __name__ == "__main__":
    main()
