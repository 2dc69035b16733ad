"""Writes KOVA input files with h5py, independently of the model's library.

usage: make_kova_inputs.py DIR

DIR/grid.h5        a Cartesian grid as the pre-processor writes it; its twin
                   is the ".cart" text kGridCart of kova_inputs_test.cpp (same
                   counts, edges, depths and cell types)
DIR/grid_odd.h5    100 cell types, 10 CoordsI and 11 CoordsJ values
DIR/grid_short.h5  a depth dataset of 11 values for a 4 x 3 grid
DIR/datasets.h5    dataset groups read by the dataset readers:
                   Sim/eta      scalar, 3 steps of 20 values, Reftime
                   Sim/vel      vector, 2 steps of 20 values
                   Sim/noref    scalar without "Reftime"
                   Sim/badtimes scalar whose "Times" holds a text, not numbers
                   Sim/strings  scalar whose "Values" hold texts, 1 step of 20
                   Sim/vel3     vector of 3 components, 1 step of 20 values
"""
import sys

import h5py
import numpy as np

out = sys.argv[1]


def s(text):
    return np.array([text.encode()], dtype=f"S{len(text) + 1}")


def root(f):
    f["File Type"] = s("Kova")
    f["File Version"] = np.array([2.0], dtype="<f4")


def typed_group(parent, path, kind):
    g = parent.create_group(path)
    g.attrs["Grouptype"] = s(kind)
    return g


def dataset_group(parent, path, kind, times, values, reftime=2455211.5, times_data=None):
    g = typed_group(parent, path, "DATASET " + kind)
    g.attrs["TimeUnits"] = s("Hours")
    g.attrs["DatasetUnits"] = s("m")
    g.attrs["DatasetCompression"] = np.array([-1], dtype="<i4")
    if reftime is not None:
        g.attrs["Reftime"] = np.array([reftime], dtype="<f8")
    values = np.asarray(values, dtype="<f4")
    mags = values if values.ndim == 2 else np.sqrt((values**2).sum(axis=2))
    if times_data is None:
        g.create_dataset("Times", data=np.asarray(times, "<f8"), maxshape=(None,), chunks=(10,))
    else:
        g.create_dataset("Times", data=times_data)
    g.create_dataset("Values", data=values, maxshape=(None,) + values.shape[1:], chunks=(1,) + values.shape[1:])
    g.create_dataset("Mins", data=mags.min(axis=1), maxshape=(None,), chunks=(10,))
    g.create_dataset("Maxs", data=mags.max(axis=1), maxshape=(None,), chunks=(10,))
    typed_group(g, "PROPERTIES", "PROPERTIES").create_dataset("nullvalue", data=np.array([-999.0], "<f4"))
    return g


def grid_file(name, coords_i, coords_j, celltypes, depths):
    with h5py.File(f"{out}/{name}", "w") as f:
        root(f)
        grid = typed_group(f, "Bay Grid", "GRID")
        grid.attrs["NumI"] = np.array([len(coords_i)], dtype="<i4")
        grid.attrs["NumJ"] = np.array([len(coords_j)], dtype="<i4")
        grid.create_dataset("CoordsI", data=np.asarray(coords_i, "<f8"))
        grid.create_dataset("CoordsJ", data=np.asarray(coords_j, "<f8"))
        props = typed_group(grid, "GridCellProps", "PROPERTIES")
        props.create_dataset("CellTypes", data=np.asarray(celltypes, "<i4"))
        typed_group(grid, "Datasets", "MULTI DATASETS")
        dataset_group(grid, "Datasets/Depth", "SCALAR", [0.0], [depths])


# The grid: 4 columns of 10, 20, 15, 5 m and 3 rows of 8, 12, 30 m; cell
# types 0 at (3, 2) and (1, 3), depths 1 + id/2 (id = 4 (j - 1) + i), with
# a land depth at (1, 3).
ni, nj = 4, 3
celltypes = [1] * (ni * nj)
depths = [1.0 + id / 2.0 for id in range(1, ni * nj + 1)]
celltypes[7 - 1] = 0
celltypes[9 - 1] = 0
depths[9 - 1] = -999.0
grid_file("grid.h5", [10, 30, 45, 50], [8, 20, 50], celltypes, depths)
grid_file("grid_odd.h5", list(range(1, 11)), list(range(1, 12)), [1] * 100, [1.0] * 100)
grid_file("grid_short.h5", [10, 30, 45, 50], [8, 20, 50], celltypes, depths[:11])

with h5py.File(f"{out}/datasets.h5", "w") as f:
    root(f)
    sim = typed_group(f, "Sim", "MULTI DATASETS")
    n = 20
    dataset_group(sim, "eta", "SCALAR", [0.0, 0.5, 1.0],
                  [[k + 0.25 * id for id in range(1, n + 1)] for k in range(3)])
    dataset_group(sim, "vel", "VECTOR", [0.0, 1.0],
                  [[[id, -id] for id in range(1, n + 1)], [[2 * id, 0.5 * id] for id in range(1, n + 1)]])
    dataset_group(sim, "noref", "SCALAR", [0.0], [[1.0] * n], reftime=None)
    dataset_group(sim, "badtimes", "SCALAR", [0.0], [[1.0] * n], times_data=np.array([b"x"], dtype="S1"))
    dataset_group(sim, "vel3", "VECTOR", [0.0], [[[id, -id, 0.0] for id in range(1, n + 1)]])
    g = dataset_group(sim, "strings", "SCALAR", [0.0], [[1.0] * n])
    del g["Values"]
    g.create_dataset("Values", data=np.array([[b"x"] * n], dtype="S8"))
