"""Writes the files of the boundary set-up case with h5py and plain text.

usage: make_case.py DIR

The grid is 30 by 12 cells of 100 m with two land cells inside (so active and
full-grid numbers differ), depths rising from 3.1 m at the west to 6.0 m at
the east.  bnd.bid holds ten cell strings on the edges; strings.h5 one more;
the forcing series are XYS curves, TSD files and KOVA groups.
"""
import sys

import h5py
import numpy as np

out = sys.argv[1]
NI, NJ = 30, 12
LAND = {(15, 6), (15, 7)}


def cell(i, j):
    return NI * (j - 1) + i


def write(name, text):
    with open(f"{out}/{name}", "w") as f:
        f.write(text)


# The grid.
lines = ["GRID_VERSION 1.0", "GRID_TYPE REGULAR", "GRID_ANGLE 0.0", "GRID_ORIGIN_X 0.0", "GRID_ORIGIN_Y 0.0",
         f"GRID_NUMBER_CELLS_X {NI}", f"GRID_NUMBER_CELLS_Y {NJ}", "GRID_RESOLUTION_X_BEGIN"]
lines += ["100.0"] * NI + ["GRID_RESOLUTION_X_END", "GRID_RESOLUTION_Y_BEGIN"]
lines += ["100.0"] * NJ + ["GRID_RESOLUTION_Y_END", "GRID_DEPTHS_BEGIN"]
for j in range(1, NJ + 1):
    for i in range(1, NI + 1):
        lines.append("-999.000" if (i, j) in LAND else "%.3f" % (3.0 + 0.1 * i))
lines.append("GRID_DEPTHS_END")
write("setup.cart", "\n".join(lines) + "\n")

# Cell strings, full-grid numbers.
strings = [
    [cell(1, j) for j in (3, 4, 5)],        # 1 flux, constant per cell (west)
    [cell(1, j) for j in (7, 8, 9)],        # 2 flux curve in ft^3/s (west)
    [cell(i, 1) for i in (3, 4, 5)],        # 3 rating curve (south)
    [cell(NI, j) for j in (3, 4, 5)],       # 4 tidal (east)
    [cell(NI, j) for j in (7, 8, 9)],       # 5 harmonic (east)
    [cell(NI, j) for j in (10, 11)],        # 6 tidal station (east)
    [cell(i, 1) for i in (8, 9, 10)],       # 7 single, constant (south)
    [cell(i, 1) for i in (13, 14, 15, 16)], # 8 single, TSD with offset curve and gradients (south)
    [cell(i, 1) for i in (19, 20, 21)],     # 9 multiple, TSD (south)
    [cell(i, 1) for i in (24, 25, 26, 27)], # 10 cross-shore, listed from the shallow end (south)
]
text = " %d    !# of cellstrings\n" % len(strings)
for s in strings:
    text += " %d    !# of cells in this cellstring\n" % len(s)
    text += "".join(" %d\n" % c for c in s)
write("bnd.bid", text)

write("qcurve.xys", 'XYS 1 3 "discharge"\n0.0 100.0\n1.0 200.0\n2.0 150.0\n')
write("rating.xys", 'XYS 2 3 "rating"\n-1.0 0.0\n0.0 5.0\n1.0 20.0\n')
write("offset.xys", 'XYS 3 2 "offset"\n0.0 0.0\n2.0 0.05\n')
write("level.tsd", 'TIME_SERIES\n"Water level" "south" 2 3 "01/01/2020 00:00:00"\n'
      "0 0.10\n3600 0.20\n7200 0.15\n")
write("multi.tsd", 'TIME_SERIES\n"Water levels" "south" 4 3 "01/01/2020 00:00:00"\n'
      "0 0.10 0.11 0.12\n3600 0.20 0.21 0.22\n7200 0.15 0.16 0.17\n")
write("mhv_wse.tsd", 'TIME_SERIES\n"Water levels" "north" 4 2 "12/31/2019 23:00:00"\n'
      "0 0.30 0.31 0.32\n10800 0.40 0.41 0.42\n")
write("mhv_vel.tsd", 'TIME_SERIES\n"Velocities" "north" 7 2 "01/01/2020 00:00:00"\n'
      "0 0.1 -0.2 0.1 -0.2 0.1 -0.2\n7200 0.2 -0.3 0.2 -0.3 0.2 -0.3\n")


def s(text):
    return np.array([text.encode()], dtype=f"S{len(text) + 1}")


def kova(name):
    f = h5py.File(f"{out}/{name}", "w")
    f["File Type"] = s("Kova")
    f["File Version"] = np.array([2.0], dtype="<f4")
    return f


def group(parent, path):
    g = parent
    for part in path.split("/"):
        if part not in g:
            g.create_group(part).attrs["Grouptype"] = s("Generic")
        g = g[part]
    return g


north_kova = [cell(i, NJ) for i in (3, 4, 5, 6)]
mhv1 = [cell(i, NJ) for i in (10, 11, 12)]
mhv2 = [cell(i, NJ) for i in (16, 17, 18)]

with kova("strings.h5") as f:
    group(f, "Strings/North").create_dataset("Cells", data=np.array(north_kova, "<i4"))
    group(f, "Strings/MHV1").create_dataset("Cells", data=np.array(mhv1, "<i4"))
    group(f, "Strings/MHV2").create_dataset("Cells", data=np.array(mhv2, "<i4"))

times = np.array([0.0, 1.0, 2.0], "<f4")
with kova("levels.h5") as f:
    for path, cells in (("Boundary/North", north_kova), ("Boundary/MHV2", mhv2)):
        g = group(f, path)
        g.create_dataset("WSE_Times", data=times)
        w = group(g, "WSE")
        for k, c in enumerate(cells):
            w.create_dataset("WaterLevel_%d" % c, data=np.array([0.1, 0.2, 0.15], "<f4") + 0.01 * k)

with kova("velocity.h5") as f:
    g = group(f, "Boundary/MHV1")
    g.create_dataset("Vel_Times", data=times)
    for side, base in (("Left", 1.0), ("Right", 3.0), ("Top", -0.5), ("Bottom", 0.5)):
        sub = group(g, side)
        for c in mhv1:
            sub.create_dataset("Velocity_%d" % c, data=np.array([base, base, base], "<f4"))
