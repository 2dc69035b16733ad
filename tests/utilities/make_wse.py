"""Writes a KOVA water-level solution file with h5py, as a run writes one, and
prints the per-value maximum over its steps (one value a line).

usage: make_wse.py FILE NSTEPS
The file holds "Simulation/Maximum Water_Elevation" (listed first) and
"Simulation/Water_Elevation" with NSTEPS steps of 6 values; value 4 is dry
(-999) throughout and value 6 is dry at some steps.
"""
import sys

import h5py
import numpy as np

path, nsteps = sys.argv[1], int(sys.argv[2])


def s(text):
    return np.array([text.encode()], dtype=f"S{len(text) + 1}")


def dataset(parent, name, values):
    g = parent.create_group(name)
    g.attrs["Grouptype"] = s("DATASET SCALAR")
    g.attrs["TimeUnits"] = s("Hours")
    g.attrs["DatasetUnits"] = s("m")
    g.attrs["DatasetCompression"] = np.array([-1], "<i4")
    g.attrs["Reftime"] = np.array([983316.754954], "<f8")
    n = values.shape[0]
    g.create_dataset("Times", data=np.arange(n, dtype="<f8") * 0.5, maxshape=(None,), chunks=(10,))
    g.create_dataset("Values", data=values, maxshape=(None, values.shape[1]), chunks=(1, values.shape[1]))
    g.create_dataset("Mins", data=values.min(axis=1), maxshape=(None,), chunks=(10,))
    g.create_dataset("Maxs", data=values.max(axis=1), maxshape=(None,), chunks=(10,))
    p = g.create_group("PROPERTIES")
    p.attrs["Grouptype"] = s("PROPERTIES")
    p["nullvalue"] = np.array([-999.0], "<f4")


rng = np.random.default_rng(7)
wse = rng.uniform(-1.0, 2.0, size=(nsteps, 6)).astype("<f4")
wse[:, 3] = -999.0
wse[::2, 5] = -999.0
with h5py.File(path, "w") as f:
    f["File Type"] = s("Kova")
    f["File Version"] = np.array([2.0], "<f4")
    sim = f.create_group("Simulation")
    sim.attrs["Grouptype"] = s("Generic")
    dataset(sim, "Maximum Water_Elevation", np.full((1, 6), 99.0, "<f4"))
    dataset(sim, "Water_Elevation", wse)
for v in wse.max(axis=0):
    print(repr(float(v)))
