#!/usr/bin/env python3
"""The defaults docs/cards.md gives are the ones a run takes.

A minimal case (a Cartesian grid, a time step, a duration, sediment and
salinity switched on with a grain size, nothing else) is run in a scratch
directory, and for each card of the table below, a card the case does not
give, the value the run's summary prints in the diagnostic log is compared
with the Default column of the card's row in the reference.  A default that
only a run of another kind prints (temperature, a dredge operation, the
explicit solver) is read from the summary of a second minimal case of that
kind, named in the card's line of the table.  The summary is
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

# The grid, step and length of a short run, the head of most cases.
SHORT_RUN = """GRID_FILE "grid.cart"
HYDRO_TIMESTEP 300.0 sec
DURATION_RUN 0.25 hrs
"""

CASE = SHORT_RUN + """CALC_SEDIMENT_TRANSPORT ON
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

# The time step of the minimal and output cases [s].
TIME_STEP = 300.0

# The minimal cases: card file and the example files each copies (source
# under examples/, or the text of a small file, and the name in the scratch
# directory).
CASES = {
    "minimal": (CASE, [("estuary_sand/estuary_sand.cart", "grid.cart")]),
    # The minimal case with output groups, a save point and observation cells.
    "output": (OUTPUT_CASE, [("estuary_sand/estuary_sand.cart", "grid.cart")]),
    # A closed basin warming under the heat data of its parameter file.
    "temperature": ("""GRID_FILE "grid.cart"
PARAMS_FILE "params.h5"
HYDRO_TIMESTEP 3600.0 sec
STARTING_DATE_TIME 2020-06-01 06:00:00 UTC
DURATION_RUN 2.0 hrs
WATER_PONDING ON
CALC_TEMPERATURE ON
END_PARAMETERS
""", [("basin_heat/basin_heat.cart", "grid.cart"), ("basin_heat/basin_heat_params.h5", "params.h5")]),
    # One dredge operation with only its two areas named.
    "dredge": ("""GRID_FILE "grid.cart"
HYDRO_TIMESTEP 1200.0 sec
DURATION_RUN 1.0 hrs
DREDGE_OPERATION_BEGIN
  DREDGE_BEGIN
    DEPTH_DATASET "reach.txt"
  DREDGE_END
  PLACEMENT_BEGIN
    AREA "offshore.txt"
  PLACEMENT_END
DREDGE_OPERATION_END
END_PARAMETERS
""", [("channel_dredge/channel_dredge.cart", "grid.cart"), ("channel_dredge/channel_reach.txt", "reach.txt"),
      ("channel_dredge/offshore.txt", "offshore.txt")]),
    # A closed basin run by the explicit solver.
    "explicit": ("""GRID_FILE "grid.cart"
HYDRO_TIMESTEP 1.0 sec
DURATION_RUN 0.01 hrs
SOLUTION_SCHEME EXPLICIT
END_PARAMETERS
""", [("basin_explicit/basin_explicit.cart", "grid.cart")]),
    # A closed channel of sand under the explicit Watanabe formulation.
    "explicit Watanabe": ("""GRID_FILE "grid.cart"
HYDRO_TIMESTEP 2.0 sec
DURATION_RUN 0.01 hrs
SOLUTION_SCHEME EXPLICIT
WATER_PONDING ON
CALC_SEDIMENT_TRANSPORT ON
CONSTANT_GRAIN_SIZE 0.2 mm
SED_TRAN_FORMULATION WATANABE
A_COEFFICIENT_WATANABE 0.5
END_PARAMETERS
""", [("channel_explicit_sediment/channel_explicit_sediment.cart", "grid.cart")]),
    "wind": (SHORT_RUN + """WIND_SPEED_CURVE "wind_speed.xys"
WIND_DIRECTION_CURVE "wind_dir.xys"
ATM_PRESSURE_CURVE "pressure.xys"
MET_STATION_BEGIN
  NAME "gauge"
  MET_FILE "wind_speed.xys"
  PATH "wind_dir.xys"
  COORDINATES 0.0 0.0
MET_STATION_END
CONSTANT_WAVE_HEIGHT 0.5 m
END_PARAMETERS
""", [("estuary_sand/estuary_sand.cart", "grid.cart"),
      ("basin_wind/wind_speed.xys", "wind_speed.xys"), ("basin_wind/wind_dir.xys", "wind_dir.xys"),
      ('XYS 3 2 "air pressure [Pa]"\n0.0 101000.0\n10.0 101000.0\n', "pressure.xys")]),
    "graded": (SHORT_RUN + """CALC_SEDIMENT_TRANSPORT ON
MULTIPLE_GRAIN_SIZES 2 0.2 0.5
SEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5
CONSTANT_WAVE_PERIOD 6 s
END_PARAMETERS
""", [("estuary_sand/estuary_sand.cart", "grid.cart")]),
    "coupled": ("""GRID_FILE "beach.cart"
WAVE_SIM_FILE "beach.sim"
HYDRO_TIMESTEP 10.0 sec
DURATION_RUN 20.0 sec
CALC_ROLLER ON
END_PARAMETERS
""", [(f"coupled_beach/beach.{e}", f"beach.{e}") for e in ("cart", "dep", "eng", "sim", "std")]),
}

