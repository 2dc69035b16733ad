"""Writes the KOVA test fixtures with h5py, independently of the library.

usage: make_fixture.py DIR

DIR/kova_fixture.h5   dataset groups laid out as the model's files are
DIR/not_kova.h5       an HDF5 file without "File Type"
DIR/kovax.h5, DIR/kov.h5   "File Type" holding "Kovax" and "Kov"
"""
import sys

import h5py
import numpy as np

out = sys.argv[1]


def s(text):  # one fixed-length text in a one-element array
    return np.array([text.encode()], dtype=f"S{len(text) + 1}")


def root(f, file_type="Kova"):
    f["File Type"] = s(file_type)
    f["File Version"] = np.array([2.0], dtype="<f4")


def dataset_group(parent, path, kind, times, values, **extra):
    g = parent.create_group(path)
    g.attrs["Grouptype"] = s("DATASET " + kind)
    g.attrs["TimeUnits"] = s("Hours")
    g.attrs["DatasetUnits"] = s("m")
    g.attrs["DatasetCompression"] = np.array([5], dtype="<i4")
    g.attrs["Reftime"] = np.array([2451545.0], dtype="<f8")
    values = np.asarray(values, dtype="<f4")
    mags = values if values.ndim == 2 else np.sqrt((values**2).sum(axis=2))
    g.create_dataset("Times", data=np.asarray(times, "<f8"), maxshape=(None,), chunks=(10,))
    g.create_dataset("Values", data=values, maxshape=(None,) + values.shape[1:],
                     chunks=(1,) + values.shape[1:], compression="gzip", compression_opts=5)
    g.create_dataset("Mins", data=mags.min(axis=1), maxshape=(None,), chunks=(10,))
    g.create_dataset("Maxs", data=mags.max(axis=1), maxshape=(None,), chunks=(10,))
    g.create_group("PROPERTIES").create_dataset("nullvalue", data=np.array([-999.0], "<f4"))
    for name, data in extra.items():
        if name == "NumTimes":
            g.attrs["NumTimes"] = np.array([data], dtype="<i4")
        else:
            g.create_dataset(name, data=data)
    return g


with h5py.File(f"{out}/kova_fixture.h5", "w") as f:
    root(f)
    depth = dataset_group(f, "Run1/depth", "SCALAR", [0.0, 1.0, 2.0],
                          [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12]])
    depth["PROPERTIES/label"] = np.array([b"Bed", b"Sand"], dtype="S4")  # no terminator
    dataset_group(f, "Run1/eta", "SCALAR", [0.5, 1.5, 2.5, 3.5, 4.5],
                  np.arange(10).reshape(5, 2), NumTimes=3)
    # Column j of a row holds the value of location Indices[row, j] (-1: none).
    dataset_group(f, "Run1/scattered", "SCALAR", [0.0, 1.0], [[30, 99, 10], [31, 98, 11]],
                  Indices=np.array([[3, -1, 1], [3, -1, 1]], dtype="<i4"))
    dataset_group(f, "Run1/partial", "SCALAR", [0.0], [[20, 0, 40, 10, 0, 30]],
                  Indices=np.array([[2, -1, 4, 1, -1, 3]], dtype="<i4"))
    dataset_group(f, "Run1/vel", "VECTOR", [0.0, 1.0],
                  [[[1, 2], [3, 4], [5, 6]], [[7, 8], [9, 10], [11, 12]]],
                  Active=np.array([[1, 0, 1], [0, 0, 7]], dtype="u1"))
    dataset_group(f, "Run1/vel_idx", "VECTOR", [0.0], [[[1, 2], [3, 4]]],
                  Indices=np.array([[2, 1]], dtype="<i4"))
    generic = f.create_group("Generic")
    generic.attrs["Grouptype"] = s("Generic")
    dataset_group(generic, "salinity", "SCALAR", [0.0], [[35.0]])
    mesh = f.create_group("Mesh1")
    mesh.attrs["Grouptype"] = s("MESH")
    dataset_group(mesh, "hidden", "SCALAR", [0.0], [[1.0]])

with h5py.File(f"{out}/not_kova.h5", "w") as f:
    f["data"] = np.zeros(3)
for name, file_type in (("kovax", "Kovax"), ("kov", "Kov")):
    with h5py.File(f"{out}/{name}.h5", "w") as f:
        root(f, file_type)
