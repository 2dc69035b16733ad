#!/usr/bin/env python3
"""The defaults docs/cards.md gives are the ones a run takes.

A minimal case (a Cartesian grid, a time step, a duration, sediment and
salinity switched on with a grain size, nothing else), and a second one that
adds output groups, a save point and observation cells, are run in a scratch
directory, and for each card of the table below, a card its case does not
give, the value the run's summary prints in the diagnostic log is compared
with the Default column of the card's row in the reference.  The summary is
the run's own account of the settings it took; the reference is read as a
user reads it, so a default changed in the code or in the reference alone
fails here, with both values printed.

Usage: check_card_defaults.py <zeb2d> <source root> <scratch directory>
Exit status 0 when every default agrees, 1 otherwise.
"""
import pathlib
import re
import shutil
import subprocess
import sys

CASE = """GRID_FILE "grid.cart"
HYDRO_TIMESTEP 300.0 sec
DURATION_RUN 0.25 hrs
CALC_SEDIMENT_TRANSPORT ON
CONSTANT_GRAIN_SIZE 0.2 mm
CALC_SALINITY ON
END_PARAMETERS
"""

# The minimal case with output groups on a time list, a save point and one
# cell of each observation list: the summary then names the groups' files
# and the series' intervals.  A card file of version 3.8 or later (and
# only such a file) writes each group into a file of its own.  Cell 1 lies
# at (125, 125) m.
OUTPUT_CASE = CASE.replace("END_PARAMETERS\n", """ZEB_VERSION 5.2
TIME_LIST_1 1 0.0 0.25 0.25
EDDY_OUT_TIMES_LIST 1
SED_OUT_TIMES_LIST 1
SALT_OUT_TIMES_LIST 1
BED_OUT_TIMES_LIST 1
STRESS_OUT_TIMES_LIST 1
SAVE_POINT "p1" 1 125.0 125.0 HYDRO
ELEV_OBS_CELLS_BEGIN
  1 "c1"
ELEV_OBS_CELLS_END
FLOW_OBS_CELLS_BEGIN
  1 "c1"
FLOW_OBS_CELLS_END
Q_TRANS_OBS_CELLS_BEGIN
  1 "c1"
Q_TRANS_OBS_CELLS_END
BED_OBS_CELLS_BEGIN
  1 "c1"
BED_OBS_CELLS_END
END_PARAMETERS
""")

CASES = {"minimal": CASE, "output": OUTPUT_CASE}
# The time step the cases take [s].
TIME_STEP = 300.0

