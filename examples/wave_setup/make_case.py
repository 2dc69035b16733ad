#!/usr/bin/env python3
"""Writes the inputs of a coupled plane-beach case (flow grid, wave grid,
wave options and spectrum).  Usage: make_case.py NAME DIRECTION_DEG [full]

The beach: 1:100 from 20 m deep at x = 0 to 1 m above the datum at
x = 2100 m, 210 columns of 10 m, 4 rows of 10 m alongshore; the wave grid
lies on the flow cells.  One narrow spectrum of 8 s, Hs 0.5 m at the
offshore edge, coming in DIRECTION_DEG from the shore normal; "full" writes
the spectrum for a full-plane run (option iview 1)."""
import math
import os
import sys

NX, NY, DX = 210, 4, 10.0
SLOPE, D0 = 0.01, 20.0
HS, FP = 0.5, 0.125


def depth(i):  # still-water depth of column i (1-based) at its centre
    return round(D0 - SLOPE * (i - 0.5) * DX, 3)


def write_cart(path):
    lines = ["GRID_VERSION 1.0", "GRID_TYPE REGULAR", "GRID_ANGLE 0.0", "GRID_ORIGIN_X 0.0",
             "GRID_ORIGIN_Y 0.0", f"GRID_NUMBER_CELLS_X {NX}", f"GRID_NUMBER_CELLS_Y {NY}",
             "GRID_RESOLUTION_X_BEGIN"] + [f"{DX}"] * NX + ["GRID_RESOLUTION_X_END", "GRID_RESOLUTION_Y_BEGIN"]
    lines += [f"{DX}"] * NY + ["GRID_RESOLUTION_Y_END", "GRID_DEPTHS_BEGIN"]
    for j in range(NY):
        lines += [f"{depth(i):.3f}" for i in range(1, NX + 1)]
    lines += ["GRID_DEPTHS_END"]
    open(path, "w").write("\n".join(lines) + "\n")


def write_dep(path):
    rows = [f"{NX} {NY} {DX}"]
    for j in range(NY):
        rows.append(" ".join(f"{depth(i):.3f}" for i in range(1, NX + 1)))
    open(path, "w").write("\n".join(rows) + "\n")


def write_eng(path, direction, records, full_plane):
    # Bins 5 degrees wide.  A half-plane run's 35 bins are centred at -85,
    # -80, .. 85 degrees from the march direction, and all the energy is in
    # the bin of the direction; a full-plane run's 36 bins are centred at
    # -87.5, -82.5, .. 87.5, and the two bins beside the direction share it.
    # The middle frequency alone carries energy.
    freqs = [FP - 0.005, FP, FP + 0.005]
    nd = 36 if full_plane else 35
    dth = math.radians(5.0)
    df = (freqs[2] - freqs[0]) / 2.0
    dens = (HS / 4.0) ** 2 / (df * dth)
    if full_plane:
        centres = [-87.5 + 5.0 * d for d in range(nd)]
        share = {d: 0.5 for d in range(nd) if abs(centres[d] - direction) < 3.0}
    else:
        centres = [-85.0 + 5.0 * d for d in range(nd)]
        share = {d: 1.0 for d in range(nd) if abs(centres[d] - direction) < 0.5}
    assert abs(sum(share.values()) - 1.0) < 1e-9, "the direction must lie on the bins"
    out = [f"{len(freqs)} {nd}", " ".join(f"{f:.4f}" for f in freqs)]
    for k in range(records):
        out.append(f"{2020010100 + k} 0.0 0.0 {FP} 0.0")
        for f in freqs:
            out.append(" ".join(f"{dens * share[d]:.6f}" if (f == FP and d in share) else "0.0" for d in range(nd)))
    open(path, "w").write("\n".join(out) + "\n")


def main():
    name, direction = sys.argv[1], float(sys.argv[2])
    full_plane = len(sys.argv) > 3 and sys.argv[3] == "full"
    where = "."
    write_cart(os.path.join(where, name + ".cart"))
    write_dep(os.path.join(where, name + ".dep"))
    write_eng(os.path.join(where, name + ".eng"), direction, 12, full_plane)


if __name__ == "__main__":
    main()
