"""Writes a KOVA file holding one group of each family with h5py, laid out as
the library lays them out, for the library's readers to read.

usage: make_families.py FILE
"""
import sys

import h5py
import numpy as np


def s(text):
    return np.array([text.encode()], dtype=f"S{len(text) + 1}")


def stamp(g, kind):
    g.attrs["Grouptype"] = s(kind)


with h5py.File(sys.argv[1], "w") as f:
    f["File Type"] = s("Kova")
    f["File Version"] = np.array([2.0], dtype="<f4")

    # A mesh of 3 triangles on 5 nodes, one type per element.
    m = f.create_group("run/mesh")
    stamp(m, "MESH")
    nodes, elems = m.create_group("Nodes"), m.create_group("Elements")
    stamp(nodes, "NodeGroup")
    stamp(elems, "ElemGroup")
    nodes.attrs["NumNodes"] = np.array([5], "<i4")
    elems.attrs["NumElems"] = np.array([3], "<i4")
    nodes["NodeLocs"] = np.array([[0, 0, -1], [1, 0, -2], [1, 1, -3], [0, 1, -4], [2, 0, -5]], "<f8")
    elems["Types"] = np.array([3, 3, 4], "<i4")
    elems["Nodeids"] = np.array([[1, 2, 3], [1, 3, 4], [2, 5, 3]], "<i4")
    props = m.create_group("PROPERTIES")
    stamp(props, "PROPERTIES")
    props["Guid"] = s("0123-abcd")

    # A 3 by 2 grid extruded by cell (type 3) into 2 layers.
    g = f.create_group("run/grid")
    stamp(g, "GRID")
    for name, v in [("Gridtype", 2), ("Numdimensions", 2), ("Extrudetype", 3), ("Orientation", 1),
                    ("NumI", 3), ("NumJ", 2), ("Extrudelayers", 2)]:
        g.attrs[name] = np.array([v], "<i4")
    g.attrs["Origin"] = np.array([100.0, 200.0, -5.0], "<f8")
    g.attrs["Bearing"] = np.array([30.0], "<f8")
    g["CoordsI"] = np.array([0.0, 10.0, 25.0], "<f8")
    g["CoordsJ"] = np.array([0.0, 5.0], "<f8")
    g["Extrudevals"] = np.arange(12, dtype="<f8") * 0.5

    # Two steps of 2 particle paths.
    p = f.create_group("run/paths")
    stamp(p, "GEOMETRIC PATHS")
    p["Guid"] = s("paths-guid")
    p.attrs["GeompathCompression"] = np.array([-1], "<i4")
    p.attrs["GeompathNullvalue"] = np.array([-99.0], "<f8")
    p.create_dataset("Times", data=np.array([0.0, 0.5], "<f8"), maxshape=(None,), chunks=(10,))
    locs = np.array([[[1, 2, 3], [4, 5, 6]], [[7, 8, 9], [10, 11, 12]]], "<f8")
    p.create_dataset("Locations", data=locs, maxshape=(None, None, 3), chunks=(1, 20, 3), fillvalue=-99.0)

    # A multi-dataset group.
    md = f.create_group("run/multi")
    stamp(md, "MULTI DATASETS")
    md["Guid"] = s("multi-guid-0001")

    # Cross sections: 2 sections, names, geometry of section 1.
    x = f.create_group("run/xs")
    stamp(x, "MESH")
    for sub, kind in [("CrossSectionGeometry", "GeomGroup"), ("LineProperties", "LineGroup"),
                      ("PointProperties", "PointGroup"), ("Profiles", "ProfilesGroup"), ("XSECS", "XSECSGroup")]:
        stamp(x.create_group(sub), kind)
    x["XSECS/XSECS"] = np.array([2], "<i4")
    x["XSECS/CS ID"] = np.array([11, 12], "<i4")
    x["XSECS/CS Name"] = np.array([b"upper", b"lower reach"], dtype="S12")
    for i in range(2):
        stamp(x.create_group(f"CrossSectionGeometry/CrossSectionGeometry{i}"), "GeomGroup")
    x["CrossSectionGeometry/CrossSectionGeometry1/Geometry Z"] = np.array([-1.0, -2.5, -1.5], "<f8")
    x["XSECS/Type"] = np.array([b"a", b"b"], dtype="S2")  # not integers
    x["PointProperties/Point Prop. Exclusive"] = np.array([1, 0, 1], "<i4")
