// Oblique strong bores in a closed box, run by the explicit solver from card
// files on Cartesian and telescoping grids: a dam of 10 m onto 0.084 m
// (Stoker's plateau 1.600 m at 11.89 m/s, Froude number 3.0) across the
// south-west corner of a box of 100 m, at 45 degrees to the grid, so that
// the bore runs along the south and west walls and then into the north and
// east ones.
//
// A telescoping grid without refinement is the Cartesian grid cell for cell,
// and its step is the Cartesian step written on faces: it must compute the
// same levels and blow up where the Cartesian step does.  The mirror image
// of the case (the dam across the north-east corner) must give the mirror
// image of the levels on either family: the walls of one side of the box act
// as those of the other.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_tel_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;
using zeb::test::read_file;

constexpr double kGrav = 9.81;
constexpr double kUp = 10.0, kDown = 0.084;  // depths behind and beyond the dam [m]
constexpr double kSide = 100.0;              // the box [m]
constexpr double kSeconds = 30.0;            // the bore runs into all four walls and back

// The set-up's fast-flow warning (a start with a dam in it).
const std::string kFastFlow = "fast flow";

// Where the deep water starts: across the south-west corner (x + y below
// half the box's side) or its mirror image across the north-east corner.
enum class Dam { south_west, north_east };

// The lattice of the box: n x n squares of side h, over a flat bed or, with
// `rough`, a bed of random heights within 5 cm of the datum (the same at a
// point on either family).
struct Box {
  int n = 50;
  float h = 2.0f;
  bool rough = false;
};

// Depth below the datum at (x, y) [m]: 0, or a random one within 5 cm.
double bed_depth(const Box& b, double x, double y) {
  if (!b.rough) return 0.0;
  const auto i = static_cast<std::uint32_t>(x * 8.0), j = static_cast<std::uint32_t>(y * 8.0);
  std::uint32_t k = i * 73856093u ^ j * 19349663u;
  k ^= k >> 13;
  k *= 0x5bd1e995u;
  k ^= k >> 15;
  return 0.05 * (static_cast<double>(k % 2001u) / 1000.0 - 1.0);
}

// The dam break from its card file in the given family on `threads`
// threads; the squares where refine(i, j) holds are split into four on a
// telescoping grid.  `courant`
// is the set-up's gravity-wave Courant number over the smallest cells.  The
// levels of the active cells at the end and the highest depth of any
// completed step.
struct ObliqueRun {
  std::string log;
  double t = 0.0, hmax = 0.0;
  bool stopped = false, warned = false;
  double volume0 = 0.0, volume = 0.0;  // water in the box at the start and the end [m^3]
  std::vector<float> levels;
  ObliqueRun(const std::string& name, const Family& f, const std::function<bool(int, int)>& refine, double courant,
             Dam dam = Dam::south_west, Box box = {}, int threads = 1) {
    const Lattice l{box.n, box.n, box.h, refine, [box](double x, double y) { return bed_depth(box, x, y); }};
    const TelGrid grid = l.grid(f);
    float small = box.h;
    for (const auto& c : grid.cells) small = std::min(small, c.size);
    const double dt = courant * small / (std::sqrt(kGrav * kUp) * std::sqrt(2.0));
    const std::string dir = fresh_dir(name);
    std::vector<double> start;
    for (const auto& c : grid.cells) {
      const double s = c.x0 + c.y0 + c.size;  // x + y at the centre
      start.push_back((dam == Dam::south_west ? s < 0.5 * kSide : s > 1.5 * kSide) ? kUp : kDown);
    }
    std::ostringstream cards;
    cards << explicit_cards(dt, kSeconds / 3600.0, threads)
          << "MANNINGS_N_CONSTANT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
          << "DRYING_DEPTH 0.005 m\n" << start_level_card(dir, start);
    auto mp = family_set_up(f, dir, cards.str(), l, {});
    Model& m = *mp;
    log = read_file(m.run.dgfile);
    warned = log.find(kFastFlow) != std::string::npos;
    const int n = m.geo.ncells;
    volume0 = expcase::volume(m);
    stopped = family_run(f, m, [&](Model& mm) {
      for (int i = 1; i <= n; ++i) hmax = std::max(hmax, static_cast<double>(mm.flow.eta(i) - mm.geo.zb(i)));
    });
    t = m.com.timesec;
    volume = expcase::volume(m);
    for (int i = 1; i <= n; ++i) levels.push_back(m.flow.eta(i));
  }
};

const auto kNoRefinement = [](int, int) { return false; };

// Largest |a - b| over two runs' levels, cell for cell [m].
double largest_difference(const ObliqueRun& a, const ObliqueRun& b) {
  double d = 0.0;
  for (std::size_t k = 0; k < a.levels.size() && k < b.levels.size(); ++k)
    d = std::max(d, std::fabs(static_cast<double>(a.levels[k]) - b.levels[k]));
  return d;
}

