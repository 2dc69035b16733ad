// Coefficients of the column system of one segment of rows and one
// frequency bin: the steady action balance
//
//   d(cx N)/dx + d(cy N)/dy + d(ctheta N)/dtheta = sources
//
// discretised upwind, with x along the march over the step length dxstep,
// y across it over the row height, theta over the bin width.  What crosses
// the cell's west face comes from the previous column (the right-hand side);
// the fluxes through the south and north faces couple the same bin of the
// neighbouring rows, the turning at the bin edges the neighbouring bins of
// the row.  Outflow goes to the diagonal, with the sources of the cell
// (wave_sources.h), among them the depth-limited breaking rate of the row's
// cell (wave_breaking.h).  The first and the last row of the
// segment close the system by their cell code: open (2), absorbing (3), no
// inflow at all (9), or a wall (4, 6 at the south end; 5, 7 at the north
// end) that reflects the outgoing bins into their mirror bins about the
// wall.  Codes 6 to 9 receive nothing from the previous column.
//
// The turning rate at a bin edge of direction theta combines depth
// refraction and current turning,
//   ctheta = [ (1/k) dsigma/dh (sin theta dh/dx - cos theta dh/dy)
//            + sin theta cos theta du/dx + sin^2 theta dv/dx
//            - cos^2 theta du/dy - sin theta cos theta dv/dy ] / dtheta,
// dsigma/dh = g k^2 / (2 sigma cosh^2 kh), the gradients from the corner
// differences of the cell (the x differences span one column and are
// divided by the step length).
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "waves/wave_breaking.h"
#include "waves/wave_march.h"
#include "waves/wave_sources.h"
#include "waves/wave_wccg.h"

