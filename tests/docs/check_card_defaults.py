#!/usr/bin/env python3
"""The defaults docs/cards.md gives are the ones a run takes.

A minimal case (a Cartesian grid, a time step, a duration, sediment and
salinity switched on with a grain size, nothing else) is run in a scratch
directory, and for each card of the table below, a card the case does not
give, the value the run's summary prints in the diagnostic log is compared
with the Default column of the card's row in the reference.  Settings that
the summary prints only when a process is on are read from a few more cases
of the same kind: a wind curve, a pressure curve and a station with constant
waves ("wind"), two size classes ("graded") and a run coupled to the wave
model with the surface roller ("coupled").  The summary is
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

# Every case: its card text and the files it reads (copied from the
# examples, or written as given).
CASES = {
    "minimal": (CASE, {"grid.cart": "examples/estuary_sand/estuary_sand.cart"}),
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
""", {"grid.cart": "examples/estuary_sand/estuary_sand.cart",
      "wind_speed.xys": "examples/basin_wind/wind_speed.xys",
      "wind_dir.xys": "examples/basin_wind/wind_dir.xys",
      "pressure.xys": 'XYS 3 2 "air pressure [Pa]"\n0.0 101000.0\n10.0 101000.0\n'}),
    "graded": (SHORT_RUN + """CALC_SEDIMENT_TRANSPORT ON
MULTIPLE_GRAIN_SIZES 2 0.2 0.5
SEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5
CONSTANT_WAVE_PERIOD 6 s
END_PARAMETERS
""", {"grid.cart": "examples/estuary_sand/estuary_sand.cart"}),
    "coupled": ("""GRID_FILE "beach.cart"
WAVE_SIM_FILE "beach.sim"
HYDRO_TIMESTEP 10.0 sec
DURATION_RUN 20.0 sec
CALC_ROLLER ON
END_PARAMETERS
""", {f"beach.{e}": f"examples/coupled_beach/beach.{e}" for e in ("cart", "dep", "eng", "sim", "std")}),
}

# (section of the reference, card, heading of the summary block the label
# stands under, label in the summary, summary value per reference value).
# A number is compared to the digits the summary prints; a word is compared
# without regard to case.  Where the reference names the value a regular
# Cartesian grid takes apart from the general default, "regular Cartesian"
# says that this is the value the minimal case must show.  A sixth item names
# the case of CASES whose summary is read (the minimal case without it).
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
    """The diagnostic log of case `name`, run in its own directory; None when it stops."""
    text, files = CASES[name]
    where = scratch / name
    where.mkdir(parents=True)
    for target, source in files.items():
        if source.startswith("examples/"):
            shutil.copy(root / source, where / target)
        else:
            (where / target).write_text(source)
    (where / "case.zbcards").write_text(text)
    run = subprocess.run([str(zeb), "case.zbcards"], cwd=where, stdin=subprocess.DEVNULL,
                         capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        print(run.stdout[-3000:], run.stderr[-2000:])
        print(f"the {name} case stopped with status {run.returncode}")
        return None
    return (where / "ZEB_DIAG.txt").read_text()


def main():
    zeb, root, scratch = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    if scratch.exists():
        shutil.rmtree(scratch)
    scratch.mkdir(parents=True)
    logs = {}
    for entry in TABLE:
        name = entry[5] if len(entry) > 5 else "minimal"
        if name not in logs:
            logs[name] = run_case(zeb, root, scratch, name)
            if logs[name] is None:
                return 1
    rows = reference_rows(root / "docs" / "cards.md")
    failures = 0
    for entry in TABLE:
        section, card, heading, label, how = entry[:5]
        name = entry[5] if len(entry) > 5 else "minimal"
        if re.search(rf"^\s*{re.escape(card)}\b", CASES[name][0], re.M):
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
            print(f"{card}: the {name} run takes '{value}', docs/cards.md ({section}) says '{default}' "
                  f"(read as {expected})")
    print(f"{len(TABLE) - failures} of {len(TABLE)} documented defaults agree with the run's summary")
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