// Largest |a(x, y) - b(L - x, L - y)| over the cells of a grid of n x n
// cells without refinement (numbered row by row) [m].
double largest_mirror_difference(const ObliqueRun& a, const ObliqueRun& b, int n) {
  double d = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(j * n + i), km = static_cast<std::size_t>((n - 1 - j) * n + (n - 1 - i));
      d = std::max(d, std::fabs(static_cast<double>(a.levels[k]) - b.levels[km]));
    }
  return d;
}

// The telescoping grid without refinement against the Cartesian grid it
// equals, at Courant numbers 0.23 to 0.55: it runs clean wherever the
// Cartesian grid does (to 0.5 here) and its levels after 30 s are the
// Cartesian ones within 5 mm (6e-4 m measured) where the corner's pile-up
// reaches 14.5 m,
// and both blow up at 0.55.  Where the south and west walls took the flux of
// a face's own upper corner for the corner below it, the telescoping run
// blew up within 4 s at every one of these Courant numbers.  The mirror
// image of the case gives the mirror image of the levels on both families,
// and over a rough bed (random within 5 cm) at 0.46 the two families' levels
// agree as closely (6.8e-4 m).
TEST(ExplicitObliqueBore, UnrefinedTelescopingGridIsTheCartesianGrid) {
  for (double courant : {0.23, 0.35, 0.46, 0.5, 0.55}) {
    SCOPED_TRACE("Courant " + std::to_string(courant));
    const ObliqueRun cart("oblique_cart", kFamilies[0], kNoRefinement, courant);
    const ObliqueRun tel("oblique_tel", kFamilies[1], kNoRefinement, courant);
    ASSERT_EQ(tel.levels.size(), cart.levels.size());
    const double diff = largest_difference(tel, cart);
    std::printf("oblique Froude-3 bore, Courant %.2f: Cartesian %s at %.2f s (highest depth %.3f m), telescoping "
                "%s at %.2f s (highest depth %.3f m); largest level difference %.2e m\n",
                courant, cart.stopped ? "stopped" : "ran", cart.t, cart.hmax, tel.stopped ? "stopped" : "ran", tel.t,
                tel.hmax, diff);
    EXPECT_EQ(tel.stopped, cart.stopped) << "telescoping stopped at " << tel.t << " s, Cartesian at " << cart.t
                                         << " s";
    if (cart.stopped) continue;
    EXPECT_FALSE(tel.stopped) << "telescoping run stopped at " << tel.t << " s; the Cartesian run is clean";
    EXPECT_LT(diff, 0.005) << "largest level difference " << diff << " m";
    EXPECT_NEAR(tel.hmax, cart.hmax, 0.05) << "highest depth " << tel.hmax << " m, Cartesian " << cart.hmax << " m";
    EXPECT_LE(tel.hmax, 1.5 * kUp) << "highest depth " << tel.hmax << " m";
    const double dv = std::fabs(tel.volume - tel.volume0) / tel.volume0;
    EXPECT_LT(dv, 1e-5) << "water in the box " << tel.volume << " m^3, at the start " << tel.volume0;
    if (courant == 0.46) {
      // Over a rough bed: the same on both families.
      const Box rough{50, 2.0f, true};
      const ObliqueRun rc("oblique_rough_cart", kFamilies[0], kNoRefinement, courant, Dam::south_west, rough);
      const ObliqueRun rt("oblique_rough_tel", kFamilies[1], kNoRefinement, courant, Dam::south_west, rough);
      const double rd = largest_difference(rt, rc);
      std::printf("  over a rough bed: Cartesian %s, telescoping %s (highest depths %.3f and %.3f m), largest level "
                  "difference %.2e m\n",
                  rc.stopped ? "stopped" : "ran", rt.stopped ? "stopped" : "ran", rc.hmax, rt.hmax, rd);
      EXPECT_FALSE(rc.stopped || rt.stopped);
      EXPECT_LT(rd, 0.005) << "over a rough bed: largest level difference " << rd << " m";
    }
    if (courant == 0.35) {
      for (const auto& f : kFamilies) {
        const ObliqueRun a(std::string("oblique_sw_") + f.name, f, kNoRefinement, courant, Dam::south_west);
        const ObliqueRun b(std::string("oblique_ne_") + f.name, f, kNoRefinement, courant, Dam::north_east);
        ASSERT_FALSE(a.stopped || b.stopped) << f.name << ": the mirror image stopped at " << b.t << " s";
        const double md = largest_mirror_difference(a, b, Box{}.n);
        std::printf("  %s: mirror image within %.2e m (highest depths %.3f and %.3f m)\n", f.name, md, a.hmax,
                    b.hmax);
        EXPECT_LT(md, 0.05) << f.name << ": mirror image differs by " << md << " m";
        EXPECT_NEAR(a.hmax, b.hmax, 0.05) << f.name;
      }
    }
  }
}

