"""Prints what h5py sees in an HDF5 file, one "path:field=value" per line.

Datasets: dtype, shape, maxshape, chunks, compression, level, fill, data.
Attributes: path@name:dtype and path@name=value.  Groups: path:group=1.
Used by the KOVA tests as a reader independent of the library.
"""
import sys

import h5py
import numpy as np


def text(v):
    if isinstance(v, bytes):
        return v.decode()
    if isinstance(v, np.ndarray):
        if v.dtype.kind == "S":
            return repr([x.decode() for x in v.ravel()])
        return repr(v.tolist())
    if isinstance(v, np.generic):
        return repr(v.item())
    return repr(v)


def attrs(path, obj):
    for name in obj.attrs:
        aid = obj.attrs.get_id(name)
        v = obj.attrs[name]
        print(f"{path}@{name}:dtype={aid.dtype.str}")
        print(f"{path}@{name}:shape={aid.shape}")
        print(f"{path}@{name}={text(v)}")


def visit(name, obj):
    path = "/" + name
    if isinstance(obj, h5py.Group):
        print(f"{path}:group=1")
    else:
        print(f"{path}:dtype={obj.dtype.str}")
        print(f"{path}:shape={obj.shape}")
        print(f"{path}:maxshape={obj.maxshape}")
        print(f"{path}:chunks={obj.chunks}")
        print(f"{path}:compression={obj.compression}")
        print(f"{path}:level={obj.compression_opts}")
        print(f"{path}:shuffle={obj.shuffle}")
        print(f"{path}:fill={text(obj.fillvalue)}")
        print(f"{path}:data={text(obj[()])}")
    attrs(path, obj)


with h5py.File(sys.argv[1], "r") as f:
    attrs("", f)
    f.visititems(visit)
