#!/usr/bin/env python3
"""Writes storm.txt, the wind-and-pressure file of the basin_storm example.

A low 20 hPa deep with a radius of maximum wind R = 5 km crosses the basin
from west to east along y = 5 km in 24 hours.  Pressure and wind follow a
simple axisymmetric vortex:
    p(r) = p_amb - dp exp(-(r/R)^2)
    V(r) = Vmax (r/R) exp((1 - (r/R)^2) / 2)     counter-clockwise
The field grid has 7 rows (y = 15 km down to -3 km, 3 km apart) and 11
columns (x = -5 km to 25 km, 3 km apart); one record per hour, rows outer,
each line u v p [m/s, m/s, Pa].  The file runs one hour past the 24 hours of
the run: at the last step the model reads the record that follows it.
"""
import math

P_AMB, DP, R, VMAX = 101325.0, 2000.0, 5000.0, 20.0
NROW, NCOL, YTOP, XLEFT, D = 7, 11, 15000.0, -5000.0, 3000.0
HOURS = 24

with open("storm.txt", "w") as f:
    for k in range(HOURS + 2):
        xc, yc = -5000.0 + 30000.0 * k / HOURS, 5000.0
        for i in range(NROW):
            for j in range(NCOL):
                x, y = XLEFT + j * D, YTOP - i * D
                dx, dy = x - xc, y - yc
                r = math.hypot(dx, dy)
                s = r / R
                p = P_AMB - DP * math.exp(-s * s)
                v = VMAX * s * math.exp(0.5 * (1.0 - s * s))
                u, w = (-v * dy / r, v * dx / r) if r > 0 else (0.0, 0.0)
                f.write(f"{u:.3f} {w:.3f} {p:.1f}\n")
