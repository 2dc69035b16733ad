// One sea on grids turned about it.  The march's terms must not depend on
// which way the grid's columns run; what does is the half plane of
// directions each grid carries (within 90 degrees of its columns), so that
// the rays a strong shoal turns past it are lost on one grid and kept on
// the other.  Waves-only runs of the inline copy from simulation, option,
// depth and spectrum files written here; the depth of every cell is the
// bathymetry evaluated at the cell's centre in the world frame, so the
// grids differ only in how they cut the same bed.  A JONSWAP sea (Tp 8 s,
// 5-degree bins) crosses each grid along the world's x axis; a grid turned
// by phi meets it at -phi to its columns.  Every cell of the turned grid
// within the compared region is held against the aligned grid's field
// interpolated bilinearly at the cell's world position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_driver.h"

namespace zeb::test {
namespace {

constexpr double kPiD = 3.14159265358979323846;

using Bed = std::function<double(double, double)>;  // depth at world (x, y) [m]

// A grid of square cells of dx turned by phi (degrees, anticlockwise) about
// the world origin: its cell (i, j) has its centre at local ((i - 1/2) dx,
// (j - 1/2) dx), the local point (x0, y0) at the world origin.
struct FrameGrid {
  double dx = 5.0, phi = 0.0;
  double x0 = 0.0, y0 = 0.0;
  int ni = 0, nj = 0;
  void world(double X, double Y, double& x, double& y) const {
    const double a = phi * kPiD / 180.0, c = std::cos(a), s = std::sin(a);
    x = c * (X - x0) - s * (Y - y0);
    y = s * (X - x0) + c * (Y - y0);
  }
  void local(double x, double y, double& X, double& Y) const {
    const double a = phi * kPiD / 180.0, c = std::cos(a), s = std::sin(a);
    X = x0 + c * x + s * y;
    Y = y0 - s * x + c * y;
  }
};

// The world rectangle [xa, xb] x [ya, yb] whose cells are compared, and the
// margins a grid keeps around it: upwave (against the waves' travel),
// downwave and on either side.
struct Region {
  double xa, xb, ya, yb;
  double up = 120.0, down = 20.0, side = 100.0;
};

// The grid of cells of dx turned by phi that holds the region with its
// margins (its corners taken in the grid's own frame).
FrameGrid frame_grid(const Region& r, double dx, double phi) {
  FrameGrid g;
  g.dx = dx;
  g.phi = phi;
  const double xs[2] = {r.xa - r.up, r.xb + r.down}, ys[2] = {r.ya - r.side, r.yb + r.side};
  double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
  for (double x : xs)
    for (double y : ys) {
      double X, Y;
      g.local(x, y, X, Y);  // with x0 = y0 = 0
      lo[0] = std::min(lo[0], X), hi[0] = std::max(hi[0], X);
      lo[1] = std::min(lo[1], Y), hi[1] = std::max(hi[1], Y);
    }
  g.ni = static_cast<int>(std::ceil((hi[0] - lo[0]) / dx));
  g.nj = static_cast<int>(std::ceil((hi[1] - lo[1]) / dx));
  // The box centred on the grid: a grid turned the other way over the
  // mirrored region is this one's mirror image, row for row.
  g.x0 = -lo[0] + 0.5 * (g.ni * dx - (hi[0] - lo[0]));
  g.y0 = -lo[1] + 0.5 * (g.nj * dx - (hi[1] - lo[1]));
  return g;
}

// A JONSWAP sea of Hs 0.5 m and Tp 8 s (gamma 3.3), cos^20 spread about the
// waves' direction (to 50 degrees either side, so that the half plane of
// every grid here holds the whole of it).
struct Sea {
  double hs = 0.5, tp = 8.0;
};

class WaveFrame : public WaveCase {
 protected:
  // The case's files for grid g over bed, the sea crossing the world's x
  // axis; iview 0 half plane, 1 full plane.
  void write_case(const FrameGrid& g, const Bed& bed, const Sea& sea, int iview) {
    put("case.sim", lines({"ZEB-Wave  0.0 0.0 0.0", "OPTS  case.std", "DEP   case.dep", "SPEC  case.eng"}));
    std::ostringstream opt;
    opt << "1 0 0 0 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 " << iview << " 0";
    put("case.std", lines({opt.str(), "0"}));
    std::string dep = std::to_string(g.ni) + " " + std::to_string(g.nj) + " " + fmt_f(static_cast<float>(g.dx), 0, 3) + "\n";
    for (int j = g.nj; j >= 1; --j) {
      for (int i = 1; i <= g.ni; ++i) {
        double x, y;
        g.world((i - 0.5) * g.dx, (j - 0.5) * g.dx, x, y);
        dep += fmt_f(static_cast<float>(bed(x, y)), 0, 5) + " ";
      }
      dep += "\n";
    }
    put("case.dep", dep);
    // Half plane: 35 bins of 5 degrees at 5 d - 90; full plane: 36 at 5 d - 92.5.
    const int nd = iview == 0 ? 35 : 36;
    const double dth = kPiD / (iview == 0 ? nd + 1 : nd);
    auto bin_dir = [&](int d) { return iview == 0 ? 5.0 * d - 90.0 : 5.0 * d - 92.5; };
    const std::vector<double> fr = {0.08, 0.095, 0.11, 0.125, 0.14, 0.16, 0.19, 0.23};
    const int nf = static_cast<int>(fr.size());
    const double fp = 1.0 / sea.tp;
    std::vector<double> sf(nf), dfr(nf);
    double m0 = 0.0;
    for (int k = 0; k < nf; ++k) {
      const double f = fr[k], s = f <= fp ? 0.07 : 0.09;
      sf[k] = std::pow(f, -5.0) * std::exp(-1.25 * std::pow(fp / f, 4.0)) *
              std::pow(3.3, std::exp(-(f - fp) * (f - fp) / (2.0 * s * s * fp * fp)));
      dfr[k] = k == 0 ? fr[1] - fr[0] : k == nf - 1 ? fr[nf - 1] - fr[nf - 2] : (fr[k + 1] - fr[k - 1]) / 2.0;
      m0 += sf[k] * dfr[k];
    }
    const double wave_dir = -g.phi;  // the waves' direction in the grid's frame
    std::vector<double> sd(nd + 1, 0.0);
    double dsum = 0.0;
    for (int d = 1; d <= nd; ++d) {
      const double a = (bin_dir(d) - wave_dir) * kPiD / 180.0;
      if (std::fabs(a) > 50.5 * kPiD / 180.0) continue;
      sd[d] = std::pow(std::cos(a), 20.0);
      dsum += sd[d];
    }
    const double scale = sea.hs * sea.hs / 16.0 / m0;
    std::ostringstream eng;
    eng.precision(8);
    eng << nf << " " << nd << "\n";
    for (double f : fr) eng << f << " ";
    eng << "\n1 0.0 0.0 " << fp << " 0.0\n";
    for (int k = 0; k < nf; ++k) {
      for (int d = 1; d <= nd; ++d) eng << scale * sf[k] * sd[d] / (dsum * dth) << " ";
      eng << "\n";
    }
    put("case.eng", eng.str());
    m().run.wavepath = "";
    m().run.wavesimfile = "case.sim";
  }

