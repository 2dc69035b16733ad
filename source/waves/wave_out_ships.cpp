// Ship wakes: the waves of moving ships added to the first-pass fields of a
// full-plane run, and their radiation-stress gradients to the forcing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "waves/wave_march.h"
#include "waves/wave_out_parts.h"
#include "waves/wave_stop.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// Adds the wakes of moving ships to the first pass's height, period and direction, and their
// stress gradients to the wave forcing. wave_read_ships must run first: it reads the ship count
// and dimensions and leaves the file at its time records. Each wake call in a first pass then
// reads two successive records, takes speed and course from the two positions, and spreads a wake
// over a window of cells around the ship. The window arrays carry squared height and direction
// from the spreading loop to the differencing loop.
constexpr int kHalf = 200;            // the wake window reaches 200 cells each way
constexpr int kWin = 2 * kHalf + 1;   // 401 cells a side

// Adds a wave of height h, period t and direction a [rad] to the first-pass
// wave of a cell (energy-weighted period, height-weighted direction).
void add_wave(WaveOutFields& f, int i, int j, float h, float t, float a) {
  if (!f.hpass1 || !f.tpass1 || !f.dpass1) return;
  float& h1 = (*f.hpass1)(i, j);
  float& t1 = (*f.tpass1)(i, j);
  float& d1 = (*f.dpass1)(i, j);
  // Direction and period are formed before h1 is raised, since both need the old height as weight:
  // 3 m at 4 s joined by 1 m at 8 s gives 5 s.
  d1 = std::atan2(h1 * std::sin(d1) + h * std::sin(a), h1 * std::cos(d1) + h * std::cos(a));
  if (h + h1 > 0.0f) t1 = (t1 * h1 + t * h) / (h + h1);
  h1 = h1 + h;
}

// The column whose edges hold x: edge(i) <= x < edge(i + 1); n + 1 when none.
int column_of(const std::vector<float>& edge, int n, float x) {
  // edge holds n + 1 values, so edge[i] exists at i = n. A position below the first edge also ends
  // in n + 1, and the caller drops such a ship.
  for (int i = 1; i <= n; ++i)
    if (edge[i - 1] <= x && x < edge[i]) return i;
  return n + 1;
}

}  // namespace

void wave_read_ships(Model& m) {
  auto& w = m.waveglobal;
  auto& s = w.units.ship;
  const std::string& file = w.setupfile;
  wave_blank(m);
  wave_say(m, " *** ShipFile Found ***");
  wave_blank(m);
  auto line = [&s]() { return "  Line: " + std::to_string(std::max(1L, s.line_number())); };
  int ntracks = 0;
  // The tests run left to right, so the count is read only once the file has opened.
  if (!s.open(file) || s.read(ntracks) != WaveRead::ok || ntracks == 0)
    wave_stop(m, "Wrong Shiptrack file", "  File: " + file, line());
  if (ntracks < 0 || ntracks > 30)
    wave_stop(m, "Wrong Shiptrack file", "  File: " + file, line(),
              "  It gives " + std::to_string(ntracks) + " ships; at most 30 can be followed.");
  std::vector<float> dims(4 * static_cast<std::size_t>(ntracks));
  if (s.read_values(dims.data(), static_cast<long>(dims.size())) != WaveRead::ok)
    wave_stop(m, "Wrong Shiptrack file", "  File: " + file, line(),
              "  The file ends, or a value cannot be read, before the dimensions of every ship.");
  // The wake formulas divide by length, width and beam, so zero must not get through; the negated
  // test also stops a NaN.
  for (float v : dims)
    if (!(v > 0.0f))
      wave_stop(m, "Wrong Shiptrack file", "  File: " + file, line(),
                "  A ship's length, width, draft and beam must all be above 0 m.");
  auto& ships = w.outkeep.ships;
  ships.assign(ntracks, WaveShip{});
  // Each ship takes four consecutive values, so the second ship starts at dims[4].
  for (int k = 0; k < ntracks; ++k) ships[k] = {dims[4 * k], dims[4 * k + 1], dims[4 * k + 2], dims[4 * k + 3]};
}

// V must be above 0. For slow ships the tanh tends to 1 and the period to 2 pi V / g; at V = 5 m/s
// it is 0.76, giving about 2.8 s.
float wave_ship_period(float V, float g) { return 3.14159274f * V / g * (1.0f + std::tanh(5.0f / V)); }

// Divides by the depth d and the speed V, so the caller skips ships in water under 0.1 m or slower
// than 0.01 m/s before calling.
float wave_ship_height(const WaveShip& s, float V, float d, float g) {
  const float L = s.len, W = s.wid, D = s.draft, B = s.beam;
  const float Tw = wave_ship_period(V, g);
  const float Cb = 0.2f + 0.5f * std::tanh(std::sqrt(W * D * g / L) / V);
  // Froude number on the ship's length, raised by the exponential as the draft takes up more of
  // the depth.
  const float Fr = V / std::sqrt(g * L) * std::exp((1.0f - Cb) * 2.35f * D / d);
  const float tb = std::tanh(0.45f * (L / B - 2.0f));
  // Equals 1 at L/B = 2, rises towards 9 for slender hulls and falls below 1 for broader ones.
  const float beta = 1.0f + 8.0f * tb * tb * tb;
  return (V * L * D / d / g / Tw / 5.0f) * beta * (Fr - 0.1f) * (Fr - 0.1f) * std::pow(2.0f * L / W, 0.333f);
}

