#!/usr/bin/env bash
# Time to solution of the tidal channel, explicit against implicit.
#
# The case: a frictionless channel 50 km long and 5 km wide, 10 m deep, of
# 1000 x 100 cells of 50 m, closed but for its west edge, where a harmonic
# level a cos(w t) (a = 0.05 m, w = 28.984104 deg/h, unramped) drives it.
# Linear long-wave theory gives the standing wave
#   eta = a cos(k (L - x)) / cos(kL) cos(w t),   k = w / sqrt(g h),
# whose amplitude at the closed end is 1/cos(kL) times the mouth's.  Both
# runs start from that wave at t = 0 (an initial-condition file written
# here; the fluxes are 0 then) and run three periods.  The error of a run is
# the relative difference of the head cell's amplitude, a least-squares fit
# of mean, cos and sin over the third period of its observation series (a
# row about every 120 s, a whole number of steps), from a/cos(kL).
#
# The explicit run takes the step of Courant number 0.8 as the set-up
# reports it, dt sqrt(g h_max) sqrt(1/dx^2 + 1/dy^2) = 0.8 with h_max the
# deepest start depth.  The implicit run takes the largest step, halving
# from 600 s, whose error is no larger than the explicit run's (the search
# runs at THREADS threads: the results do not depend on the thread count).
# Each run is the program started on card files written here; the wall time
# is /usr/bin/time's, REPEAT times at 1 thread and at THREADS threads, shown
# as the least and the spread (largest/least - 1).  The load average is shown
# before and after.
#
# Settings from the environment: THREADS (all processors), REPEAT (2),
# HOURS (three periods and 0.02 h; shorter only to try the script out),
# DTMIN (the implicit search stops below it, 4 s), IMPLICIT_DT (a step to
# time instead of searching, for a repeat of the timings), ZEB (build/zeb2d),
# WORK (build/tidal_time_to_solution).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
THREADS=${THREADS:-$(nproc)}
REPEAT=${REPEAT:-2}
DTMIN=${DTMIN:-4}
ZEB=${ZEB:-$here/build/zeb2d}
WORK=${WORK:-$here/build/tidal_time_to_solution}
[ -x "$ZEB" ] || { echo "tidal_time_to_solution: no program at $ZEB (build it with scripts/build zeb2d)" >&2; exit 1; }
mkdir -p "$WORK"
cd "$WORK"

NX=1000 NY=100 DX=50 DEPTH=10 AMP=0.05 SPEED=28.984104 G=9.81
HEAD=$(((NY / 2 - 1) * NX + NX))   # middle row, closed end
MOUTH=$(((NY / 2 - 1) * NX + 1))   # middle row, open end

# --- The case: grid, mouth string, start state ---------------------------
awk -v nx=$NX -v ny=$NY -v dx=$DX -v h=$DEPTH 'BEGIN {
  print "GRID_VERSION 1.0"; print "GRID_TYPE REGULAR"; print "GRID_ANGLE 0.0"
  print "GRID_ORIGIN_X 0.0"; print "GRID_ORIGIN_Y 0.0"
  print "GRID_NUMBER_CELLS_X " nx; print "GRID_NUMBER_CELLS_Y " ny
  print "GRID_RESOLUTION_X_BEGIN"; for (i = 0; i < nx; i++) print dx; print "GRID_RESOLUTION_X_END"
  print "GRID_RESOLUTION_Y_BEGIN"; for (j = 0; j < ny; j++) print dx; print "GRID_RESOLUTION_Y_END"
  print "GRID_DEPTHS_BEGIN"; for (k = 0; k < nx * ny; k++) print h; print "GRID_DEPTHS_END" }' > channel.cart
awk -v nx=$NX -v ny=$NY 'BEGIN { print 1; print ny; for (j = 0; j < ny; j++) print j * nx + 1 }' > channel.bid
# The standing wave at t = 0 as a DEK ASCII state holding the level alone;
# prints kL, the expected head ratio 1/cos(kL) and the explicit step.
read -r KL RATIO DTEXP <<<"$(python3 - "$NX" "$NY" "$DX" "$DEPTH" "$AMP" "$SPEED" "$G" <<'EOF'
import math, os, sys
nx, ny = int(sys.argv[1]), int(sys.argv[2])
dx, h, a, speed, g = (float(v) for v in sys.argv[3:8])
L = nx * dx
k = speed * math.pi / 180.0 / 3600.0 / math.sqrt(g * h)
eta = [a * math.cos(k * (L - (i + 0.5) * dx)) / math.cos(k * L) for i in range(nx)]
os.makedirs("start", exist_ok=True)
with open("start/channel_eta.dat", "w") as f:
    f.write('DATASET\nOBJTYPE "scat2d"\nBEGSCL\nND %d\nNC %d\nNAME "Water_Elevation"\n' % (nx * ny, nx * ny))
    f.write("TIMEUNITS hours\nTS 0 0.0\n")
    row = "".join(" %.6E\n" % e for e in eta)
    for _ in range(ny):
        f.write(row)
    f.write("ENDDS\n")
