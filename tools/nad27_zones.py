#!/usr/bin/env python3
"""Writes source/geospatial/proj_nad27_table.cpp: the defining constants of the
NAD27 state plane zones, from the EPSG dataset as PROJ carries it.

    tools/nad27_zones.py [/usr/share/proj/proj.db] > source/geospatial/proj_nad27_table.cpp
    tools/nad27_zones.py --reference > tests/geospatial/nad27_reference_points.h

The database comes with the Debian package proj-data.  Zone ZZZZ (the
four-digit state plane code) is EPSG conversion 1ZZZZ; where the dataset has
deprecated that one, its replacement of the same name is taken (and is not a
zone of its own code as well); a zone is a state plane conversion ("CS27",
Arizona's "Coordinate System", Michigan's old "State Plane" zones) that a
projected CRS on the Clarke 1866 ellipsoid uses.  Angles are
written in decimal degrees (the dataset's sexagesimal values decoded exactly),
lengths in metres (US survey foot = 1200/3937 m).  Zones of methods that the
table does not hold (the American Samoa and Guam projections) are left out.
For the oblique Mercator zone the table holds the grid coordinates of the
projection centre, evaluated with PROJ's cs2cs (package proj-bin).  Only this
script writes the table; the build does not run it.
"""
import re
import sqlite3
import subprocess
import sys
from decimal import Decimal
from fractions import Fraction

ARGS = [a for a in sys.argv[1:] if a != "--reference"]
REFERENCE = "--reference" in sys.argv[1:]
DB = ARGS[0] if ARGS else "/usr/share/proj/proj.db"

TM, LCC, LCC_MICHIGAN, HOM_A = 9807, 9802, 1051, 9812
KINDS = {TM: "T", LCC: "L", LCC_MICHIGAN: "L", HOM_A: "O"}


def angle(value, uom):
    """Decimal degrees of an EPSG angle value."""
    if uom == 9102:
        return Fraction(Decimal(repr(value)))
    if uom != 9110:
        raise SystemExit(f"angle unit {uom} not handled")
    d = Decimal(repr(value))
    sign = -1 if d < 0 else 1
    d = abs(d)
    deg = int(d)
    rest = (d - deg) * 100
    minutes = int(rest)
    seconds = (rest - minutes) * 100
    return sign * (Fraction(deg) + Fraction(minutes) / 60 + Fraction(seconds) / 3600)


def length(value, uom):
    """Metres of an EPSG length value."""
    v = Fraction(Decimal(repr(value)))
    if uom == 9001:
        return v
    if uom == 9003:
        return v * Fraction(1200, 3937)
    if uom == 9002:
        return v * Fraction(3048, 10000)
    raise SystemExit(f"length unit {uom} not handled")


def zone_crs(db, conversion):
    """The projected CRS of a zone's conversion (on Clarke 1866), its geographic CRS and its length unit."""
    row = db.execute("select p.code, p.geodetic_crs_code from projected_crs p"
                     " join geodetic_crs g on g.auth_name = p.geodetic_crs_auth_name and g.code = p.geodetic_crs_code"
                     " join geodetic_datum d on d.auth_name = g.datum_auth_name and d.code = g.datum_code"
                     " where p.auth_name = 'EPSG' and p.conversion_auth_name = 'EPSG' and p.conversion_code = ?"
                     " and d.ellipsoid_code = 7008 and p.deprecated = 0 order by p.geodetic_crs_code != 4267, p.code",
                     (conversion,)).fetchone()
    if row is None:
        raise SystemExit(f"no projected CRS uses conversion {conversion}")
    units = db.execute("select a.uom_code from projected_crs p join axis a on a.coordinate_system_auth_name ="
                       " p.coordinate_system_auth_name and a.coordinate_system_code = p.coordinate_system_code"
                       " where p.auth_name = 'EPSG' and p.code = ?", (row[0],)).fetchone()[0]
    return int(row[0]), int(row[1]), int(units)


