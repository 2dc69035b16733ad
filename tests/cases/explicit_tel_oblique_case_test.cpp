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

#include <algorithm>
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
using zeb::test::write_file;

constexpr double kGrav = 9.81;
constexpr double kUp = 10.0, kDown = 0.084;  // depths behind and beyond the dam [m]
constexpr int kN = 50;                       // squares a side
constexpr float kH = 2.0f;                   // their side [m]
constexpr double kSide = kN * 2.0;           // the box [m]
constexpr double kSeconds = 30.0;            // the bore runs into all four walls and back

// The set-up's fast-flow warning (a start with a dam in it).
const std::string kFastFlow = "fast flow";

// Where the deep water starts: across the south-west corner (x + y below
// half the box's side) or its mirror image across the north-east corner.
enum class Dam { south_west, north_east };

// The dam break from its card file in the given family; the squares where
// refine(i, j) holds are split into four on a telescoping grid.  `courant`
// is the set-up's gravity-wave Courant number over the smallest cells.  The
// levels of the active cells at the end and the highest depth of any
// completed step.
struct ObliqueRun {
  std::string log;
  double t = 0.0, hmax = 0.0;
  bool stopped = false, warned = false;
  std::vector<float> levels;
  std::vector<testgrids::TelCell> cells;
  ObliqueRun(const std::string& name, const Family& f, const std::function<bool(int, int)>& refine, double courant,
             Dam dam = Dam::south_west) {
    const Lattice l{kN, kN, kH, refine, [](double, double) { return 0.0; }};
    const TelGrid grid = l.grid(f);
    cells = grid.cells;
    float small = kH;
    for (const auto& c : grid.cells) small = std::min(small, c.size);
    const double dt = courant * small / (std::sqrt(kGrav * kUp) * std::sqrt(2.0));
    const std::string dir = fresh_dir(name);
    const int nc = static_cast<int>(grid.cells.size());
    std::ostringstream eta;
    eta << "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " << nc << "\nNC " << nc
        << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
    for (const auto& c : grid.cells) {
      const double s = c.x0 + c.y0 + c.size;  // x + y at the centre
      eta << ((dam == Dam::south_west ? s < 0.5 * kSide : s > 1.5 * kSide) ? kUp : kDown) << "\n";
    }
    eta << "ENDDS\n";
    write_file(dir + "/dam_eta.dat", eta.str());
    write_file(dir + "/dam.sup", "SUPER\nDATA    \"" + dir + "/dam_eta.dat\"\n");
    std::ostringstream cards;
    cards << explicit_cards(dt, kSeconds / 3600.0)
          << "MANNINGS_N_CONSTANT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
          << "DRYING_DEPTH 0.005 m\nINITIAL_CONDITION_FILE \"" << dir << "/dam.sup\"\n";
    auto mp = family_set_up(f, dir, cards.str(), l, {});
    Model& m = *mp;
    log = read_file(m.run.dgfile);
    warned = log.find(kFastFlow) != std::string::npos;
    const int n = m.geo.ncells;
    stopped = family_run(f, m, [&](Model& mm) {
      for (int i = 1; i <= n; ++i) hmax = std::max(hmax, static_cast<double>(mm.flow.eta(i) - mm.geo.zb(i)));
    });
    t = m.com.timesec;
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

// Largest |a(x, y) - b(L - x, L - y)| over the cells of a grid without
// refinement (cells numbered row by row) [m].
double largest_mirror_difference(const ObliqueRun& a, const ObliqueRun& b) {
  double d = 0.0;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      const auto k = static_cast<std::size_t>(j * kN + i), km = static_cast<std::size_t>((kN - 1 - j) * kN + (kN - 1 - i));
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
// image of the case gives the mirror image of the levels on both families.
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
    if (courant == 0.35) {
      for (const auto& f : kFamilies) {
        const ObliqueRun a(std::string("oblique_sw_") + f.name, f, kNoRefinement, courant, Dam::south_west);
        const ObliqueRun b(std::string("oblique_ne_") + f.name, f, kNoRefinement, courant, Dam::north_east);
        ASSERT_FALSE(b.stopped) << f.name << ": the mirror image stopped at " << b.t << " s";
        const double md = largest_mirror_difference(a, b);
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

}  // namespace
}  // namespace zeb::expcase