# (section of the reference, card, heading of the summary block the label
# stands under, label in the summary, summary value per reference value[,
# case]).  A number is compared to the digits the summary prints; a word is
# compared without regard to case.  Where the reference names the value a
# regular Cartesian grid takes apart from the general default, "regular
# Cartesian" says that this is the value the minimal case must show;
# "<case>" compares a file name of the reference, `<case>_wse.h5`, with the
# one the summary prints for the case "case"; "time step" compares a
# default that the reference gives as the time step with the seconds the
# summary prints.  The case is the minimal one unless named.
TABLE = [
    ("Flow model", "WATER_TEMPERATURE", "Water Properties:", "Temperature:", 1.0),
    ("Salinity", "WATER_SALINITY", "Water Properties:", "Salinity:", 1.0),
    ("Flow model", "DRYING_DEPTH", "Wetting and Drying", "Drying Depth:", 1.0),
    ("Flow model", "WATER_PONDING", "Wetting and Drying", "Water Ponding:", None),
    ("Flow model", "CORIOLIS_APPROXIMATION", "Hydrodynamics", "Coriolis Approximation:", None),
    ("Flow model", "TURBULENCE_MODEL", "Hydrodynamics", "Turbulence Model:", None),
    ("Flow model", "EDDY_VISCOSITY_CONSTANT", "Coefficients", "Constant:", 1.0),
    ("Flow model", "EDDY_VISCOSITY_BOTTOM", "Coefficients", "Current Bottom Shear:", 1.0),
    ("Flow model", "EDDY_VISCOSITY_HORIZONTAL", "Coefficients", "Current Horizontal Shear:", 1.0),
    ("Numerical methods", "TEMPORAL_SCHEME", "Numerical Methods", "Temporal Scheme:", None),
    ("Numerical methods", "ADVECTION_SCHEME", "Numerical Methods", "Advection Scheme:", None),
    ("Numerical methods", "MATRIX_SOLVER", "Numerical Methods", "Matrix Solver:", None),
    ("Numerical methods", "PRESSURE_RELAXATION", "Numerical Methods", "Pressure Relaxation:", 1.0),
    ("Numerical methods", "VELOCITY_RELAXATION", "Numerical Methods", "Velocity Relaxation:", 1.0),
    ("Numerical methods", "PRESSURE_MAX_RESIDUAL", "Numerical Methods", "Pressure Max Residual:", 1.0),
    ("Numerical methods", "PRESSURE_TARGET_RESIDUAL", "Numerical Methods", "Pressure Target Residual:", 1.0),
    ("Numerical methods", "PRESSURE_MIN_RESIDUAL", "Numerical Methods", "Pressure Min Residual:", 1.0),
    ("Numerical methods", "VELOCITY_MAX_RESIDUAL", "Numerical Methods", "Velocity Max Residual:", 1.0),
    ("Numerical methods", "VELOCITY_TARGET_RESIDUAL", "Numerical Methods", "Velocity Target Residual:", 1.0),
    ("Numerical methods", "VELOCITY_MIN_RESIDUAL", "Numerical Methods", "Velocity Min Residual:", 1.0),
    ("Numerical methods", "WSE_MAX", "Numerical Methods", "Water Level Max:", 1.0),
    ("Numerical methods", "VELOCITY_MAX", "Numerical Methods", "Velocity Max:", 1.0),
    ("Numerical methods", "SKEWNESS_CORRECTION", "Numerical Methods", "Skewness Correction:", "regular Cartesian"),
    ("Numerical methods", "SLOPE_LIMITER", "Numerical Methods", "Slope Limiter:", None),
    ("Numerical methods", "SPATIAL_DERIVATIVE_SCHEME", "Numerical Methods", "Spatial Derivative Scheme:",
     "regular Cartesian"),
    ("Bed and wall friction", "USE_WALL_FRICTION", "Bottom and Wall Friction", "Wall Friction:", None),
    ("Bed and wall friction", "WALL_FRICTION_FACTOR", "Bottom and Wall Friction", "Wall Friction Factor:", 1.0),
    ("Bed and wall friction", "BED_SLOPE_FRICTION_FACTOR", "Bottom and Wall Friction", "Bed-slope Friction Factor:",
     None),
    ("Bed and wall friction", "RIPPLE_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Ripple:", 1.0),
    ("Bed and wall friction", "DUNE_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Dune:", 1.0),
    ("Bed and wall friction", "GRAIN_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Grain:", 1.0),
    ("Bed and wall friction", "TRANSPORT_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Transport:", 1.0),
    ("Output", "SIMULATION_LABEL", "Global Output", "Simulation Label:", None),
    ("Output", "GLOBAL_WATER_LEVEL_OUTPUT", "Global Output", "Water Level File:", "<case>", "output"),
    ("Output", "GLOBAL_VELOCITY_OUTPUT", "Global Output", "Current Velocity File:", "<case>", "output"),
    ("Output", "GLOBAL_MORPHOLOGY_OUTPUT", "Global Output", "Morphology Change File:", "<case>", "output"),
    ("Output", "GLOBAL_EDDY_VISCOSITY_OUTPUT", "Global Output", "Eddy Viscosity File:", "<case>", "output"),
    ("Output", "SED_OUT_FILE", "Global Output", "Sediment File:", "<case>", "output"),
    ("Output", "GLOBAL_SALINITY_OUTPUT", "Global Output", "Salinity File:", "<case>", "output"),
    ("Output", "BED_OUT_FILE", "Global Output", "Bed Composition File:", "<case>", "output"),
    ("Output", "BED_SHEAR_STRESS_OUT_FILE", "Global Output", "Bed Friction/Roughness File:", "<case>", "output"),
    ("Output", "HYDRO_OUTPUT_INTERVAL", "Save Points:", "Output Interval:", "time step", "output"),
    ("Output", "TIME_SERIES_INCREMENT", "Observation Cells:", "Time series increment:", "time step", "output"),
    ("Output", "FLOW_RATE_INCREMENT", "Observation Cells:", "Flow rate increment:", "time step", "output"),
    ("Output", "Q_TRANS_RATE_INCREMENT", "Observation Cells:", "Transport increment:", "time step", "output"),
    ("Output", "BED_COMPOSITION_INCREMENT", "Observation Cells:", "Bed increment:", "time step", "output"),
    ("Hot start", "INITIAL_CONDITION_FILE", "Start Mode:", "Start Mode:", None),
    ("Sediment", "SED_TRAN_FORMULATION", "Sediment Transport:", "Transport Model:", None),
    ("Sediment", "TRANSPORT_FORMULA", "Sediment Transport:", "Transport Capacity Formula:", None),
    ("Sediment", "CONCENTRATION_CAPACITY_MAX", "Sediment Transport:", "Max Total-load Conc. Capacity:", 1.0),
    ("Sediment", "MORPH_START_TIME", "Timing", "Morphology Starting Time:", 24.0),
    ("Sediment", "SEDIMENT_DENSITY", "Sediment Properties", "Density:", 1.0),
    ("Sediment", "SEDIMENT_POROSITY", "Sediment Properties", "Porosity:", 1.0),
    ("Sediment", "ADAPTATION_METHOD_TOTAL", "Total-load Adaptation Coefficient", "Method:", None),
    ("Sediment", "ADAPTATION_LENGTH_TOTAL", "Total-load Adaptation Coefficient", "Adaptation length:", 1.0),
    ("Sediment", "USE_AVALANCHING", "Sediment Transport:", "Avalanching:", None),
    ("Sediment", "SUSP_LOAD_SCALE_FACTOR", "Scaling factors", "Suspended Load:", 1.0),
    ("Sediment", "MORPH_ACCEL_FACTOR", "Scaling factors", "Morphologic:", 1.0),
    ("Sediment", "BEDSLOPE_DIFFUSION_COEFFICIENT", "Bed slope effects", "Diffusion coefficient:", 1.0),
    ("Sediment", "SCHMIDT_NUMBER", "Sediment Transport:", "Schmidt Number:", 1.0),
    ("Sediment", "SEDIMENT_INFLOW_LOADING_FACTOR", "Sediment Transport:", "Inflow Loading Factor:", 1.0),
    ("Sediment", "CONCENTRATION_PROFILE", "Sediment Transport:", "Concentration profile:", None),
    ("Sediment", "GLOBAL_SEDIMENT_BUDGET", "Sediment Transport:", "Global Sediment Balance Log:", None),
    ("Salinity", "SALINITY_IC_CONSTANT", "Salinity Transport:", "Initial Salinity:", 1.0),
    ("Salinity", "SALINITY_MAX_ITERATIONS", "Salinity Transport:", "Salinity Max Iterations:", 1.0),
]

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def reference_rows(doc):
    """{(section, card): default cell} for every card named in a row's first column."""
    rows = {}
    section = ""
    for line in doc.read_text().splitlines():
        if line.startswith("## "):
            section = line[3:].strip()
            continue
        if not line.startswith("| `"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3:
            continue
        for name in re.findall(r"`([^`]+)`", cells[0]):
            rows.setdefault((section, name), cells[2])
    return rows


def summary_value(log, heading, label):
    """The value after `label` in the first block that follows a line beginning with `heading`."""
    lines = log.splitlines()
    start = next((i for i, l in enumerate(lines) if l.strip().startswith(heading)), None)
    if start is None:
        return None
    for l in lines[start:]:
        text = l.strip()
        if text.startswith(label):
            return text[len(label):].strip()
    return None


def decimals(text):
    m = NUMBER.match(text)
    if not m:
        return None
    mant = m.group(0).lower().split("e")[0]
    return len(mant.split(".")[1]) if "." in mant else 0


def agrees(default, value, how):
    """(agrees, the reference value compared)."""
    words = default.replace("`", "")
    if how == "<case>":
        expected = words.split()[0].replace("<case>", "case") if words.split() else ""
        return expected == value.split()[0], expected
    if how == "time step":
        v = NUMBER.match(value)
        if "time step" not in words.lower() or not v:
            return False, words
        return abs(float(v.group(0)) - TIME_STEP) <= 0.005, f"{TIME_STEP:g} (the time step)"
    if how == "regular Cartesian":
        m = re.search(r"([\w.+-]+) on regular Cartesian grids", words)
        expected = m.group(1) if m else "(no value for regular Cartesian grids)"
        return expected.lower() == value.split()[0].lower(), expected
    if isinstance(how, float):
        m, v = NUMBER.match(words), NUMBER.match(value)
        if not m or not v:
            return False, words
        want = float(m.group(0)) * how
        got = float(v.group(0))
        # The summary prints a fixed number of digits: half of its last one.
        if "e" in v.group(0).lower():
            tol = 0.5 * 10.0 ** (-decimals(value)) * abs(got) * 10.0
        else:
            tol = 0.5 * 10.0 ** (-decimals(value))
        return abs(want - got) <= tol + 1e-12 * abs(want), f"{want:g}"
    expected = words.split()[0] if words.split() else ""
    expected = expected.rstrip(",;")
    return expected.lower() == value.split()[0].lower(), expected


def run_case(zeb, root, scratch, name):
    """The diagnostic log of a case run in its own scratch directory (None when it stops)."""
    where = scratch / name
    where.mkdir(parents=True)
    shutil.copy(root / "examples" / "estuary_sand" / "estuary_sand.cart", where / "grid.cart")
    (where / "case.zbcards").write_text(CASES[name])
    run = subprocess.run([str(zeb), "case.zbcards"], cwd=where, stdin=subprocess.DEVNULL,
                         capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        print(run.stdout[-3000:], run.stderr[-2000:])
        print(f"the {name} case stopped with status {run.returncode}")
        return None
    return (where / "ZEB_DIAG.txt").read_text()


def main():
    zeb, root, scratch = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    if scratch.exists():
        shutil.rmtree(scratch)
    scratch.mkdir(parents=True)
    logs = {}
    for name in sorted({row[5] if len(row) > 5 else "minimal" for row in TABLE}):
        logs[name] = run_case(zeb, root, scratch, name)
        if logs[name] is None:
            return 1
    rows = reference_rows(root / "docs" / "cards.md")
    failures = 0
    for row in TABLE:
        section, card, heading, label, how = row[:5]
        name = row[5] if len(row) > 5 else "minimal"
        if re.search(r"^" + re.escape(card) + r"\b", CASES[name], re.M):
            print(f"{card}: the {name} case gives this card; it cannot show the default")
            failures += 1
            continue
        default = rows.get((section, card))
        value = summary_value(logs[name], heading, label)
        if default is None or value is None:
            print(f"{card}: " + ("no row in section " + section if default is None else
                                 f"no '{label}' after '{heading}' in the summary of the {name} case"))
            failures += 1
            continue
        ok, expected = agrees(default, value, how)
        if not ok:
            failures += 1
            print(f"{card}: the run takes '{value}', docs/cards.md ({section}) says '{default}' (read as {expected})")
    print(f"{len(TABLE) - failures} of {len(TABLE)} documented defaults agree with the run's summary")
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