// With a refined band the step is clean up to the set-up's warning: a band
// of 1 m squares across the box (columns 41-60 m, or rows 41-60 m), the
// Courant number on the 1 m squares.  Every run the set-up does not warn of
// fast flow is clean (0.3, 0.4, 0.467 and 0.5: the band blew up at each of
// them, at the walls within 4.6 s, where the corners on the south and west
// walls took the wrong flux); a run that blows up was warned.  The measured
// limit and the warning's are printed.
TEST(ExplicitObliqueBore, RefinedBandIsCleanUpToTheWarning) {
  const struct {
    const char* name;
    std::function<bool(int, int)> refine;
  } bands[] = {{"band of columns", [](int i, int) { return i > 20 && i <= 30; }},
               {"band of rows", [](int, int j) { return j > 20 && j <= 30; }}};
  for (const auto& b : bands) {
    double clean = 0.0, warned_from = 1.0;  // the largest Courant number up to which all ran clean
    bool all_clean = true;
    for (double courant : {0.3, 0.4, 0.467, 0.5, 0.55}) {
      SCOPED_TRACE(std::string(b.name) + ", Courant " + std::to_string(courant));
      const ObliqueRun r("oblique_band", kFamilies[1], b.refine, courant);
      std::printf("oblique Froude-3 bore, %s, Courant %.3f: %s, %s at %.2f s, highest depth %.3f m\n", b.name,
                  courant, r.warned ? "warned" : "not warned", r.stopped ? "stopped" : "ran", r.t, r.hmax);
      if (!r.warned) {
        EXPECT_FALSE(r.stopped) << "unwarned, stopped at " << r.t << " s";
      }
      if (r.stopped) {
        EXPECT_TRUE(r.warned) << "blew up without a warning";
      }
      all_clean = all_clean && !r.stopped;
      if (all_clean) clean = courant;
      if (r.warned) warned_from = std::min(warned_from, courant);
      if (!r.stopped) {
        EXPECT_LE(r.hmax, 1.5 * kUp) << "highest depth " << r.hmax << " m";
      }
    }
    std::printf("  %s: clean up to Courant %.3f of those run, warned from %.3f\n", b.name, clean, warned_from);
    EXPECT_GE(clean, 0.467) << b.name;
  }
}

// The finer lattice, 100 x 100 squares of 1 m, at Courant 0.46 (above the
// grain at which the face loops split among threads): the telescoping grid
// without refinement runs clean as the Cartesian grid does, with its levels
// within 5 mm of the Cartesian ones and the water in the box kept; its
// levels are the same to the bit on one thread and on as many as the machine
// runs (up to eight); and with the band of columns 41-60 m refined to 0.5 m,
// at Courant 0.467 on the small cells (below the fast-flow warning), it runs
// clean too.
TEST(ExplicitObliqueBore, FinerLatticeOnAnyThreadCount) {
  const Box fine{100, 1.0f};
  const ObliqueRun cart("oblique_fine_cart", kFamilies[0], kNoRefinement, 0.46, Dam::south_west, fine);
  const ObliqueRun tel("oblique_fine_tel", kFamilies[1], kNoRefinement, 0.46, Dam::south_west, fine);
  ASSERT_FALSE(cart.stopped) << "the Cartesian run stopped at " << cart.t << " s";
  ASSERT_FALSE(tel.stopped) << "the telescoping run stopped at " << tel.t << " s";
  const double diff = largest_difference(tel, cart);
  const double dv = std::fabs(tel.volume - tel.volume0) / tel.volume0;
  std::printf("oblique Froude-3 bore on 1 m squares, Courant 0.46: highest depth %.3f m (Cartesian %.3f m), largest "
              "level difference %.2e m, water kept to %.1e\n",
              tel.hmax, cart.hmax, diff, dv);
  EXPECT_LT(diff, 0.005) << "largest level difference " << diff << " m";
  EXPECT_LT(dv, 1e-5) << "water in the box " << tel.volume << " m^3, at the start " << tel.volume0;
  for (int asked : {4, 8}) {
    const int threads = std::min(asked, omp_get_num_procs());
    if (threads < 2) continue;
    const ObliqueRun many("oblique_fine_threads", kFamilies[1], kNoRefinement, 0.46, Dam::south_west, fine, threads);
    ASSERT_EQ(many.levels.size(), tel.levels.size());
    const auto d = std::mismatch(tel.levels.begin(), tel.levels.end(), many.levels.begin(), [](float x, float y) {
      return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
    });
    EXPECT_TRUE(d.first == tel.levels.end()) << threads << " threads: cell " << (d.first - tel.levels.begin()) + 1
                                             << " level " << *d.second << ", on one thread " << *d.first;
  }
  const ObliqueRun band("oblique_fine_band", kFamilies[1], [](int i, int) { return i > 40 && i <= 60; }, 0.467,
                        Dam::south_west, fine);
  std::printf("  with the band of 0.5 m squares at Courant 0.467: %s, %s at %.2f s, highest depth %.3f m\n",
              band.warned ? "warned" : "not warned", band.stopped ? "stopped" : "ran", band.t, band.hmax);
  EXPECT_FALSE(band.stopped) << "stopped at " << band.t << " s";
}

}  // namespace
}  // namespace zeb::expcase