with open("start/channel.sup", "w") as f:
    f.write('SUPER\nDATA    "start/channel_eta.dat"\n')
hmax = h + max(eta)
dt = 0.8 / (math.sqrt(g * hmax) * math.sqrt(2.0) / dx)
print("%.6f %.6f %.6f" % (k * L, 1.0 / math.cos(k * L), math.floor(dt * 1e6) / 1e6))
EOF
)"
PERIOD=$(awk -v s=$SPEED 'BEGIN { printf "%.6f", 360.0 / s * 3600.0 }')
HOURS=${HOURS:-}; [ -n "$HOURS" ] || HOURS=$(awk -v p="$PERIOD" 'BEGIN { printf "%.6f", 3.0 * p / 3600.0 + 0.02 }')

write_cards() {  # $1 name, $2 scheme, $3 step [s], $4 threads
  cat > "$1.zbcards" <<EOF
ZEB_VERSION           5.2
GRID_FILE             "channel.cart"
HYDRO_TIMESTEP        $3  sec
STARTING_DATE_TIME    2020-01-01 00:00:00 UTC
DURATION_RUN          $HOURS  hrs
DURATION_RAMP         0.0  hrs
SOLUTION_SCHEME       $2
NUM_THREADS           $4
MANNINGS_N_CONSTANT   0.0
USE_WALL_FRICTION     OFF
INITIAL_CONDITION_FILE "start/channel.sup"
TIME_SERIES_OBS_CELLS_BEGIN
  $MOUTH  "mouth"
  $HEAD  "head"
ELEV_OBS_CELLS_END
TIME_SERIES_INCREMENT $(awk -v d="$3" 'BEGIN { n = int(120.0 / d + 0.5); if (n < 1) n = 1; printf "%.6f", n * d }')
BOUNDARY_BEGIN
  NAME Mouth
  CELLSTRING "channel.bid" 1
  WSE_BEGIN
    WSE_CONSTITUENTS HARMONIC
  WSE_END
  HARMONIC_BEGIN
    SPEED_UNITS deg
    HARMONIC $SPEED $AMP 0.0
  HARMONIC_END
BOUNDARY_END
END_PARAMETERS
EOF
}

# The head amplitude over the third period over a, and its relative error.
head_error() {  # $1 name
  python3 - "$1_eta.txt" "$SPEED" "$AMP" "$RATIO" "$PERIOD" <<'EOF'
import math, sys
speed, a, want, period = (float(v) for v in sys.argv[2:6])
w = speed * math.pi / 180.0 / 3600.0
rows = [line.split() for line in open(sys.argv[1]) if not line.startswith("%")]
pts = [(float(r[0]) * 3600.0, float(r[2])) for r in rows if r]
pts = [(t, e) for t, e in pts if 2.0 * period - 1.0 <= t <= 3.0 * period + 1.0]
if len(pts) < 10:
    sys.exit(print("nan nan nan %d" % len(pts)))
# Normal equations of eta = c0 + c1 cos(w t) + c2 sin(w t), by elimination.
base = [(1.0, math.cos(w * t), math.sin(w * t)) for t, _ in pts]
M = [[sum(b[i] * b[j] for b in base) for j in range(3)] + [sum(b[i] * e for b, (_, e) in zip(base, pts))]
     for i in range(3)]
for i in range(3):
    for r in range(i + 1, 3):
        f = M[r][i] / M[i][i]
        M[r] = [x - f * y for x, y in zip(M[r], M[i])]
c = [0.0] * 3
for i in (2, 1, 0):
    c[i] = (M[i][3] - sum(M[i][j] * c[j] for j in range(i + 1, 3))) / M[i][i]
ratio = math.hypot(c[1], c[2]) / a
print("%.6f %.3e %.2f %d" % (ratio, abs(ratio - want) / want, math.degrees(math.atan2(c[2], c[1])), len(pts)))
EOF
}