namespace zeb {

namespace {

constexpr float kMinDepth = 0.01f;  // depth of the dispersion relation at least 1 cm
constexpr float kCoshCap = 10.0f;   // cap of the cosh argument of dsigma/dh

// Index of cell (i, j) in the forward-reflection list, -1 when not listed.
int reflection_entry(const GLOBAL_INLINE& w, int i, int j) {
  const int n = std::min<int>(w.nrff, static_cast<int>(w.lrff.size()));
  for (int p = 0; p < n; ++p)
    if (w.lrff[p].i == i && w.lrff[p].j == j) return p;
  return -1;
}

// A wall at one end of the segment: its reflection coefficient and angle.
struct Wall {
  float ckr = 0.0f, akr = 0.0f;
};

// The reflection of bin k of equation n into its mirror bin about the wall
// (slot `own` is the end's row slot, `other` the opposite row slot).
void reflect(ColumnSystem& sys, int n, int mirror, float c, int own, int other) {
  if (mirror == n) {
    sys.amat(1, n) += c;
  } else if (mirror == sys.jcol(other, n)) {
    sys.amat(other, n) += c;
  } else if (mirror == sys.jcol(4, n)) {
    sys.amat(4, n) += c;
  } else if (mirror == sys.jcol(5, n)) {
    sys.amat(5, n) += c;
  } else {
    sys.amat(own, n) = c;
    sys.jcol(own, n) = mirror;
  }
}

// The end rule of equation n in the first (south) or last (north) row of
// the segment, by the cell's code; a is the coupling to the row beyond the
// end.  Open (2): the row beyond holds what this one holds.  Absorbing (3):
// nothing comes in.  9: nothing comes in, not even from the previous
// column.  A wall (4 south, 5 north; 6 and 7 also without inflow): what
// would come in through the wall is r2 times the outgoing mirror bin, for
// the bins that `reflects`.
void end_rule(ColumnSystem& sys, int n, int code, bool south, float a, bool reflects, float r2, int mirror) {
  const int own = south ? 2 : 3, other = south ? 3 : 2;
  const int wall = south ? 4 : 5, closed_wall = south ? 6 : 7;
  if (code == 2) {
    sys.amat(1, n) += a;
    sys.amat(own, n) = 0.0f, sys.jcol(own, n) = 0;
  } else if (code == 3 || code == 9) {
    sys.amat(own, n) = 0.0f, sys.jcol(own, n) = 0;
    if (code == 9) sys.bvec(n) = 0.0f;
  } else if (code == wall || code == closed_wall) {
    reflect(sys, n, mirror, reflects ? r2 * a : 0.0f, own, other);
    if (code == closed_wall) sys.bvec(n) = 0.0f;
  }
}

// The wind the call for rows js.. of column i and frequency bin f meets:
// in the order the column is solved (bin after bin, segment after
// segment), a wind field leaves the wind of the last row of the segment
// solved before; the first segment of the first bin meets the wind of the
// column stepped before, which the storage holds.  Derived from the rows,
// it does not depend on the order in which bins are solved.
RowWind entry_wind(const GLOBAL_INLINE& w, const WaveMarch& mr, WaveCopy copy, int i, int js, int f) {
  const RowWind stored{w.wspd, w.wdir};
  if (w.lwindf <= 0 || mr.segcol != i || mr.nseg < 1) return stored;
  int s = 0;
  while (s < mr.nseg && mr.segj1[s] != js) ++s;
  if (s == mr.nseg || (s == 0 && f == 1)) return stored;
  const int jlast = s > 0 ? mr.segj2[s - 1] : mr.segj2[mr.nseg - 1];
  return wave_cell_wind(w, copy, i, jlast, stored);
}

}  // namespace

float CKR(const GLOBAL_INLINE& w, int i, int j) {
  const int p = reflection_entry(w, i, j);
  return p < 0 ? 0.0f : w.krff[p];
}

float AKR(const GLOBAL_INLINE& w, int i, int j) {
  const int p = reflection_entry(w, i, j);
  return p < 0 ? 0.0f : w.arff[p];
}

void SETAB(GLOBAL_INLINE& w, WaveMarch& mr, ColumnWork& ws, WaveCopy copy, int i, int js, int je, int& neq, float fr,
           float dfr, int f, int lim) {
  ColumnSystem& sys = ws.sys;
  const ColumnKinematics& kin = ws.kin;
  const int k1 = w.idir1, k2 = w.ndw, nk = k2 - k1 + 1;
  neq = nk * (je - js + 1);
  for (int n = 1; n <= neq; ++n) {
    sys.bvec(n) = 0.0f;
    for (int q = 1; q <= 5; ++q) sys.amat(q, n) = 0.0f, sys.jcol(q, n) = 0;
  }
  if (je < js) return;

  const bool standalone = copy == WaveCopy::standalone;
  const float g = w.gacc, om = w.pi2 * fr, dth = w.dth, dx = mr.dxstep;
  const RowWind entry = entry_wind(w, mr, copy, i, js, f);
  const SourceConstants sc = wave_source_constants(w, copy, i, fr, dfr, lim, entry);
  const float kap = sc.kap;
  // With the nonlinear transfer, the wind input constant is raised from the
  // first row of the call under wind on.
  int jboost = je + 1;
  if (w.nonln == 1)
    for (int j = js; j <= je && jboost > je; ++j)
      if (wave_cell_wind(w, copy, i, j, entry).spd > 0.1f) jboost = j;

  // The two edges of every bin (angle, sine, cosine, sine of twice the
  // angle) and the running angle of the bin, which the walls test.
  struct Edge {
    float th, sn, cs, s2;
  };
  std::array<std::array<Edge, 2>, GLOBAL_INLINE::kMaxDir + 1> edge{};
  std::array<float, GLOBAL_INLINE::kMaxDir + 1> thk{};
  float theta0 = static_cast<float>(k1 - 1) * dth - w.pio2;
  if (w.iview > 0) theta0 -= dth / 2.0f;
  for (int k = k1; k <= k2; ++k) {
    for (int l = 0; l < 2; ++l) {
      const float th = l == 0 ? w.thb[k - 1] - dth / 2.0f : w.thb[k - 1] + dth / 2.0f;
      edge[k][l] = {th, std::sin(th), std::cos(th), std::sin(2.0f * th)};
    }
    thk[k] = theta0 + static_cast<float>(k - k1 + 1) * dth;
  }

  // Infragravity damping of the turning: by the count of wall rows.
  int nw = 0;
  if (standalone ? w.igrav > 0 : w.igrav == 1)
    for (int j = js; j <= je; ++j) nw += (w.kcell(i, j) == 4 || w.kcell(i, j) == 5) ? 1 : 0;
  const bool damp_turning = standalone ? (w.igrav > 0 && (w.igrav == 2 || nw >= 2))
                                       : (w.igrav >= 2 || (w.igrav == 1 && nw >= 2));

  // A step of several columns takes the waves in through the east face of
  // the column solved last (the entry face of the step's first column): the
  // flux that leaves that column enters here, so the shoaling over the
  // columns stepped across is kept.  A single column's entry face is its own
  // west face.
  const int ia = mr.istep1 >= 1 && mr.istep1 < i ? mr.istep1 : i;
  if (ia < i) {
    float cw, cg, sg, wk;
    for (int t = 1; t <= je - js + 2; ++t) {
      const int jc = js + t - 1;
      const float d = std::max(kMinDepth, w.dcorn(ia, jc)), u = w.ucorn(ia, jc), v = w.vcorn(ia, jc);
      for (int k = k1; k <= k2; ++k) {
        WCCG(w.thb[k - 1], d, u, v, om, cw, cg, sg, wk);
        ws.cgin(t, k) = cg;
      }
    }
  }

  // Each row writes only its own equations: rows are shared among the
  // threads whole, so the system does not depend on the team; a thread
  // that is one of a team (solving one bin of several) keeps them all.
#pragma omp parallel for schedule(static) if (je - js >= 32 && !omp_in_parallel())
  for (int j = js; j <= je; ++j) {
    const int r = j - js + 1, nb = (r - 1) * nk;
    const int code = w.kcell(i, j);
    const float hh = std::max(kMinDepth, w.dloc(i, j));
    const float dy = w.dyl[j - 1];
    const float uc = w.ucur(i, j), vc = w.vcur(i, j);
    const RowWind wind = wave_cell_wind(w, copy, i, j, entry);
    const RowSources rs = wave_row_sources(w, sc, i, j, wind, j >= jboost);
    const float dC = 2.0f * kap / (om * dy * dy);  // diffraction across the rows
    const bool inner = j != js && j != je;

    // Corner differences of the cell along and across the march, and the
    // currents through its faces.
    auto ddx = [&](const WPlane& X) {
      return (X(i + 1, j) + X(i + 1, j + 1)) / 2.0f - (X(i, j) + X(i, j + 1)) / 2.0f;
    };
    auto ddy = [&](const WPlane& X) {
      return (X(i, j + 1) + X(i + 1, j + 1)) / 2.0f - (X(i, j) + X(i + 1, j)) / 2.0f;
    };
    const float dxD = ddx(w.dcorn), dyD = ddy(w.dcorn);
    const float dxU = ddx(w.ucorn), dyU = ddy(w.ucorn);
    const float dxV = ddx(w.vcorn), dyV = ddy(w.vcorn);
    const float uW = (w.ucorn(ia, j) + w.ucorn(ia, j + 1)) / 2.0f;
    const float uE = (w.ucorn(i + 1, j) + w.ucorn(i + 1, j + 1)) / 2.0f;
    const float vS = (w.vcorn(i, j) + w.vcorn(i + 1, j)) / 2.0f;
    const float vN = (w.vcorn(i, j + 1) + w.vcorn(i + 1, j + 1)) / 2.0f;

    // Depth-limited breaking of the row's cell (the cell's breaking flag and
    // the formula's dissipation record are kept from the column's last
    // frequency bin, as the bins solved in order would leave them).  The
    // record (a rate of the previous column's height at one frequency) feeds
    // the inline roller; the dissipation field the inline copy writes is the
    // energy the solved column loses (wave_march_loss).
    CellBreaking cell;
    const float brk = wave_breaking_rate({w, mr, kin}, copy, code, i, r, j, uc, vc, fr, cell);
    if (cell.write && f >= w.nfw) w.ibrw(i, j) = cell.ibrw, mr.dissf(i, j) = cell.dissw;
    if (cell.breaks && f >= w.nfw) w.ibrw(i, j) = 1;

    float ftheta = 1.0f / dth;
    if (damp_turning)
      ftheta *= std::tanh(5.0f * fr * rs.H * rs.H) * std::tanh(std::sqrt(g * rs.H) / (wind.spd + 0.01f));

    // The walls of this row's ends (the list is searched only when forward
    // reflection is on; else coefficient and angle are 0).
    const bool south = r == 1, north = j == je;
    Wall wall;
    if (w.ifwdr == 1 && ((south && (code == 4 || code == 6)) || (north && (code == 5 || code == 7)))) {
      wall.ckr = CKR(w, i, j);
      wall.akr = AKR(w, i, j);
    }
    // A bin along the wall counts as reflected at either end: its running
    // angle and the wall angle agree within the rounding of the bins.
    const float wall_angle = wall.akr * w.deg2rad, tie = 1e-4f * dth;
    const int shift = static_cast<int>(2.0f * wall.akr * w.deg2rad / dth);
    const bool no_inflow = code >= 6 && code <= 9;

    for (int k = k1; k <= k2; ++k) {
      const int n = nb + k - k1 + 1;
      // Group speeds through the four faces from the corner speeds.
      const float cgW = ia < i ? (ws.cgin(r, k) + ws.cgin(r + 1, k)) / 2.0f
                               : (kin.cgn(r, 1, k) + kin.cgn(r + 1, 1, k)) / 2.0f;
      const float cgE = (kin.cgn(r, 2, k) + kin.cgn(r + 1, 2, k)) / 2.0f;
      const float cgS = (kin.cgn(r, 1, k) + kin.cgn(r, 2, k)) / 2.0f;
      const float cgN = (kin.cgn(r + 1, 1, k) + kin.cgn(r + 1, 2, k)) / 2.0f;
      // Phase speeds likewise, and the products C Cg of the faces.
      const float cW = (kin.ccn(r, 1, k) + kin.ccn(r + 1, 1, k)) / 2.0f;
      const float cE = (kin.ccn(r, 2, k) + kin.ccn(r + 1, 2, k)) / 2.0f;
      const float cS = (kin.ccn(r, 1, k) + kin.ccn(r, 2, k)) / 2.0f;
      const float cN = (kin.ccn(r + 1, 1, k) + kin.ccn(r + 1, 2, k)) / 2.0f;
      const float pS = cS * cgS, pN = cN * cgN, pm = (pS + pN) / 2.0f;
      const float cgWk = (kin.cgn(r, 1, k) + kin.cgn(r + 1, 1, k)) / 2.0f;
      // Diffraction along the march.
      const float dif = (pm / (dx * dx) + (cW * cgWk + cE * cgE) / (2.0f * dy * dy)) * 0.5f * kap / om;
      const float cth = w.cthb[k - 1], sth = w.sthb[k - 1];
      const float cxW = std::max(0.0f, (cgW * cth + uW) / dx);
      const float cxE = std::max(0.0f, (cgE * cth + uE) / dx);
      const float cyS = (cgS * sth + vS) / dy;
      const float cyN = (cgN * sth + vN) / dy;

      // Turning rates at the two bin edges, and the bin's mean wave.
      float ct[2], cwe[2], cge[2], wke[2];
      for (int l = 0; l < 2; ++l) {
        const Edge& e = edge[k][l];
        float& cw = cwe[l];
        float& cg = cge[l];
        float& wk = wke[l];
        float sg;
        WCCG(e.th, hh, uc, vc, om, cw, cg, sg, wk);
        const float ch = std::cosh(std::min(kCoshCap, wk * hh));
        const float q = 0.5f * g * wk * wk / (ch * ch * sg);
        ct[l] = ftheta * ((q / wk) * (e.sn * dxD / dx - e.cs * dyD / dy) + (0.5f * e.s2 * dxU + e.sn * e.sn * dxV) / dx -
                          (e.cs * e.cs * dyU + 0.5f * e.s2 * dyV) / dy);
      }

      BinWave bw;
      bw.cS = cS, bw.cgS = cgS, bw.thk = thk[k];
      bw.nbar = (cge[0] + cge[1]) / (cwe[0] + cwe[1]);
      bw.kbar = (wke[0] + wke[1]) / 2.0f;
      bw.cgbar = (cge[0] + cge[1]) / 2.0f;
      bw.kh = (wke[0] * hh + wke[1] * hh) / 2.0f;
      const float n2 = (2.0f * bw.nbar - 1.0f) * (2.0f * bw.nbar - 1.0f);
      bw.gam = (((n2 * std::cosh(std::min(kCoshCap, 2.0f * bw.kh)) + 1.0f) / 2.0f) / (bw.nbar * bw.nbar) - 1.0f) /
               bw.nbar / om;
      const float dtheta = kap * bw.kbar * bw.cgbar / (dth * dth);  // angular diffusion

      // Diagonal: propagation out of the cell through the east face, the
      // sources (which raise the incoming action to the wind sea) and
      // diffraction across the rows, then the outflow through the north and
      // south faces and the bin edges, diffraction along the march and
      // angular diffusion.
      const BinSources bs = wave_bin_sources(w, mr, ws.ecol, sc, rs, i, j, k, f, bw, brk);
      ws.brkq(j, k) = bs.brk;
      float aP = cxE + bs.diag + dC * pm;
      aP = aP + std::max(cyN, 0.0f) - std::min(cyS, 0.0f) + std::max(ct[1], 0.0f) - std::min(ct[0], 0.0f);
      if (inner) aP = aP + dif;
      aP = aP + 2.0f * dtheta;
      // Wind input beyond what the cell's losses and transport carry acts on
      // the incoming action (a positive diagonal, a bounded gain).
      const WindSplit wsp = wave_wind_split(aP, bs.wind);
      aP = wsp.aP;
      const float aS = dC * (pm / 2.0f - pS) - std::max(cyS, 0.0f);
      const float aN = dC * (pm / 2.0f - pN) + std::min(cyN, 0.0f);
      const float aKm = -std::max(ct[0], 0.0f) - dtheta;
      const float aKp = std::min(ct[1], 0.0f) - dtheta;
      const float src = no_inflow ? 0.0f
                                  : (cxW + wsp.rhs) * ws.ecol(j, k) + (inner ? dif * ws.ecol(j, k) : 0.0f);

      sys.amat(1, n) = aP, sys.jcol(1, n) = n;
      sys.amat(2, n) = aS, sys.jcol(2, n) = n - nk;
      sys.amat(3, n) = aN, sys.jcol(3, n) = n + nk;
      if (k > k1) sys.amat(4, n) = aKm, sys.jcol(4, n) = n - 1;
      if (k < k2) sys.amat(5, n) = aKp, sys.jcol(5, n) = n + 1;
      sys.bvec(n) = src;

      const int mirror = nb + k2 - k - 2 * k1 + 3 + shift;
      const float r2 = wall.ckr * wall.ckr;
      if (south) end_rule(sys, n, code, true, aS, thk[k] >= wall_angle - tie, r2, mirror);
      if (north) end_rule(sys, n, code, false, aN, thk[k] <= wall_angle + tie, r2, mirror);
    }
  }
}

}  // namespace zeb
