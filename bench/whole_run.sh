#!/usr/bin/env bash
# Whole-run benchmark: a run as a user makes it.
#
# The case: a square basin of N x N cells of 20 m (N = 1000: a million cells),
# 5 m deep at the west edge and 15 m at the east, Manning's n 0.025, an M2
# tide of 0.5 m on the whole west edge, one simulated hour of steps of DT
# seconds, water levels and currents written every 30 minutes.  The script
# writes the grid, the boundary string and the card files itself.
#
# For 1 and THREADS threads it reports the wall time, the cell-steps per
# second, the speed-up beside a triad's speed-up (a = b + s c), the outer and
# linear-solver iterations per step, mean and largest, the threads the steps
# ran on, mean and smallest (the program's closing "Flow steps:" line on the
# screen: a step runs on the processors other programs leave free), and the
# peak resident memory per cell (/usr/bin/time).
#
# The triad is the reference a memory-bound run could reach on the machine as
# the run found it: it sweeps as much memory as the run holds (TRIAD_BYTES,
# by default N^2 x 1700 bytes, about the run's peak), at the run's thread
# count, right before and right after the run; its figure is the mean
# bandwidth of all those sweeps (not the best sweep: the run too sees the
# machine's average).  The load average is shown before and after each run.
#
#   bench/whole_run.sh           on the machine as it is
#   bench/whole_run.sh --busy    with THREADS busy processes started here, the
#                                1-thread and THREADS-thread runs side by side
#                                (the busy processes end with the script)
#
# Settings from the environment: N (1000), DT (120 s), HOURS (1.0),
# THREADS (8), ZEB (build/zeb2d), WORK (build/whole_run), CXX (c++),
# TRIAD_BYTES (N^2 x 1700).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
N=${N:-1000}
DT=${DT:-120}
HOURS=${HOURS:-1.0}
THREADS=${THREADS:-8}
ZEB=${ZEB:-$here/build/zeb2d}
WORK=${WORK:-$here/build/whole_run}
TRIAD_BYTES=${TRIAD_BYTES:-$((N * N * 1700))}
busy=0
[ "${1:-}" = "--busy" ] && busy=1
[ -x "$ZEB" ] || { echo "whole_run: no program at $ZEB (build it with scripts/build zeb2d)" >&2; exit 1; }
mkdir -p "$WORK"
cd "$WORK"

# --- The case -------------------------------------------------------------
if [ ! -f basin.cart ] || [ "$(sed -n 's/^GRID_NUMBER_CELLS_X //p' basin.cart)" != "$N" ]; then
  awk -v n="$N" 'BEGIN {
    print "GRID_VERSION 1.0"; print "GRID_TYPE REGULAR"; print "GRID_ANGLE 0.0"
    print "GRID_ORIGIN_X 0.0"; print "GRID_ORIGIN_Y 0.0"
    print "GRID_NUMBER_CELLS_X " n; print "GRID_NUMBER_CELLS_Y " n
    print "GRID_RESOLUTION_X_BEGIN"; for (i = 0; i < n; i++) print "20.0"; print "GRID_RESOLUTION_X_END"
    print "GRID_RESOLUTION_Y_BEGIN"; for (j = 0; j < n; j++) print "20.0"; print "GRID_RESOLUTION_Y_END"
    print "GRID_DEPTHS_BEGIN"
    for (j = 0; j < n; j++) for (i = 0; i < n; i++) printf "%.4f\n", 5.0 + 10.0 * (i + 0.5) / n
    print "GRID_DEPTHS_END" }' > basin.cart
  # String 1: the west column of cells, full-grid numbers 1, N+1, 2N+1, ...
  awk -v n="$N" 'BEGIN { print 1; print n; for (j = 0; j < n; j++) print j * n + 1 }' > basin.bid
fi
write_cards() {  # $1 threads
  cat > "basin_$1.zbcards" <<EOF
ZEB_VERSION           5.2
GRID_FILE             "basin.cart"
HYDRO_TIMESTEP        $DT  sec
STARTING_DATE_TIME    2020-01-01 00:00:00 UTC
DURATION_RUN          $HOURS   hrs
DURATION_RAMP         0.02   days
SOLUTION_SCHEME       IMPLICIT
NUM_THREADS           $1
MANNINGS_N_CONSTANT   0.025
BOUNDARY_BEGIN
  NAME Mouth
  CELLSTRING "basin.bid" 1
  TIDAL_BEGIN
    CONSTITUENT M2 0.5 0.0
  TIDAL_END
BOUNDARY_END
TIME_LIST_1           1  0.0 $HOURS 0.5
WSE_OUT_TIMES_LIST    1
VEL_OUT_TIMES_LIST    1
END_PARAMETERS
EOF
}

# --- The triad ------------------------------------------------------------
if [ ! -x triad2 ]; then
  cat > triad2.cpp <<'EOF'