  // The heights of the run of grid g, (i, j) -> ni (j - 1) + i - 1.  With
  // kb1 > 0 the march solves only the direction bins kb1 .. kb2 of the
  // half plane (the others hold no energy and take none).
  std::vector<double> heights(const FrameGrid& g, const Bed& bed, const Sea& sea, int iview = 0, int kb1 = 0,
                              int kb2 = 0) {
    write_case(g, bed, sea, iview);
    std::vector<double> h;
    WaveHooks hooks = wave_default_hooks(WaveCopy::inline_copy);
    if (kb1 > 0)
      hooks.initl = [base = hooks.initl, kb1, kb2](Model& mm) {
        mm.waveglobal.idir1 = kb1;
        mm.waveglobal.ndw = kb2;
        base(mm);
      };
    if (!run_waves_to_end(WaveCopy::inline_copy, hooks)) return h;
    h.resize(static_cast<std::size_t>(g.ni) * g.nj);
    for (int j = 1; j <= g.nj; ++j)
      for (int i = 1; i <= g.ni; ++i) h[static_cast<std::size_t>(g.ni) * (j - 1) + i - 1] = w().hsw(i, j);
    return h;
  }
};

// The aligned field at world (x, y), bilinear between its cell centres.
double at_world(const FrameGrid& g, const std::vector<double>& h, double x, double y) {
  double X, Y;
  g.local(x, y, X, Y);
  const double fi = X / g.dx + 0.5, fj = Y / g.dx + 0.5;
  const int i0 = std::clamp(static_cast<int>(std::floor(fi)), 1, g.ni - 1);
  const int j0 = std::clamp(static_cast<int>(std::floor(fj)), 1, g.nj - 1);
  const double s = std::clamp(fi - i0, 0.0, 1.0), t = std::clamp(fj - j0, 0.0, 1.0);
  auto v = [&](int i, int j) { return h[static_cast<std::size_t>(g.ni) * (j - 1) + i - 1]; };
  return (1 - s) * (1 - t) * v(i0, j0) + s * (1 - t) * v(i0 + 1, j0) + (1 - s) * t * v(i0, j0 + 1) +
         s * t * v(i0 + 1, j0 + 1);
}

// The rms and the worst relative difference over the compared cells.
struct Difference {
  double rms = 0.0, worst = 0.0;
  int n = 0;
};

// The turned grid's heights against the aligned grid's over the region.
Difference compare(const FrameGrid& ga, const std::vector<double>& ha, const FrameGrid& gt,
                   const std::vector<double>& ht, const Region& r) {
  Difference d;
  double sq = 0.0;
  for (int j = 1; j <= gt.nj; ++j)
    for (int i = 1; i <= gt.ni; ++i) {
      double x, y;
      gt.world((i - 0.5) * gt.dx, (j - 0.5) * gt.dx, x, y);
      if (x < r.xa || x > r.xb || y < r.ya || y > r.yb) continue;
      const double ref = at_world(ga, ha, x, y);
      const double e = ht[static_cast<std::size_t>(gt.ni) * (j - 1) + i - 1] / ref - 1.0;
      sq += e * e;
      if (std::fabs(e) > std::fabs(d.worst)) d.worst = e;
      ++d.n;
    }
  d.rms = std::sqrt(sq / std::max(d.n, 1));
  return d;
}

// A circular shoal 11.5 m high of radius 64 m in 15 m of water (a cos^2
// mound): the rays over its crest turn by up to some 60 degrees.
double shoal(double x, double y) {
  const double r = std::hypot(x, y), R = 64.0;
  if (r >= R) return 15.0;
  const double c = std::cos(0.5 * kPiD * r / R);
  return 15.0 - 11.5 * c * c;
}

// The same mound 8 m high.
double shoal8(double x, double y) {
  const double r = std::hypot(x, y), R = 64.0;
  if (r >= R) return 15.0;
  const double c = std::cos(0.5 * kPiD * r / R);
  return 15.0 - 8.0 * c * c;
}

// 1 on [a, b], 0 beyond a ramp of width r on either side (cos^2 ramps).
double window(double x, double a, double b, double r) {
  const double t = x < a ? (a - x) / r : x > b ? (x - b) / r : 0.0;
  if (t >= 1.0) return 0.0;
  const double c = std::cos(0.5 * kPiD * t);
  return c * c;
}

// A smooth random bed about 15 m deep: mounds and hollows of Gaussian
// shape (3 to 8 m high, 30 to 80 m wide) from a fixed seed, and a dredged
// channel 5 m deep and 40 m wide running obliquely across.  Beyond the
// box [-60, 300] x [-140, 140] m the relief fades over 60 m to a flat bed
// of 15 m: every grid's incident column and lateral rows lie over the flat
// bed, where the incident sea is uniform, whichever way the grid is turned.
double random_bed(double x, double y) {
  struct Mound {
    double x, y, a, s;
  };
  static const std::vector<Mound> mounds = [] {
    std::vector<Mound> v;
    unsigned s = 12345u;
    auto u = [&s] {
      s = s * 1664525u + 1013904223u;
      return (s >> 8) / 16777216.0;
    };
    for (int n = 0; n < 14; ++n) {
      Mound m;
      m.x = -60.0 + 360.0 * u();
      m.y = -170.0 + 340.0 * u();
      m.a = (u() < 0.7 ? 1.0 : -0.6) * (3.0 + 5.0 * u());
      m.s = 30.0 + 50.0 * u();
      v.push_back(m);
    }
    return v;
  }();
  double d = 0.0;
  for (const Mound& m : mounds) d -= m.a * std::exp(-((x - m.x) * (x - m.x) + (y - m.y) * (y - m.y)) / (2 * m.s * m.s));
  const double dc = (y - 0.4 * x - 20.0) / std::sqrt(1.16);  // distance from the channel's axis
  d += 5.0 * std::exp(-dc * dc / (2 * 20.0 * 20.0));
  return std::max(15.0 + d * window(x, -60.0, 300.0, 60.0) * window(y, -140.0, 140.0, 60.0), 2.0);
}

// The turned grid against the aligned one at cells of 5 and 2.5 m.  With
// `matched` both grids solve only the bins of the directions that both
// half planes hold: the bins of the aligned grid from -87.5 + phi degrees
// on and those of the turned grid up to 87.5 - phi degrees (in its own
// frame), the world's directions from -87.5 + phi to 87.5 degrees in both.
// Each half plane's edge then lies along the same world direction, and
// the fields may differ only by how each grid's terms cut the bed.
struct FramePair {
  double dx;
  Difference d;
};

class WaveFrames : public WaveFrame {
 protected:
  static constexpr int kBins = 35;  // bins of the half plane, 5 degrees
  FramePair pair(const Bed& bed, double phi, double dx, bool matched, int iview = 0) {
    const Region reg{-80.0, 240.0, -128.0, 128.0};
    const int shift = static_cast<int>(std::lround(phi / 5.0));
    const FrameGrid ga = frame_grid(reg, dx, 0.0), gt = frame_grid(reg, dx, phi);
    const auto ha = heights(ga, bed, Sea{}, iview, matched ? 1 + shift : 0, kBins);
    const auto ht = heights(gt, bed, Sea{}, iview, matched ? 1 : 0, kBins - shift);
    if (ha.empty() || ht.empty()) return {dx, {}};
    return {dx, compare(ga, ha, gt, ht, reg)};
  }
  static void say(const char* bed, double phi, bool matched, const FramePair& q) {
    std::cout << bed << ", grid turned " << phi << " deg" << (matched ? ", directions both half planes hold" : "")
              << ", dx " << q.dx << " m: Hs against the aligned grid " << 100 * q.d.rms << " % rms, worst "
              << 100 * q.d.worst << " %, over " << q.d.n << " cells\n";
  }
  // Both cell sizes of the matched comparison: within 1 % rms, the
  // difference shrinking as the cells are halved; the plain comparison
  // (each grid its own half plane) at 5 m printed beside it.
  void matched_frames(const char* name, const Bed& bed, double phi) {
    const FramePair plain = pair(bed, phi, 5.0, false);
    say(name, phi, false, plain);
    const FramePair p5 = pair(bed, phi, 5.0, true), p25 = pair(bed, phi, 2.5, true);
    say(name, phi, true, p5);
    say(name, phi, true, p25);
    ASSERT_TRUE(plain.d.n > 0 && p5.d.n > 0 && p25.d.n > 0);
    EXPECT_LT(p5.d.rms, 0.01) << "dx 5 m: " << 100 * p5.d.rms << " % rms, expected below 1 %";
    EXPECT_LT(p25.d.rms, 0.01) << "dx 2.5 m: " << 100 * p25.d.rms << " % rms, expected below 1 %";
    EXPECT_LT(p25.d.rms, p5.d.rms) << "the frames' difference must shrink as the cells are halved";
  }
};

// Rays over the 8 m shoal stay within 60 degrees of the waves' line, so
// within the half plane of a grid turned by 30 degrees: the turned grid
// gives the aligned grid's field as it stands, within 1 % rms at both cell
// sizes, the difference shrinking as the cells are halved.
TEST_F(WaveFrames, AShoalWhoseRaysStayInTheHalfPlaneGivesOneFieldInEveryFrame) {
  FramePair p[2] = {pair(shoal8, 30.0, 5.0, false), pair(shoal8, 30.0, 2.5, false)};
  for (const FramePair& q : p) say("8 m shoal", 30.0, false, q);
  ASSERT_TRUE(p[0].d.n > 0 && p[1].d.n > 0);
  for (const FramePair& q : p) EXPECT_LT(q.d.rms, 0.01) << "dx " << q.dx;
  EXPECT_LT(p[1].d.rms, p[0].d.rms) << "the frames' difference must shrink as the cells are halved";
}

// Over the 11.5 m shoal rays turn by up to some 60 degrees either way: on
// the grid turned by 30 degrees those turned towards -60 degrees (world)
// reach its -90 degrees and leave its half plane, on the aligned grid those
// turned to +-90 degrees leave; each grid loses other rays, and the plain
// comparison differs along their paths.  Over the directions both half
// planes hold the two grids give one field.
// The full-plane mode (option iview 1) loses the same rays: its second
// pass solves the opposite half of the input spectrum, not what the first
// turned out of its own (printed).
TEST_F(WaveFrames, AStrongShoalGivesOneFieldOverTheDirectionsBothHalfPlanesHold) {
  const FramePair full = pair(shoal, 30.0, 5.0, false, 1);
  std::cout << "full-plane mode: ";
  say("11.5 m shoal", 30.0, false, full);
  matched_frames("11.5 m shoal", shoal, 30.0);
}

// The random bed on a grid turned by 25 degrees, likewise.
TEST_F(WaveFrames, ARandomBedGivesOneFieldOverTheDirectionsBothHalfPlanesHold) {
  matched_frames("random bed", random_bed, 25.0);
}

// A random bed with mounds, hollows and a channel, on grids turned by +25
// and -25 degrees, the second over the bed mirrored about the waves' line:
// each field is the other's mirror image, row j of one against row nj + 1
// - j of the other, within 1e-4 relative, at both cell sizes.  The march
// has no preferred side, whichever way its relaxation sweeps the rows.
TEST_F(WaveFrame, MirrorImagesOfARandomBedAgree) {
  const Region reg{-80.0, 240.0, -128.0, 128.0};
  const Bed mirrored = [](double x, double y) { return random_bed(x, -y); };
  for (const double dx : {5.0, 2.5}) {
    const FrameGrid ga = frame_grid(reg, dx, 25.0), gb = frame_grid(reg, dx, -25.0);
    ASSERT_EQ(ga.ni, gb.ni);
    ASSERT_EQ(ga.nj, gb.nj);
    const auto ha = heights(ga, random_bed, Sea{});
    const auto hb = heights(gb, mirrored, Sea{});
    ASSERT_FALSE(ha.empty() || hb.empty());
    double worst = 0.0, hmin = 1e9, hmax = 0.0;
    for (int j = 1; j <= ga.nj; ++j)
      for (int i = 1; i <= ga.ni; ++i) {
        const double a = ha[static_cast<std::size_t>(ga.ni) * (j - 1) + i - 1];
        const double b = hb[static_cast<std::size_t>(gb.ni) * (gb.nj - j) + i - 1];
        hmin = std::min(hmin, a), hmax = std::max(hmax, a);
        worst = std::max(worst, std::fabs(b - a) / std::max(a, 1e-3));
      }
    std::cout << "random bed, grids at +-25 deg, dx " << dx << " m (" << ga.ni << " x " << ga.nj
              << " cells, Hs " << hmin << " to " << hmax << " m): mirror images differ by " << worst
              << " at most (expected within 1e-4)\n";
    EXPECT_LT(worst, 1e-4) << "dx " << dx;
    EXPECT_GT(hmax / hmin, 1.3) << "the bed should bend the waves";
  }
}


}  // namespace
}  // namespace zeb::test
