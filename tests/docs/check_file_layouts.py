#!/usr/bin/env python3
"""Every bundled example's input files read by the layouts of docs/files.md.

Each file of examples/ with one of the extensions below is parsed here from
the description in docs/files.md alone (not with the model's readers): the
counts a file gives must match what follows them, the telescoping records
must have their 14 columns and name each other back across opposite sides,
the wave depth file must hold its rows, a spectrum file its records, an
option file its 25 options.  A layout changed in a reader without the
reference (or the other way round) shows up as an example this parse
refuses, or one the model refuses while this parse takes it.

Usage: check_file_layouts.py <source root>
Exit status 0 when every file reads by its layout, 1 otherwise.
"""
import pathlib
import re
import shlex
import sys

LAND = -999.0


def items(text):
    """Free-format items of a text: blanks or commas between them, quotes kept together, '/' ends a record."""
    out = []
    for line in text.splitlines():
        line = line.split("!")[0] if not line.lstrip().startswith(("XYS",)) else line
        lex = shlex.shlex(line.replace(",", " "), posix=True)
        lex.whitespace_split = True
        lex.commenters = ""
        for tok in lex:
            if tok == "/":
                break
            if "*" in tok and re.fullmatch(r"\d+\*.+", tok):
                n, v = tok.split("*", 1)
                out += [v] * int(n)
            else:
                out.append(tok)
    return out


def numbers(tokens):
    return [float(t) for t in tokens]


def check_cart(text):
    lines = [l.strip() for l in text.splitlines() if l.strip()]
    keys, blocks, k = {}, {}, 0
    while k < len(lines):
        word = lines[k].split()[0]
        if word.endswith("_BEGIN"):
            end = next(j for j in range(k + 1, len(lines)) if lines[j].split()[0] in (word[:-6] + "_END", "END"))
            blocks[word[:-6]] = numbers(items("\n".join(lines[k + 1:end])))
            k = end + 1
            continue
        keys[word] = lines[k].split()[1:]
        k += 1
    ni, nj = int(keys["GRID_NUMBER_CELLS_X"][0]), int(keys["GRID_NUMBER_CELLS_Y"][0])
    for axis, n in (("X", ni), ("Y", nj)):
        if "GRID_RESOLUTION_" + axis in keys:
            assert float(keys["GRID_RESOLUTION_" + axis][0]) > 0
        elif "GRID_RESOLUTION_" + axis in blocks:
            assert len(blocks["GRID_RESOLUTION_" + axis]) == n, f"{n} widths along {axis}"
        else:
            c = blocks.get("GRID_COORDS_" + ("I" if axis == "X" else "J"))
            assert c is not None and len(c) == n + 1, f"{n + 1} edges along {axis}"
    assert len(blocks["GRID_DEPTHS"]) == ni * nj, f"{ni} x {nj} depths, found {len(blocks['GRID_DEPTHS'])}"
    if "GRID_ACTIVITY" in blocks or "GRID_ACTIVE" in blocks:
        assert len(blocks.get("GRID_ACTIVITY", blocks.get("GRID_ACTIVE"))) == ni * nj
    float(keys["GRID_ANGLE"][0]), float(keys["GRID_ORIGIN_X"][0]), float(keys["GRID_ORIGIN_Y"][0])
    return f"{ni} x {nj} cells"


OPPOSITE = {0: (4, 5), 1: (4, 5), 2: (6, 7), 3: (6, 7), 4: (0, 1), 5: (0, 1), 6: (2, 3), 7: (2, 3)}
SIGN = {0: (0, 1), 1: (0, 1), 2: (1, 0), 3: (1, 0), 4: (0, -1), 5: (0, -1), 6: (-1, 0), 7: (-1, 0)}


def check_tel(text):
    lines = text.splitlines()
    head = items(lines[1])
    n = int(head[3])
    recs = []
    for k in range(n):
        row = items(lines[2 + k])
        assert len(row) == 14, f"record {k + 1} has {len(row)} columns"
        rec = numbers(row)
        assert int(rec[0]) == k + 1, f"record {k + 1} has the id {rec[0]}"
        recs.append(rec)
    assert all(not l.strip() for l in lines[2 + n:]), "lines after the records"
    faces = 0
    for rec in recs:
        if rec[13] == LAND:
            continue
        nf = 0
        for s in range(8):
            j = int(rec[5 + s])
            if s % 2 == 1 and j == 0:
                continue
            nf += 1
            if j == 0 or recs[j - 1][13] == LAND:
                continue
            back = [int(recs[j - 1][5 + t]) for t in OPPOSITE[s]]
            assert int(rec[0]) in back, f"cell {int(rec[0])} names {j} on side {s // 2 + 1}, which does not name it back"
            sx, sy = SIGN[s]
            dx, dy = recs[j - 1][1] - rec[1], recs[j - 1][2] - rec[2]
            assert dx * sx + dy * sy > 0, f"cell {j} does not lie on side {s // 2 + 1} of cell {int(rec[0])}"
        assert 4 <= nf <= 6, f"cell {int(rec[0])} has {nf} faces"
        faces += nf
    return f"{n} records, {faces} faces of active cells"


