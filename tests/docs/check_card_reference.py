#!/usr/bin/env python3
"""The card reference docs/cards.md names exactly the cards the readers take.

The card names are taken from the readers' own code, never from a copy:

  - card_is(<card variable>, {"A", "B", ...}) and <card variable> == "A"
    (or !=) in every source file, where the card variable is `card`, or the
    variable a block reader of that file keeps its cards in (FILE_VARIABLES);
  - the card tables of the output reader (static const std::vector<...Card>
    with the names of each entry: the ON/OFF switches, the time-list, file,
    interval and observation-block cards);
  - the end cards handed to a block reader (read_block(..., {"X_END", ...}));
  - the numbered cards recognised by their stem (card.substr(0, n) == "STEM_"
    with the digit checked against a range: TIME_LIST_1 ... TIME_LIST_4);
  - ZEB_VERSION and END_PARAMETERS, recognised by their first letters, and
    the percentile datasets Dpp_DATASET, recognised by "_DATASET" after the
    percentile;
  - the keywords of the wave simulation file (its table of keys).

A file that reads cards from a card stream (it calls next_card) must be one
whose card variable is known here, or one of the readers of other file formats
(OTHER_FORMATS): a reader added under a new variable name fails this test
instead of being passed over.

The reference lists each card (with the other names it is taken under) in the
first column of a table row, in backquotes; a block row names its end cards
as well.  Every name so listed must be taken by a reader, and every name a
reader takes must be listed.  Exit status 0 when both hold, 1 otherwise, with
the names that differ.
"""
import pathlib
import re
import sys

# Block readers that keep the card of a block line in another variable.
FILE_VARIABLES = {
    "meteorological/met_cards.cpp": ["w"],
    "salinity/sal_cards.cpp": ["w"],
    "temperature/heat_cards.cpp": ["w"],
    "solvers/solv_block.cpp": ["word"],
    "structures/struct_weir_block.cpp": ["name"],
    "geospatial/proj_blocks.cpp": ["key"],
    "output/out_cards.cpp": ["word"],
}
# Variables compared only with end cards in these files (the other words
# compared there are values, not cards).
END_ONLY_VARIABLES = {
    "boundaries/bnd_cards.cpp": ["word"],
}
# Readers of other formats that compare their own keywords: the 2DM mesh,
# the Cartesian grid file's header, the DEK ASCII dataset files.
OTHER_FORMATS = {
    "geospatial/read_2dm.cpp",
    "geospatial/read_grid_cart.cpp",
    "input/dek_ascii_reader.cpp",
    "core/card_stream.cpp",
}
# Files that read a card file only to hand each card to a reader elsewhere.
DELEGATES = {
    "main/command_line.cpp",  # the steering cards of a card file, for the wave run
}

STRING = re.compile(r'"([^"]*)"')


def is_end_card(name):
    return name == "END" or name.endswith("_END")


def source_cards(source):
    cards = {}

    def add(name, where):
        name = name.strip()
        if name:
            cards.setdefault(name, where)

    unknown_readers = []
    for path in sorted(source.rglob("*.cpp")):
        rel = path.relative_to(source).as_posix()
        if rel in OTHER_FORMATS:
            continue
        text = path.read_text(errors="replace")
        variables = ["card"] + FILE_VARIABLES.get(rel, [])
        found = False
        for var in variables + END_ONLY_VARIABLES.get(rel, []):
            end_only = var in END_ONLY_VARIABLES.get(rel, [])
            for m in re.finditer(r"card_is\(\s*" + var + r"\s*,\s*\{([^}]*)\}", text):
                names = STRING.findall(m.group(1))
                if end_only and not all(is_end_card(n) for n in names):
                    continue
                for n in names:
                    add(n, rel)
                    found = True
            if end_only:
                continue
            for m in re.finditer(r"\b" + var + r'\s*(?:==|!=)\s*"([^"]*)"', text):
                add(m.group(1), rel)
                found = True
        # A block reader handed its end cards: read_block(m, cs, "X_BEGIN", limit, {"X_END", "END"}, ...)
        # or read_block(cs, limit, {"X_END", "END"}, ...).
        for m in re.finditer(r'read_block\((?:m, )?cs, (?:"[^"]*", )?\w+,\s*\{([^}]*)\}', text):
            for n in STRING.findall(m.group(1)):
                add(n, rel)
                found = True
        for m in re.finditer(r"static const std::vector<\w+Card> \w+ = \{(.*?)\n\s*\};", text, re.S):
            for n in STRING.findall(m.group(1)):
                add(n, rel)
                found = True
        for m in re.finditer(
            r'card\.substr\(0, \d+\) == "([A-Z_]+_)" && card\[\d+\] >= \'(\d)\' && card\[\d+\] <= \'(\d)\'', text
        ):
            for k in range(int(m.group(2)), int(m.group(3)) + 1):
                add(m.group(1) + str(k), rel)
                found = True
        for m in re.finditer(r'card\.substr\(0, (\d+)\) == "([A-Z_]+)"', text):
            if int(m.group(1)) == len(m.group(2)) and not m.group(2).endswith("_"):
                add(m.group(2), rel)
                found = True
        # A family recognised by the characters after its first ones: the
        # percentile datasets Dpp_DATASET (pp the percentile) are listed
        # under that name.
        for m in re.finditer(r'card\.substr\(([1-9]\d*), \d+\) == "([A-Z_]+)"', text):
            if int(m.group(1)) == 3 and m.group(2) == "_DATASET":
                add("Dpp_DATASET", rel)
            else:
                add("?" * int(m.group(1)) + m.group(2), rel)  # a family this check cannot name
            found = True
        if "next_card(" in text and not found and rel not in DELEGATES:
            unknown_readers.append(rel)
    return cards, unknown_readers


def wave_keywords(source):
    text = (source / "waves" / "wave_sim_file.cpp").read_text()
    m = re.search(r"static const Key keys\[\] = \{(.*?)\};", text, re.S)
    if not m:
        return {}
    return {n.strip(): "waves/wave_sim_file.cpp" for n in re.findall(r'\{"([^"]*)",\s*\d+\}', m.group(1))}


def reference_cards(doc):
    cards = {}
    for number, line in enumerate(doc.read_text().splitlines(), 1):
        if not line.startswith("|"):
            continue
        cells = line.strip().strip("|").split("|")
        first = cells[0]
        if re.fullmatch(r"\s*-+\s*", first):
            continue
        for n in re.findall(r"`([^`]+)`", first):
            cards.setdefault(n.strip(), number)
    return cards


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    source = root / "source"
    doc = root / "docs" / "cards.md"
    taken, unknown_readers = source_cards(source)
    taken.update(wave_keywords(source))
    listed = reference_cards(doc)
    status = 0
    if unknown_readers:
        status = 1
        print("Files that read cards under a variable this check does not know (add them to FILE_VARIABLES):")
        for f in unknown_readers:
            print("  " + f)
    missing = sorted(set(taken) - set(listed))
    if missing:
        status = 1
        print(f"Cards taken by a reader but missing from {doc}:")
        for n in missing:
            print(f"  {n}   (source/{taken[n]})")
    extra = sorted(set(listed) - set(taken))
    if extra:
        status = 1
        print(f"Cards in {doc} that no reader takes:")
        for n in extra:
            print(f"  {n}   (line {listed[n]})")
    print(f"{len(taken)} card names taken by the readers, {len(listed)} listed in {doc.name}")
    return status


if __name__ == "__main__":
    sys.exit(main())