def grid_coordinates(db, conversion, lat, lon):
    """Easting and northing [m] of a point in the projected CRS of a conversion, by cs2cs."""
    crs, geog, units = zone_crs(db, conversion)
    res = subprocess.run(["cs2cs", "-f", "%.9f", f"EPSG:{geog}", f"EPSG:{crs}"], check=True, capture_output=True,
                         text=True, input=f"{float(lat)!r} {float(lon)!r}\n").stdout.split()
    return length(float(res[0]), units), length(float(res[1]), units)


def write_reference(db, zones, version, proj, num):
    """One point of every zone and its grid coordinates by PROJ, for the tests."""
    out = sys.stdout
    out.write("// One point of every NAD27 state plane zone and its grid coordinates [m] as\n"
              f"// PROJ {proj} converts it (cs2cs from the zone's geographic CRS to its projected\n"
              f"// CRS of the EPSG dataset {version}, Debian packages proj-bin and proj-data),\n"
              "// written by tools/nad27_zones.py --reference.  Two points per zone: one a\n"
              "// quarter of a degree east of the zone's central meridian (or centre) at the\n"
              "// middle of the standard parallels of a Lambert zone, a degree north of the\n"
              "// origin of a transverse Mercator zone or half a degree north of the oblique\n"
              "// zone's centre; the other three quarters of a degree west of the meridian\n"
              "// and half a degree south of the first.\n#pragma once\n\nnamespace nad27_reference {\n\n"
              "struct Point {\n  int zone;\n  int epsg;       // projected CRS\n"
              "  double lon, lat;  // [deg]\n  double east, north;  // [m]\n};\n\n"
              "inline constexpr Point kPoints[] = {\n")
    for z in zones:
        lat = (z["lat1"] + z["lat2"]) / 2 if z["kind"] == "L" else z["lat0"] + (1 if z["kind"] == "T" else Fraction(1, 2))
        crs, _, _ = zone_crs(db, z["epsg"])
        for dlon, dlat in ((Fraction(1, 4), 0), (Fraction(-3, 4), Fraction(-1, 2))):
            e, n = grid_coordinates(db, z["epsg"], lat + dlat, z["lon0"] + dlon)
            out.write(f"    {{{z['code']}, {crs}, {num(z['lon0'] + dlon)}, {num(lat + dlat)}, {num(e)}, {num(n)}}},\n")
    out.write("};\n\n}  // namespace nad27_reference\n")


