#!/usr/bin/env python3
"""Writes the wave spectrum files of the peer comparison cases.

The frequency spectrum S(f) [m2/Hz] is the peer's boundary table summed over
its direction bins (spectrum.csv, m2/Hz/deg times the 10 degree bin).  The
directional spread is the same cos^20 law about the same mean direction,
sampled at this model's half-plane bins (thb(d) = d dth - 90 deg, dth = 10
deg, d = 1..17) and normalised on them, so that each frequency keeps S(f).
Densities are written in m2/(Hz rad), direction fastest.

usage: make_spectra.py <peer spectrum.csv> <mean direction deg> <peak Hz> <out file>
"""
import csv
import math
import sys

NDIR = 17
DTH = 10.0


def main():
    table, mean_dir, fpeak, out = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    s = {}
    order = []
    with open(table) as f:
        for row in csv.DictReader(f):
            fr = row["freq_hz"]
            if fr not in s:
                s[fr] = 0.0
                order.append(fr)
            s[fr] += float(row["e_m2_per_hz_per_deg"]) * DTH
    bins = [d * DTH - 90.0 for d in range(1, NDIR + 1)]
    spread = []
    for th in bins:
        a = math.radians(th - mean_dir)
        spread.append(math.cos(a) ** 20 if abs(th - mean_dir) < 90.0 else 0.0)
    norm = sum(spread) * DTH  # per degree
    per_rad = 180.0 / math.pi
    with open(out, "w") as f:
        f.write(f"{len(order)} {NDIR}\n")
        f.write(" ".join(order) + "\n")
        f.write(f"1 0.0 0.0 {fpeak} 0.0\n")
        for fr in order:
            f.write(" ".join(f"{s[fr] * d / norm * per_rad:.7e}" for d in spread) + "\n")


if __name__ == "__main__":
    main()