void wave_out_ship_wakes(Model& m, WaveOutFields& f) {
  auto& w = m.waveglobal;
  const auto& ships = w.outkeep.ships;
  auto& in = w.units.ship;
  const float g = 9.806f, pi = w.pi;
  const int nic = w.nic, njc = w.njc;
  if (!ships.empty() && in.is_open() && w.ipass == 1) {
    const int ns = static_cast<int>(ships.size());
    // A record is the time followed by x and y of every ship, hence 1 + 2 ns values.
    std::vector<float> r1(1 + 2 * ns), r2(1 + 2 * ns);
    auto read_record = [&](std::vector<float>& r) {
      if (in.read_values(r.data(), static_cast<long>(r.size())) != WaveRead::ok)
        wave_stop(m, "The ship-track file ends, or a value cannot be read, inside a time record.",
                  "  File: " + in.name(), "  Line: " + std::to_string(std::max(1L, in.line_number())),
                  "  Each input spectrum needs one time record with the positions of " + std::to_string(ns) +
                      " ships, and the file one record more.");
    };
    read_record(r1);
    read_record(r2);
    // Steps back over the later record, so that the next call reads it again as its earlier one;
    // each spectrum thus moves on by one record.
    in.backspace();
    std::string say = list_directed(r2[0]);
    for (int k = 0; k < ns; ++k) say += list_directed(r2[1 + 2 * k]) + list_directed(r2[2 + 2 * k]);
    console_line(say);
    const float dt = r2[0] - r1[0];
    // The speed divides by dt, so equal, backward or NaN times give a warning and no wakes.
    if (!(dt > 0.0f)) {
      DIAG_PRINT_WARNING(m, "Ship tracks: the time record at " + list_directed(r2[0]) + " h does not follow the one at " +
                                list_directed(r1[0]) + " h; no ship wakes for this spectrum.",
                         "  File: " + in.name(), "  Line: " + std::to_string(in.line_number() + 1));
    } else {
      // Column and row edges of the grid (origin 0).
      std::vector<float> xedge(nic + 1, 0.0f), yedge(njc + 1, 0.0f);
      for (int i = 1; i <= nic; ++i) xedge[i] = xedge[i - 1] + w.dxw[i - 1];
      for (int j = 1; j <= njc; ++j) yedge[j] = yedge[j - 1] + w.dyw[j - 1];
      auto xc = [&](int i) { return xedge[i - 1] + w.dxw[i - 1] / 2.0f; };
      auto yc = [&](int j) { return yedge[j - 1] + w.dyw[j - 1] / 2.0f; };
      std::vector<float> A(static_cast<std::size_t>(kWin) * kWin), B(A.size());
      auto at = [](int a, int b) { return static_cast<std::size_t>(b) * kWin + a; };
      for (int k = 0; k < ns; ++k) {
        const float x1 = r1[1 + 2 * k], y1 = r1[2 + 2 * k], x2 = r2[1 + 2 * k], y2 = r2[2 + 2 * k];
        // An x below 0.001 in either record leaves the ship out for this interval, without a
        // warning.
        if (x1 < 0.001f || x2 < 0.001f) continue;
        const float X = x2 - w.x0w[0], Y = y2 - w.x0w[1];
        // Shifts the world position to the grid's origin and turns it into the grid's axes, where
        // the edges are measured.
        const float xl = X * w.cosaw + Y * w.sinaw, yl = Y * w.cosaw - X * w.sinaw;
        // The depth is taken one cell past the ship's cell (the first edge at or beyond it).
        int i1 = 1, j1 = 1;
        for (int i = 1; i <= nic; ++i)
          if (xl <= xedge[i - 1]) { i1 = i; break; }
        for (int j = 1; j <= njc; ++j)
          if (yl <= yedge[j - 1]) { j1 = j; break; }
        const float d = w.dloc(i1, j1);
        // Points from the new position back to the old one, along the trail; the ship's heading is
        // therefore th + pi.
        const float th = std::atan2(y1 - y2, x1 - x2) - w.x0w[2] * w.deg2rad;
        // dt is in hours: 1800 m in 0.1 h gives 5 m/s.
        const float V = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)) / dt / 3600.0f;
        const int i2 = column_of(xedge, nic, xl), j2 = column_of(yedge, njc, yl);
        if (i2 > nic || j2 > njc) continue;
        if (V < 0.01f || !(d >= 0.1f)) {
          DIAG_PRINT_WARNING(m, "Ship " + std::to_string(k + 1) + " is skipped at " + list_directed(r2[0]) + " h: " +
                                    (V < 0.01f ? "its speed is below 0.01 m/s." : "its water is shallower than 0.1 m."),
                             "  File: " + in.name());
          continue;
        }
        const float Tw = wave_ship_period(V, g), Lw = 20.0f * (ships[k].len + ships[k].draft);
        const float Hw = wave_ship_height(ships[k], V, d, g);
        add_wave(f, i2, j2, Hw, Tw, th + pi);
        const float xs = xc(i2), ys = yc(j2);

        // The window arrays are reused for each ship, and cells skipped below must count as zero
        // wave in the differences.
        std::fill(A.begin(), A.end(), 0.0f);
        std::fill(B.begin(), B.end(), 0.0f);
        for (int a = 0; a < kWin; ++a) {
          const int ii = i2 - kHalf + a;
          if (ii < 1 || ii > nic) continue;
          for (int b = 0; b < kWin; ++b) {
            const int jj = j2 - kHalf + b;
            if ((a == kHalf && b == kHalf) || jj < 1 || jj > njc || !(w.dloc(ii, jj) >= 0.1f)) continue;
            const float ox = xc(ii) - xs, oy = yc(jj) - ys;
            const float r = std::sqrt(ox * ox + oy * oy);
            if (r > 1000.0f) continue;
            // Angle of the cell off the trail, brought back into -pi to pi so that the sector test
            // below works on both sides.
            float phi = std::atan2(oy, ox) - th;
            for (int t = 0; t < 2 && phi > pi; ++t) phi -= 2.0f * pi;
            for (int t = 0; t < 2 && phi < -pi; ++t) phi += 2.0f * pi;
            // Beyond 50 m the wake keeps to 45 degrees either side of the trail; nearer the ship
            // the limit is 112.5 degrees.
            if (r > 50.0f ? !(std::fabs(phi) <= pi / 4.0f) : !(std::fabs(phi) < (pi / 2.0f) / 0.8f)) continue;
            // The sine is zero on the trail and at 45 degrees and peaks at 22.5. The height halves
            // at r = Lw, and the tanh brings it to zero at the 1000 m cut.
            const float Hc = std::tanh(10.0f - r / 100.0f) * std::fabs(std::sin(4.0f * phi)) * Hw * Lw / (Lw + r);
            A[at(a, b)] = Hc * Hc;
            // Turns the heading by twice the angle off the trail: a cell at +22.5 degrees gets
            // waves 45 degrees to the negative side of the course.
            B[at(a, b)] = th - 2.0f * phi + pi;
            add_wave(f, ii, jj, Hc, Tw, B[at(a, b)]);
          }
        }
        for (float& e : A) e *= g / 32.0f;

        // The forcing, added where the second pass holds it: at the cell
        // turned by 180 degrees, both components negated.
        for (int a = 1; a < kWin - 1; ++a) {
          const int ii = i2 - kHalf + a;
          if (ii <= 1 || ii >= nic) continue;
          // Distance between the centres of the two neighbouring columns: 20 m for 10 m cells.
          const float Sx = (w.dxw[ii - 2] + w.dxw[ii]) / 2.0f + w.dxw[ii - 1];
          for (int b = 1; b < kWin - 1; ++b) {
            const int jj = j2 - kHalf + b;
            if (jj <= 1 || jj >= njc || !(w.dloc(ii, jj) >= 0.1f)) continue;
            const float Sy = (w.dyw[jj - 2] + w.dyw[jj]) / 2.0f + w.dyw[jj - 1];
            const float Ae = A[at(a + 1, b)], Aw = A[at(a - 1, b)], An = A[at(a, b + 1)], As = A[at(a, b - 1)];
            const float Be = B[at(a + 1, b)], Bw = B[at(a - 1, b)], Bn = B[at(a, b + 1)], Bs = B[at(a, b - 1)];
            // The wake's stresses A (cos^2 B, sin B cos B, sin^2 B), differenced
            // across the cell: fx = -dSxx/dx - dSxy/dy, fy = -dSxy/dx - dSyy/dy.
            const float ce = std::cos(Be), cw = std::cos(Bw), cn = std::cos(Bn), cs = std::cos(Bs);
            const float se = std::sin(Be), sw = std::sin(Bw), sn = std::sin(Bn), ss = std::sin(Bs);
            const float fx = (Aw * cw * cw - Ae * ce * ce) / Sx + (As * ss * cs - An * sn * cn) / Sy;
            const float fy = (As * ss * ss - An * sn * sn) / Sy + (Aw * sw * cw - Ae * se * ce) / Sx;
            // With nic = 100, column 2 lands in column 99; subtracting supplies the negation.
            w.sxw(nic + 1 - ii, njc + 1 - jj) -= fx;
            w.syw(nic + 1 - ii, njc + 1 - jj) -= fy;
          }
        }
      }
    }
  }

  // The backward-reflection fields start the second pass empty.
  if (w.march) {
    auto& mr = *w.march;
    // Period of the last solver frequency, used as the starting value of tback: 0.5 Hz gives 2 s.
    // Without a usable frequency it is 0.
    const float tmin = w.nfw >= 1 && w.fw[w.nfw - 1] > 0.0f ? 1.0f / w.fw[w.nfw - 1] : 0.0f;
    mr.hback.fill(0.0f);
    mr.dback.fill(0.0f);
    mr.tback.fill(tmin);
  }
}

}  // namespace zeb