# One run: prints its wall time [s]; the screen goes to <name>.screen.
run_case() {  # $1 name, $2 scheme, $3 step, $4 threads
  write_cards "$1" "$2" "$3" "$4"
  rm -f "$1"_*.txt "$1"_*.h5 ZEB_DIAG.txt
  /usr/bin/time -f "%e" -o "$1.time" "$ZEB" "$1.zbcards" > "$1.screen" 2>&1 ||
    { echo "tidal_time_to_solution: the run $1 failed; see $WORK/$1.screen" >&2; exit 1; }
  tail -1 "$1.time"
}

# Wall times of REPEAT runs: "least spread".
timed() {  # $1 name, $2 scheme, $3 step, $4 threads
  local times=()
  for ((r = 0; r < REPEAT; ++r)); do times+=("$(run_case "$1" "$2" "$3" "$4")"); done
  printf '%s\n' "${times[@]}" | awk 'NR == 1 || $1 < lo { lo = $1 } NR == 1 || $1 > hi { hi = $1 }
    END { printf "%.2f %.1f%%\n", lo, 100.0 * (hi / lo - 1.0) }'
}

echo "tidal channel: ${NX} x ${NY} cells of ${DX} m, ${DEPTH} m deep, kL = $KL, head ratio 1/cos(kL) = $RATIO"
echo "period $PERIOD s, run $HOURS h; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- Explicit ---------------------------------------------------------------
run_case explicit_search EXPLICIT "$DTEXP" "$THREADS" > /dev/null
courant=$(sed -n 's/.*Largest gravity-wave Courant number: *\([0-9.]*\).*/\1/p' explicit_search.screen | head -1)
read -r eratio eerr ephase en <<<"$(head_error explicit_search)"
echo "explicit: dt $DTEXP s (set-up's Courant number ${courant:-?}), head ratio $eratio, error $eerr, phase $ephase deg ($en samples)"

# --- Implicit: the largest step, halving from 600 s, as accurate -----------
dt=600
found=${IMPLICIT_DT:-}
[ -n "$found" ] && echo "implicit: dt $found s given (IMPLICIT_DT), no search"
while [ -z "$found" ] && awk -v d="$dt" -v m="$DTMIN" 'BEGIN { exit !(d >= m) }'; do
  run_case implicit_search IMPLICIT "$dt" "$THREADS" > /dev/null
  read -r iratio ierr iphase in_ <<<"$(head_error implicit_search)"
  echo "implicit: dt $dt s, head ratio $iratio, error $ierr, phase $iphase deg ($in_ samples)"
  if awk -v a="$ierr" -v b="$eerr" 'BEGIN { exit !(a <= b) }'; then found=$dt; break; fi
  dt=$(awk -v d="$dt" 'BEGIN { printf "%g", d / 2.0 }')
done
[ -n "$found" ] || echo "implicit: no step down to $DTMIN s reaches the explicit error; timing the last tried ($dt s)"
IDT=${found:-$dt}

# --- Wall times ---------------------------------------------------------------
read -r e1 e1s <<<"$(timed explicit_1 EXPLICIT "$DTEXP" 1)"
read -r en ens <<<"$(timed explicit_n EXPLICIT "$DTEXP" "$THREADS")"
read -r i1 i1s <<<"$(timed implicit_1 IMPLICIT "$IDT" 1)"
read -r in_ ins <<<"$(timed implicit_n IMPLICIT "$IDT" "$THREADS")"
read -r iratio ierr iphase _ <<<"$(head_error implicit_1)"
for f in explicit_1 explicit_n; do
  cmp -s "${f}_eta.txt" explicit_search_eta.txt || echo "warning: $f's series differs from the search run's"
done
printf "%-9s %10s %10s %9s %12s %12s %12s %12s\n" scheme "dt [s]" "ratio" "error" "1 thread [s]" "spread" "$THREADS thr [s]" "spread"
printf "%-9s %10s %10s %9s %12s %12s %12s %12s\n" explicit "$DTEXP" "$eratio" "$eerr" "$e1" "$e1s" "$en" "$ens"
printf "%-9s %10s %10s %9s %12s %12s %12s %12s\n" implicit "$IDT" "$iratio" "$ierr" "$i1" "$i1s" "$in_" "$ins"
awk -v e1="$e1" -v en="$en" -v i1="$i1" -v in_="$in_" -v t="$THREADS" 'BEGIN {
  printf "implicit / explicit wall time: %.2f at 1 thread, %.2f at %d threads\n", i1 / e1, in_ / en, t }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