def check_2dm(text):
    nodes, elems, strings = {}, {}, 0
    current = []
    for line in text.splitlines():
        tok = line.split()
        if not tok:
            continue
        if tok[0] == "ND":
            nodes[int(tok[1])] = numbers(tok[2:5])
        elif tok[0] in ("E3T", "E4Q"):
            k = 3 if tok[0] == "E3T" else 4
            elems[int(tok[1])] = [int(t) for t in tok[2:2 + k]]
        elif tok[0] == "NS":
            for t in tok[1:]:
                v = int(t)
                current.append(abs(v))
                if v < 0:
                    strings += 1
                    current = []
                    break
    assert sorted(nodes) == list(range(1, len(nodes) + 1)), "node ids 1 ... N"
    assert sorted(elems) == list(range(1, len(elems) + 1)), "element ids 1 ... N"
    for e, ns in elems.items():
        assert all(n in nodes for n in ns), f"element {e} names a node that is not there"
    assert not current, "a node string without its closing negative id"
    return f"{len(elems)} elements, {len(nodes)} nodes, {strings} node strings"


def check_bid(text):
    v = [int(float(t)) for t in items(text)]
    nstr, k, sizes = v[0], 1, []
    for _ in range(nstr):
        n = v[k]
        assert n >= 0
        sizes.append(n)
        k += 1 + n
    assert k == len(v), f"{len(v) - k} numbers after the last string"
    return f"{nstr} strings of {sizes} cells"


def check_xys(text):
    lines = [l for l in text.splitlines() if l.strip()]
    head = items(lines[0])
    n = int(head[2])
    pairs = numbers(items("\n".join(lines[1:])))
    assert len(pairs) == 2 * n, f"{n} pairs promised, {len(pairs) / 2:g} given"
    xs = pairs[0::2]
    assert all(b > a for a, b in zip(xs, xs[1:])), "x must increase"
    return f"{n} points"


def check_dep(text):
    lines = [l for l in text.splitlines() if l.strip()]
    head = items(lines[0])
    ni, nj = int(head[0]), int(head[1])
    assert float(head[2]) > 0
    rows = [numbers(items(l)) for l in lines[1:]]
    assert len(rows) == nj and all(len(r) == ni for r in rows), f"{nj} rows of {ni} depths"
    return f"{ni} x {nj} depths"


def check_eng(text):
    v = items(text)
    nf, nd = int(v[0]), int(v[1])
    f = numbers(v[2:2 + nf])
    assert all(b > a for a, b in zip(f, f[1:])), "frequencies increase"
    k, records = 2 + nf, 0
    while k < len(v):
        date, wspd, wdir, fp, wlev = numbers(v[k:k + 5])
        assert 0 <= wspd <= 200 and abs(wdir) <= 360
        assert fp == 0 or f[0] <= fp <= f[-1], f"peak frequency {fp} outside the file's"
        e = numbers(v[k + 5:k + 5 + nf * nd])
        assert len(e) == nf * nd and min(e) >= 0, f"record {records + 1}: {nf} x {nd} energies"
        k += 5 + nf * nd
        records += 1
    assert records >= 1
    return f"{nf} frequencies x {nd} directions, {records} records"


def check_std(text):
    lines = text.splitlines()
    if any(l.lstrip().startswith("!") for l in lines):
        return "keyword form"
    v = items(lines[0])
    assert len(v) == 25, f"{len(v)} options on the first line"
    kout = int(float(v[4]))
    rest = [int(float(t)) for t in items("\n".join(lines[1:]))]
    k = 2 * abs(kout)
    assert len(rest) >= k
    inest = rest[k] if len(rest) > k else 0
    assert len(rest) == k + (1 + 2 * inest if len(rest) > k else 0), "the cell lists after the options"
    return f"25 options, kout {kout}, inest {inest}"


def check_sim(text):
    lines = text.splitlines()
    assert lines[0][:10].strip(), "the model word in columns 1-10"
    numbers(lines[0][10:90].split()[:3])
    keys = []
    for l in lines[1:]:
        if not l.strip() or l[0] in "!#":
            continue
        key, name = l[:6].strip(), l[6:].strip()
        assert key and name, f"keyword line '{l}'"
        keys.append(key)
    return " ".join(keys)


CHECKS = {".cart": check_cart, ".tel": check_tel, ".2dm": check_2dm, ".bid": check_bid, ".xys": check_xys,
          ".dep": check_dep, ".eng": check_eng, ".std": check_std, ".sim": check_sim}


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    doc = (root / "docs" / "files.md").read_text()
    failures, seen = 0, {}
    for path in sorted((root / "examples").rglob("*")):
        check = CHECKS.get(path.suffix)
        if not check:
            continue
        rel = path.relative_to(root)
        seen[path.suffix] = seen.get(path.suffix, 0) + 1
        try:
            print(f"{rel}: {check(path.read_text(encoding='utf-8-sig'))}")
        except Exception as e:  # a layout this parse refuses
            failures += 1
            print(f"{rel}: does not read by the layout of docs/files.md: {type(e).__name__} {e}")
    for ext in CHECKS:
        if f"(`{ext}`)" not in doc:
            failures += 1
            print(f"docs/files.md has no section for {ext}")
        if ext not in seen:
            print(f"no example holds a {ext} file")
    print(f"{sum(seen.values())} example files read, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