# Where the reference names the value of a kind of run apart from the
# general default (the words after the value), and the case that shows it.
RUN_KINDS = {
    "regular Cartesian": (r"([\w.+-]+) on regular Cartesian grids", "minimal"),
    "in an explicit run": (r"([\w.+-]+) in an explicit run", "explicit"),
}

# (section of the reference, card, heading of the summary block the label
# stands under, label in the summary, summary value per reference value).
# A number is compared to the digits the summary prints; a word is compared
# without regard to case.  Where the reference names the value a regular
# Cartesian grid takes apart from the general default, "regular Cartesian"
# says that this is the value the minimal case must show; "phrase" that the
# reference's words stand in the summary's value; a dict maps the
# reference's word to the summary's.  A sixth item names the case of CASES
# whose summary shows the default (the minimal one without it); a value
# given for a kind of run ("in an explicit run") is read from that kind's
# case.  Where the reference gives the default by solver ("by solver: GMRES
# 20; ..."), the solver's name (the minimal case's solver) picks the clause
# that names it, and a clause "N + cells/D" counts the case's active cells.
# A default "raised to one time step" is the case's time step, in the
# summary's hours; "<case>" compares a file name of the reference,
# `<case>_wse.h5`, with the one the summary prints for the case "case";
# "time step" compares a default the reference gives as the time step with
# the seconds the summary prints.
TABLE = [
    ("Run control", "ZEB_VERSION", "ZEB-Flow Card File:", "ZEB Input Version:", 1.0),
    ("Run control", "DEK_VERSION", "ZEB-Flow Card File:", "DEK Version used:", 1.0),
    ("Run control", "SOLUTION_SCHEME", "Numerical Methods", "Solution Scheme:", None),
    ("Run control", "NUM_THREADS", "Numerical Methods", "Number of Threads used:", 1.0),
    ("Run control", "DURATION_RAMP", "Timing", "Ramp Duration:", "one time step"),
    ("Grid and projection", "GRID_ANGLE", "Grid", "Orientation:", 1.0),
    ("Grid and projection", "GRID_ORIGIN_X", "Grid", "x-Origin:", 1.0),
    ("Grid and projection", "GRID_ORIGIN_Y", "Grid", "y-Origin:", 1.0),
    ("Grid and projection", "AVERAGE_LATITUDE", "Grid", "Average Latitude:", 1.0),
    ("Grid and projection", "COORDINATE_SYSTEM", "Horizontal Projection", "Coordinate System:", None),
    ("Grid and projection", "COORDINATE_UNITS", "Horizontal Projection", "Units:", None),
    ("Flow model", "WATER_DENSITY", "Water Properties:", "Density:", 1.0),
    ("Flow model", "WATER_VISCOSITY_KINEMATIC", "Water Properties:", "Kinematic Viscosity:", 1.0),
    ("Flow model", "WATER_TEMPERATURE", "Water Properties:", "Temperature:", 1.0),
    ("Salinity", "WATER_SALINITY", "Water Properties:", "Salinity:", 1.0),
    ("Flow model", "DRYING_DEPTH", "Wetting and Drying", "Drying Depth:", 1.0),
    ("Flow model", "WATER_PONDING", "Wetting and Drying", "Water Ponding:", None),
    ("Flow model", "ONE_CELL_WIDE_CHANNELS", "Wetting and Drying", "Narrow Channels:", None),
    ("Flow model", "CORIOLIS_APPROXIMATION", "Hydrodynamics", "Coriolis Approximation:", None),
    ("Flow model", "TURBULENCE_MODEL", "Hydrodynamics", "Turbulence Model:", None),
    ("Flow model", "EDDY_VISCOSITY_CONSTANT", "Coefficients", "Constant:", 1.0),
    ("Flow model", "EDDY_VISCOSITY_BOTTOM", "Coefficients", "Current Bottom Shear:", 1.0),
    ("Flow model", "EDDY_VISCOSITY_HORIZONTAL", "Coefficients", "Current Horizontal Shear:", 1.0),
    ("Numerical methods", "TEMPORAL_SCHEME", "Numerical Methods", "Temporal Scheme:", None),
    ("Numerical methods", "ADVECTION_SCHEME", "Numerical Methods", "Advection Scheme:", None),
    ("Numerical methods", "MATRIX_SOLVER", "Numerical Methods", "Matrix Solver:", None),
    ("Numerical methods", "HYDRO_MAX_ITERATIONS", "Numerical Methods", "Maximum Solver Iterations:", "GMRES"),
    ("Numerical methods", "PRESSURE_ITERATIONS", "Numerical Methods", "Pressure Iterations:", "GMRES"),
    ("Numerical methods", "VELOCITY_ITERATIONS", "Numerical Methods", "Velocity Iterations:", "GMRES"),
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
    ("Bed and wall friction", "USE_WALL_FRICTION", "Bottom and Wall Friction", "Wall Friction:", "in an explicit run"),
    ("Bed and wall friction", "WALL_FRICTION_FACTOR", "Bottom and Wall Friction", "Wall Friction Factor:", 1.0),
    ("Bed and wall friction", "BED_SLOPE_FRICTION_FACTOR", "Bottom and Wall Friction", "Bed-slope Friction Factor:",
     None),
    ("Bed and wall friction", "RIPPLE_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Ripple:", 1.0),
    ("Bed and wall friction", "DUNE_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Dune:", 1.0),
    ("Bed and wall friction", "GRAIN_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Grain:", 1.0),
    ("Bed and wall friction", "TRANSPORT_ROUGHNESS_SCALE_FACTOR", "Roughness scaling factors", "Transport:", 1.0),
    ("Output", "SIMULATION_LABEL", "Global Output", "Simulation Label:", None),
    ("Wind, pressure and rain", "ANEMOMETER_HEIGHT", "Wind Forcing:", "Anemometer Height:", 1.0, "wind"),
    ("Wind, pressure and rain", "WIND_DRAG_SCALE_FACTOR", "Wind Forcing:", "Drag Coefficient Factor:", 1.0, "wind"),
    ("Wind, pressure and rain", "WIND_REFERENCE_FRAME", "Wind Forcing:", "Reference frame:", None, "wind"),
    ("Wind, pressure and rain", "AMBIENT_ATM_PRESSURE", "Atmospheric Pressure Forcing:", "Ambient Atm Pressure:",
     100.0, "wind"),
    ("Wind, pressure and rain", "WIND_FACTOR", "Met Station:", "Wind Scaling Factor:", 1.0, "wind"),
    ("Wind, pressure and rain", "POWER_PARAMETER", "Met Station:", "Power Parameter:", 1.0, "wind"),
    ("Waves on the flow", "STEERING_INTERVAL", "Steering Mode:", "Steering Interval:", 1.0, "coupled"),
    ("Waves on the flow", "CONSTANT_WAVE_HEIGHT", "Constant Waves:", "Significant wave height:", 1.0, "graded"),
    ("Waves on the flow", "CONSTANT_WAVE_PERIOD", "Constant Waves:", "Peak wave period:", 1.0, "wind"),
    ("Waves on the flow", "CONSTANT_WAVE_DIRECTION", "Constant Waves:", "Mean wave direction:", 1.0, "wind"),
    ("Surface roller", "ROLLER_DISSIPATION_COEFFICIENT", "Roller Model:", "Dissipation Coefficient:", 1.0, "coupled"),
    ("Surface roller", "ROLLER_EFFICIENCY_COEFFICIENT", "Roller Model:", "Wave Breaking Efficiency:", 1.0, "coupled"),
    ("Surface roller", "ROLLER_COURANT", "Roller Model:", "Courant Number:", 1.0, "coupled"),
    ("Surface roller", "ROLLER_SCHEME", "Roller Model:", "Transport Scheme:", None, "coupled"),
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
    ("Sediment", "SEDIMENT_COREY_SHAPE_FACTOR", "Sediment Properties", "Corey Shape Factor:", 1.0),
    ("Sediment", "BED_LOAD_SCALE_FACTOR", "Scaling factors", "Bed Load:", 1.0),
    ("Sediment", "BEDSLOPE_TRANSPORT_FORMULATION", "Bed slope effects", "Transport Correction:", None),
    ("Sediment", "HARDBOTTOM_DATASET", "Sediment Transport:", "Hardbottom:", None),
    ("Sediment", "SEDIMENT_MAX_ITERATIONS", "Sediment Transport:", "Maximum transport iterations:", 1.0),
    ("Sediment", "BED_COMPOSITION_START_TIME", "Timing", "Composition Starting Time:", 24.0, "graded"),
    ("Sediment", "HIDING_EXPOSURE_FORMULA", "Hiding and Exposure", "Formulation:", None, "graded"),
    ("Sediment", "HIDING_EXPOSURE_COEFFICIENT", "Hiding and Exposure", "Coefficient:", 1.0, "graded"),
    ("Sediment", "MIXING_LAYER_FORMULATION", "Mixing Layer", "Formulation:", None, "graded"),
    ("Sediment", "BED_LAYERS_MIN_THICKNESS", "Mixing Layer", "Minimum Layer Thickness:", 1.0, "graded"),
    ("Sediment", "BED_LAYERS_MAX_THICKNESS", "Mixing Layer", "Maximum Layer Thickness:", 1.0, "graded"),
    ("Sediment", "BED_LAYERS_MAX_NUMBER", "Mixing Layer", "Number of Bed Layers:", 1.0, "graded"),
    ("Salinity", "SALINITY_IC_CONSTANT", "Salinity Transport:", "Initial Salinity:", 1.0),
    ("Salinity", "SALINITY_MAX_ITERATIONS", "Salinity Transport:", "Salinity Max Iterations:", 1.0),
    ("Salinity", "CALC_SALINITY", "Salinity Transport:", "Salinity Transport:", None, "temperature"),
    ("Temperature", "CALC_HEAT", "Temperature Transfer:", "Temperature Transfer:", None),
    ("Temperature", "HEAT_IC_CONSTANT", "Temperature Transfer:", "Initial Water Temperature:", 1.0, "temperature"),
    ("Temperature", "WATER_HEAT", "Temperature Transfer:", "Initial Water Temperature:", 1.0, "temperature"),
    ("Temperature", "HEAT_MAX_ITERATIONS", "Temperature Transfer:", "Temperature Max Iterations:", 1.0, "temperature"),
    ("Dredging", "NAME", "Dredge Module Setup", "Operation name:", None, "dredge"),
    ("Dredging", "START_METHOD", "Dredge Module Setup", "Dredge Start method:", None, "dredge"),
    ("Dredging", "DREDGE_RATE", "Dredge Module Setup", "Dredge rate (m^3/sec):", 1.0 / 86400.0, "dredge"),
    ("Dredging", "TRIGGER_METHOD", "Dredge Module Setup", "Trigger method:", None, "dredge"),
    ("Dredging", "TRIGGER_DEPTH", "Dredge Module Setup", "Trigger depth (m):", 1.0, "dredge"),
    ("Dredging", "DISTRIBUTION", "Dredge Module Setup", "Distribution method:", None, "dredge"),
    ("Dredging", "PLACEMENT_METHOD", "Dredge Module Setup", "Placement method:", None, "dredge"),
    ("Explicit solver", "USE_ADVECTION_TERMS", "Explicit Solver", "Momentum Advection:",
     {"on": "FIRST-ORDER", "off": "OFF"}, "explicit"),
    ("Explicit solver", "USE_MIXING_TERMS", "Explicit Solver", "Horizontal Mixing:", None, "explicit"),
    ("Explicit solver", "SED_TRAN_CALC_INTERVAL", "Explicit Solver", "Transport Interval:", "phrase",
     "explicit Watanabe"),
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


def by_solver(words, solver, cells):
    """The default of the clause of `words` that names `solver`, or None."""
    rule = words.split(":", 1)[1] if words.startswith("by solver") else words
    for clause in rule.split(";"):
        if not re.search(r"\b" + re.escape(solver) + r"\b", clause):
            continue
        m = re.search(re.escape(solver) + r"\b[^;]*?\s(\d+)(?:\s*\+\s*cells/([\d,]+))?", clause)
        if not m:
            return None
        base = int(m.group(1))
        return base + (cells // int(m.group(2).replace(",", "")) if m.group(2) else 0)
    return None


def agrees(default, value, how, cells=0):
    """(agrees, the reference value compared)."""
    words = default.replace("`", "")
    if how == "phrase":
        return words.lower() in value.lower(), words
    if isinstance(how, dict):
        first = words.split()[0].rstrip(",;") if words.split() else ""
        expected = how.get(first.lower(), "(no summary word for " + first + ")")
        return value.lower().startswith(expected.lower()), expected
    if how == "<case>":
        expected = words.split()[0].replace("<case>", "case") if words.split() else ""
        return expected == value.split()[0], expected
    if how == "time step":
        v = NUMBER.match(value)
        if "time step" not in words.lower() or not v:
            return False, words
        return abs(float(v.group(0)) - TIME_STEP) <= 0.005, f"{TIME_STEP:g} (the time step)"
    if how == "one time step":
        step = re.search(r"HYDRO_TIMESTEP\s+([\d.]+)\s+sec", CASE)
        if "raised to one time step" not in words or not step:
            return False, "(no rule of one time step)"
        want = float(step.group(1)) / 3600.0
        got = NUMBER.match(value)
        return got is not None and abs(float(got.group(0)) - want) <= 0.5 * 10.0 ** (-decimals(value)), f"{want:g}"
    if how == "GMRES":
        want = by_solver(words, how, cells)
        if want is None:
            return False, f"(no {how} clause)"
        got = NUMBER.match(value)
        return got is not None and float(got.group(0)) == want, str(want)
    if how in RUN_KINDS:
        m = re.search(RUN_KINDS[how][0], words)
        expected = m.group(1) if m else f"(no value {how})"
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


def main():
    zeb, root, scratch = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    if scratch.exists():
        shutil.rmtree(scratch)
    scratch.mkdir(parents=True)
    logs = {}
    def case_of(line):
        if len(line) > 5:
            return line[5]
        return RUN_KINDS[line[4]][1] if isinstance(line[4], str) and line[4] in RUN_KINDS else "minimal"

    for name in sorted({case_of(line) for line in TABLE} | {"minimal"}):
        cards, files = CASES[name]
        where = scratch / name.replace(" ", "_")
        where.mkdir()
        for source, copy in files:
            if "\n" in source:
                (where / copy).write_text(source)  # a small file written as given
            else:
                shutil.copy(root / "examples" / source, where / copy)
        (where / "case.zbcards").write_text(cards)
        run = subprocess.run([str(zeb), "case.zbcards"], cwd=where, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            print(run.stdout[-3000:], run.stderr[-2000:])
            print(f"the {name} case stopped with status {run.returncode}")
            return 1
        logs[name] = (where / "ZEB_DIAG.txt").read_text()
    rows = reference_rows(root / "docs" / "cards.md")
    active = summary_value(logs["minimal"], "Grid", "Active cells:")
    cells = int(active) if active and active.isdigit() else 0
    failures = 0
    for line in TABLE:
        section, card, heading, label, how = line[:5]
        name = case_of(line)
        cards, log = CASES[name][0], logs[name]
        if re.search(r"^\s*" + re.escape(card) + r"\b", cards, re.MULTILINE):
            print(f"{card}: the {name} case gives this card; it cannot show the default")
            failures += 1
            continue
        default = rows.get((section, card))
        value = summary_value(log, heading, label)
        if default is None or value is None:
            print(f"{card}: " + ("no row in section " + section if default is None else
                                 f"no '{label}' after '{heading}' in the summary"))
            failures += 1
            continue
        ok, expected = agrees(default, value, how, cells)
        if not ok:
            failures += 1
            print(f"{card}: the {name} run takes '{value}', docs/cards.md ({section}) says '{default}' "
                  f"(read as {expected})")
    print(f"{len(TABLE) - failures} of {len(TABLE)} documented defaults agree with the run's summary")
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