def main():
    db = sqlite3.connect(DB)
    version = db.execute("select value from metadata where key = 'EPSG.VERSION'").fetchone()[0]
    proj = db.execute("select value from metadata where key = 'PROJ.VERSION'").fetchone()
    cols = ["code", "name", "method_code", "deprecated"]
    for k in range(1, 8):
        cols += [f"param{k}_code", f"param{k}_value", f"param{k}_uom_code"]
    rows = db.execute(f"select {', '.join(cols)} from conversion where auth_name = 'EPSG'").fetchall()
    by_code = {}
    by_name = {}
    for r in rows:
        rec = dict(zip(cols, r))
        by_code[int(rec["code"])] = rec
        if not rec["deprecated"]:
            by_name.setdefault(rec["name"], []).append(rec)

    # Conversions that some projected CRS on the Clarke 1866 ellipsoid uses.
    clarke = {int(c) for (c,) in db.execute(
        "select distinct p.conversion_code from projected_crs p"
        " join geodetic_crs g on g.auth_name = p.geodetic_crs_auth_name and g.code = p.geodetic_crs_code"
        " join geodetic_datum d on d.auth_name = g.datum_auth_name and d.code = g.datum_code"
        " where p.conversion_auth_name = 'EPSG' and d.ellipsoid_auth_name = 'EPSG' and d.ellipsoid_code = 7008")}

    # The state plane zones among them (not the BLM, Shackleford or Wisconsin
    # grids that share the code range).
    spcs = re.compile(r"CS27|Coordinate System|State Plane")

    zones = []
    used = set()
    for code in range(10101, 16000):
        rec = by_code.get(code)
        if rec is None:
            continue
        if rec["deprecated"]:
            alive = by_name.get(rec["name"], [])
            if not alive:
                continue
            rec = alive[0]
        taken = int(rec["code"])
        if taken in used or taken not in clarke or not spcs.search(rec["name"]):
            continue
        used.add(taken)
        method = int(rec["method_code"])
        if method not in KINDS:
            continue
        p = {}
        for k in range(1, 8):
            c = rec[f"param{k}_code"]
            if c is not None:
                p[int(c)] = (rec[f"param{k}_value"], int(rec[f"param{k}_uom_code"]))
        z = {"code": code - 10000, "kind": KINDS[method], "name": rec["name"], "epsg": int(rec["code"]),
             "lat0": 0, "lon0": 0, "lat1": 0, "lat2": 0, "k0": 1, "alpha": 0, "fe": 0, "fn": 0, "kell": 1}
        if method == TM:
            z["lat0"], z["lon0"] = angle(*p[8801]), angle(*p[8802])
            z["k0"] = Fraction(Decimal(repr(p[8805][0])))
            z["fe"], z["fn"] = length(*p[8806]), length(*p[8807])
        elif method in (LCC, LCC_MICHIGAN):
            z["lat0"], z["lon0"] = angle(*p[8821]), angle(*p[8822])
            z["lat1"], z["lat2"] = angle(*p[8823]), angle(*p[8824])
            z["fe"], z["fn"] = length(*p[8826]), length(*p[8827])
            if method == LCC_MICHIGAN:
                z["kell"] = Fraction(Decimal(repr(p[1038][0])))
        else:
            z["lat0"], z["lon0"] = angle(*p[8811]), angle(*p[8812])
            z["alpha"] = angle(*p[8813])
            if angle(*p[8814]) != z["alpha"]:
                raise SystemExit(f"zone {code}: skew and rectified angles differ")
            z["k0"] = Fraction(Decimal(repr(p[8815][0])))
            # The grid coordinates of the projection centre (EPSG's Ec, Nc of
            # the variant that measures u from the centre), by PROJ itself.
            z["fe"], z["fn"] = grid_coordinates(db, taken, z["lat0"], z["lon0"])
        zones.append(z)

    def num(f):
        return repr(float(f))

    out = sys.stdout
    if REFERENCE:
        write_reference(db, zones, version, proj[0] if proj else "?", num)
        return
    out.write("// NAD27 state plane zones: the defining constants of every zone of the\n"
              "// Clarke 1866 state plane coordinate systems, one row per zone code.\n"
              f"// Generated by tools/nad27_zones.py from the EPSG dataset {version}\n"
              f"// (proj.db of PROJ {proj[0] if proj else '?'}, Debian package proj-data).  Do not edit:\n"
              "// run the script again.  Zone ZZZZ is EPSG conversion 1ZZZZ, or its\n"
              "// replacement where the dataset deprecated it (noted with the code used).\n"
              "#include \"geospatial/proj_nad27.h\"\n\nnamespace zeb {\n\n"
              "const std::vector<Nad27Zone>& nad27_zones() {\n"
              "  // code, kind, lat0, lon0, lat1, lat2, k0, alpha, fe, fn, kell, name\n"
              "  static const std::vector<Nad27Zone> table = {\n")
    for z in zones:
        note = "" if z["epsg"] == z["code"] + 10000 else f" (EPSG conversion {z['epsg']})"
        out.write(f"      {{{z['code']}, '{z['kind']}', {num(z['lat0'])}, {num(z['lon0'])}, {num(z['lat1'])}, "
                  f"{num(z['lat2'])}, {num(z['k0'])}, {num(z['alpha'])}, {num(z['fe'])}, {num(z['fn'])}, "
                  f"{num(z['kell'])},\n       \"{z['name']}{note}\"}},\n")
    out.write("  };\n  return table;\n}\n\n}  // namespace zeb\n")


main()