// a = b + s c over three arrays of argv[1] bytes together, first touched by
// the team: the mean bandwidth of argv[2] sweeps [GB/s].
#include <omp.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) / 24 : 1L << 24;
  const int sweeps = argc > 2 ? std::atoi(argv[2]) : 10;
  std::unique_ptr<double[]> a(new double[n]), b(new double[n]), c(new double[n]);
  double *pa = a.get(), *pb = b.get(), *pc = c.get();
#pragma omp parallel for schedule(static)
  for (long i = 0; i < n; ++i) pa[i] = 0.0, pb[i] = 1.0, pc[i] = 2.0;
  const double t0 = omp_get_wtime();
  for (int r = 0; r < sweeps; ++r) {
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) pa[i] = pb[i] + 0.5 * pc[i];
  }
  const double t = omp_get_wtime() - t0;
  std::printf("%.2f %.1f\n", 24.0 * n * sweeps / t * 1e-9, pa[n / 2]);
}
EOF
  ${CXX:-c++} -O2 -fopenmp triad2.cpp -o triad2
fi
triad() { OMP_NUM_THREADS=$1 ./triad2 "$TRIAD_BYTES" 10 | awk '{print $1}'; }

# --- One run --------------------------------------------------------------
# Prints: seconds, peak resident kB, outer iterations per step (mean, max),
# solver iterations per step (mean, max), threads per step (mean, min), the
# triad's GB/s around the run, and the 1-minute load before and after it.
run_case() {  # $1 threads
  write_cards "$1"
  rm -f basin_"$1"_*.h5
  local before after ta tb
  before=$(cut -d' ' -f1 /proc/loadavg)
  tb=$(triad "$1")
  /usr/bin/time -f "%e %M" -o "time_$1.txt" "$ZEB" "basin_$1.zbcards" > "screen_$1.txt" 2>&1 ||
    { echo "whole_run: the run at $1 threads failed; see $WORK/screen_$1.txt" >&2; exit 1; }
  ta=$(triad "$1")
  after=$(cut -d' ' -f1 /proc/loadavg)
  local work
  work=$(awk '/^ Flow steps:/ { gsub(/[(),]/, " "); print $8, $10, $15, $17, $21, $23; found = 1 }
              END { if (!found) print "? ? ? ? ? ?" }' "screen_$1.txt")
  echo "$(tail -1 "time_$1.txt") $work $(awk -v a="$tb" -v b="$ta" 'BEGIN { printf "%.2f", (a + b) / 2 }') $before $after"
}

busy_pids=()
stop_busy() { for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done; busy_pids=(); }
trap stop_busy EXIT
start_busy() {
  for ((b = 0; b < THREADS; ++b)); do
    sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
  sleep 1
}

steps=$(awk -v h="$HOURS" -v dt="$DT" 'BEGIN { printf "%d", h * 3600 / dt + 0.5 }')
cells=$((N * N))
echo "whole run: $N x $N cells of 20 m, $steps steps of $DT s, $HOURS h; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
[ $busy = 1 ] && { start_busy; echo "with $THREADS busy processes started here"; }
read -r s1 m1 o1 x1 i1 y1 e1 f1 t1 b1 a1 <<<"$(run_case 1)"
read -r sn mn on xn in yn en fn tn bn an <<<"$(run_case "$THREADS")"
awk -v c="$cells" -v k="$steps" -v T="$THREADS" -v t1="$t1" -v tn="$tn" \
    -v s1="$s1" -v m1="$m1" -v o1="$o1" -v x1="$x1" -v i1="$i1" -v y1="$y1" -v e1="$e1" -v f1="$f1" \
    -v sn="$sn" -v mn="$mn" -v on="$on" -v xn="$xn" -v in_="$in" -v yn="$yn" -v en="$en" -v fn="$fn" \
    -v b1="$b1" -v a1="$a1" -v bn="$bn" -v an="$an" 'BEGIN {
  printf "%-8s %9s %14s %8s %8s %11s %14s %16s %12s %11s %11s\n", "threads", "wall [s]", "cell-steps/s", "speed-up", "triad", "triad GB/s", "outer/step", "solver/step", "team/step", "peak B/cell", "load b/a"
  printf "%-8d %9.2f %14.3e %8.2f %8.2f %11.2f %8s (%3s) %9s (%4s) %5s (%4s) %11.0f %5s/%-5s\n", 1, s1, c * k / s1, 1.0, 1.0, t1, o1, x1, i1, y1, e1, f1, m1 * 1024 / c, b1, a1
  printf "%-8d %9.2f %14.3e %8.2f %8.2f %11.2f %8s (%3s) %9s (%4s) %5s (%4s) %11.0f %5s/%-5s\n", T, sn, c * k / sn, s1 / sn, tn / t1, tn, on, xn, in_, yn, en, fn, mn * 1024 / c, bn, an
  printf "outer/step, solver/step, team/step: mean (largest; smallest team) over the steps\n"
  printf "speed-up / triad speed-up: %.2f;  %d-thread run / 1-thread run: %.2f\n", (s1 / sn) / (tn / t1), T, sn / s1
}'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
