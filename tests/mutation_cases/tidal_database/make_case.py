#!/usr/bin/env python3
"""Writes the tidal-database mutation case: a Cartesian grid in NAD83 UTM
zone 18 near 74.4 W, 39.9 N; its west string takes levels and currents from a
tiny EC2001 database (a 3 x 3 node mesh of eight triangles), its south string
levels from a tiny LEPROVOST database (two constituent lattices)."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
NX, NY, D = 8, 6, 500.0


def write(name, text):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def cart():
    s = ["GRID_VERSION 1.0", "GRID_TYPE REGULAR", "GRID_ANGLE 0.0", "GRID_ORIGIN_X 550000.0",
         "GRID_ORIGIN_Y 4420000.0", "GRID_NUMBER_CELLS_X %d" % NX, "GRID_NUMBER_CELLS_Y %d" % NY,
         "GRID_RESOLUTION_X_BEGIN"] + ["%g" % D] * NX + ["GRID_RESOLUTION_X_END", "GRID_RESOLUTION_Y_BEGIN"]
    s += ["%g" % D] * NY + ["GRID_RESOLUTION_Y_END", "GRID_DEPTHS_BEGIN"] + ["10.0"] * (NX * NY)
    s += ["GRID_DEPTHS_END"]
    return "\n".join(s) + "\n"


def bid():
    west = [1 + NX * j for j in range(NY)]
    south = list(range(2, NX + 1))
    out = ["2", "%d" % len(west)] + ["%d" % c for c in west] + ["%d" % len(south)] + ["%d" % c for c in south]
    return "\n".join(out) + "\n"


CONS = [("M2", 1.405189e-4), ("K1", 7.2921165e-5), ("O1", 6.7597745e-5)]


def mesh():
    xs, ys = [-76.0, -75.0, -74.0], [39.0, 40.0, 41.0]
    nodes = [(x, y) for y in ys for x in xs]
    ele = []
    for j in range(2):
        for i in range(2):
            a = 1 + i + 3 * j
            ele += [(a, a + 1, a + 4), (a, a + 4, a + 3)]
    grd = ["ec2001 test mesh", "%d %d" % (len(ele), len(nodes))]
    grd += ["%d %.4f %.4f 25.0" % (k + 1, x, y) for k, (x, y) in enumerate(nodes)]
    grd += ["%d 3 %d %d %d" % (k + 1, a, b, c) for k, (a, b, c) in enumerate(ele)]
    tdb = ["%d" % len(CONS)] + ["%.10e 1.0 0.0 %s" % (f, n) for n, f in CONS] + ["%d" % len(nodes)]
    for k, (x, y) in enumerate(nodes):
        lev, u, v = [str(k + 1)], [], []
        for c in range(len(CONS)):
            amp = 0.5 / (c + 1) + 0.05 * (x + 75) + 0.02 * (y - 40)
            lev += ["%.5f" % amp, "%.3f" % (30.0 * (c + 1) + 5 * (x + 75))]
            u += ["%.5f" % (0.2 * amp), "%.3f" % (60.0 + 10 * c)]
            v += ["%.5f" % (0.1 * amp), "%.3f" % (150.0 + 10 * c)]
        tdb += [" ".join(lev), " ".join(u), " ".join(v)]
    return "\n".join(grd) + "\n", "\n".join(tdb) + "\n"


def lattice(amp_cm, pha):
    nlon, nlat = 60, 4
    s = ["0.0 354.0", "30.0 45.0", "6.0 5.0", "%d %d" % (nlon, nlat), "999.0 999.0"]
    for j in range(nlat):
        for i1 in range(0, nlon, 30):
            cols = range(i1, min(nlon, i1 + 30))
            s.append(" ".join("999.0" if (i < 10 and j == 0) else "%.2f" % (amp_cm + 0.1 * i) for i in cols))
            s.append(" ".join("999.0" if (i < 10 and j == 0) else "%.2f" % (pha + 0.5 * j) for i in cols))
    return "\n".join(s) + "\n"


CARDS = """ZEB_VERSION 5.2
GRID_FILE "case.cart"
HYDRO_TIMESTEP 600 sec
STARTING_DATE_TIME 2021-01-01 00:00:00 UTC
DURATION_RUN 1.0 hrs
DURATION_RAMP 0.5 hrs
SOLUTION_SCHEME IMPLICIT
NUM_THREADS 1
HORIZONTAL_PROJECTION_BEGIN
  DATUM NAD83
  COORDINATE_SYSTEM UTM
  ZONE 18
  UNITS METERS
HORIZONTAL_PROJECTION_END
BOUNDARY_BEGIN
  CELLSTRING "open.bid" 1
  WSE_BEGIN
    WSE_CONSTITUENTS TIDAL_DATABASE
  WSE_END
  VEL_BEGIN
    VEL_CONSTITUENTS TIDAL_DATABASE
  VEL_END
  TIDAL_DATABASE_BEGIN
    NAME EC2001
    PATH "db"
    CONSTITUENTS 3 M2 K1 O1
    SPACE_SMOOTH_ITER 1
    SPACE_SMOOTH_WIDTH 3
    HORIZONTAL_PROJECTION_BEGIN
      DATUM NAD83
      COORDINATE_SYSTEM GEOGRAPHIC
      UNITS DEGREES
    HORIZONTAL_PROJECTION_END
  TIDAL_DATABASE_END
BOUNDARY_END
BOUNDARY_BEGIN
  CELLSTRING "open.bid" 2
  WSE_BEGIN
    WSE_CONSTITUENTS TIDAL_DATABASE
  WSE_END
  TIDAL_DATABASE_BEGIN
    NAME LEPROVOST
    PATH "leprovost"
    CONSTITUENTS 2 M2 K1
    HORIZONTAL_PROJECTION_BEGIN
      DATUM NAD83
      COORDINATE_SYSTEM GEOGRAPHIC
      UNITS DEGREES
    HORIZONTAL_PROJECTION_END
  TIDAL_DATABASE_END
BOUNDARY_END
END_PARAMETERS
"""

if __name__ == "__main__":
    write("tdb.zbcards", CARDS)
    write("case.cart", cart())
    write("open.bid", bid())
    grd, tdb = mesh()
    write("db/ec2001.grd", grd)
    write("db/ec2001.tdb", tdb)
    write("leprovost/M2.legi", lattice(40.0, 120.0))
    write("leprovost/K1.legi", lattice(12.0, 250.0))
