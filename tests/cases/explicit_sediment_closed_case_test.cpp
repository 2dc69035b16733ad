// The sandy channel of examples/channel_explicit_sediment closed at both
// ends, started from a tilted level (tests/cases/explicit_sediment_closed):
// the water sloshes, the sand is picked up and laid down, none can leave.
// After every bed update the test sums, from the state itself and outside
// the step's own ledger, the sediment held:
//   S = sum_i A_i (rhos s (zb_i + r_i) + h_i sum_k C_ik / b_ik)      [kg]
// zb + r the bed with its rounding remainder, s = 1 - porosity, h = eta - zb
// the water depth, C the concentration [kg/m^3] and b the total-load
// correction factor (the suspended load of a total-load concentration C is
// h C / b); the A-D formulation holds a volume fraction c, h rhos c.  The
// gross movement G sums |change of rhos s A (zb + r)| over the cells and the
// bed updates.  S must stay at its start within 1e-4 G at every hour, for every
// formulation and every sediment interval from 2 s to 600 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "cases/explicit_tel_cases.h"
#include "support/kova_series.h"

namespace fs = std::filesystem;

namespace zeb::expcase {
namespace {

// A case: its fixture folder under tests/cases and its card file.
struct Fixture {
  std::string folder, cards;
};
const Fixture kClosed{"explicit_sediment_closed", "closed.zbcards"};
const Fixture kClosedTel{"explicit_sediment_closed", "closed_tel.zbcards"};
const Fixture kIsland{"explicit_sediment_island", "island.zbcards"};

// The card file with the line of `card` replaced (or added when absent).
std::string with_card(std::string cards, const std::string& card, const std::string& line) {
  const auto at = cards.find("\n" + card + " ");
  if (at == std::string::npos) {
    cards.insert(cards.find("END_PARAMETERS"), line + "\n");
    return cards;
  }
  cards.replace(at + 1, cards.find('\n', at + 1) - at - 1, line);
  return cards;
}

// The closed channel in a fresh directory with the given extra cards is set
// up as the program sets it up, in that directory (the start file lists its
// dataset relative to it).
struct InDir {
  fs::path was;
  explicit InDir(const std::string& d) : was(fs::current_path()) { fs::current_path(d); }
  ~InDir() { fs::current_path(was); }
};

// The case set up from its card file; null when the set-up stops.
std::unique_ptr<Model> load(const std::string& cards) {
  try {
    return set_up_cards(cards);
  } catch (const RunStopped&) {
    return nullptr;
  }
}

// The fixture in a fresh directory (the closed channel takes the grid of
// examples/channel_explicit_sediment) with the given cards replaced or added.
std::string case_dir(const Fixture& fx, const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& cards) {
  const std::string dir = zeb::test::fresh_dir(name);
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/tests/cases/" + fx.folder))
    fs::copy(f.path(), dir);
  if (fx.cards == kClosed.cards)
    fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/channel_explicit_sediment/channel_explicit_sediment.cart", dir);
  std::string text = zeb::test::read_file(dir + "/" + fx.cards);
  for (const auto& [card, line] : cards) text = with_card(text, card, line);
  zeb::test::write_file(dir + "/" + fx.cards, text);
  return dir;
}

// Sediment held and bed mass per cell [kg].
struct Held {
  double total = 0.0, susp = 0.0;
  std::vector<double> bed;
  double cmin = 0.0;  // smallest concentration [kg/m^3]
  double cmax = 0.0;  // largest concentration [kg/m^3]
};

Held held(const Model& m) {
  const auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& g = m.exp.g;
  const bool ad = g.ad_on;
  const double rhos = sed.rhosed;
  const double s = g.sed_legacy ? 1.0 / g.poros_factor_exp : sed.solidfrac;
  Held h;
  h.bed.assign(static_cast<std::size_t>(geo.ncells) + 1, 0.0);
  h.cmin = 1e30;
  auto seen = [&](double c) {
    h.cmin = std::min(h.cmin, c);
    h.cmax = std::max(h.cmax, c);
  };
  for (int i = 1; i <= geo.ncells; ++i) {
    const double a = static_cast<double>(geo.dx(i)) * geo.dy(i);
    const double zb = static_cast<double>(geo.zb(i)) + (sed.zbrem.allocated() ? sed.zbrem(i) : 0.0);
    const double b = rhos * s * a * zb;
    const double d = static_cast<double>(m.flow.eta(i)) - geo.zb(i);
    double c = 0.0;
    if (ad) {
      c = rhos * d * a * m.exp.tr.sedrec(i).sed_conc;
      seen(rhos * m.exp.tr.sedrec(i).sed_conc);
    } else if (!g.sed_legacy) {
      for (int k = 1; k <= sed.nsed; ++k) {
        c += d * a * sed.Ctk(i, k) / sed.btk(i, k);
        seen(sed.Ctk(i, k));
      }
    }
    h.bed[static_cast<std::size_t>(i)] = b;
    h.susp += c;
    h.total += b + c;
  }
  if (h.cmin == 1e30) h.cmin = 0.0;
  return h;
}

struct Budget {
  bool stopped = false;
  double level = 0.0;   // largest |eta| of the wet cells [m]
  double dzb = 0.0;     // largest |zb - zb0| [m]
  double cmax = 0.0;    // largest concentration seen [kg/m^3]
  int large = 0;        // "Large bed change" warnings in the log
  std::string log;      // the diagnostic log
  std::vector<float> end;  // bed, level and concentrations of every cell at the end
  int updates = 0;
  double worst = 0.0;   // largest |S - S0| / G at the whole hours
  double drift = 0.0;   // S - S0 at the end [kg]
  double gross = 0.0;   // G at the end [kg]
  double susp = 0.0;    // largest suspended load [kg]
  double cmin = 0.0;    // smallest concentration seen [kg/m^3]
};

Budget sediment_run(const Fixture& fx, const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& cards) {
  const std::string dir = case_dir(fx, name, cards);
  InDir here(dir);
  auto mp = load(dir + "/" + fx.cards);
  Budget r;
  if (!mp) {
    r.stopped = true;
    return r;
  }
  Model& m = *mp;
  Held start = held(m), last = start;
  r.cmin = start.cmin;
  const auto& g = m.exp.g;
  const std::function<void(Model&)> after = [&](Model& mm) {
    for (int i = 1; i <= mm.geo.ncells; ++i)
      if (mm.flow.eta(i) - mm.geo.zb(i) > 2.0f * g.hdry_exp) r.level = std::max(r.level, std::fabs(double(mm.flow.eta(i))));
    // A bed update has just run: the non-equilibrium step's interval, or
    // the Cartesian-only formulations' bed-update interval.
    const bool updated = g.sed_legacy ? g.morphtimer_exp == 0.0f : g.sedtimer_exp == 0.0f;
    if (!updated) return;
    const Held now = held(mm);
    for (std::size_t i = 1; i < now.bed.size(); ++i) r.gross += std::fabs(now.bed[i] - last.bed[i]);
    ++r.updates;
    r.drift = now.total - start.total;
    r.susp = std::max(r.susp, now.susp);
    r.cmin = std::min(r.cmin, now.cmin);
    r.cmax = std::max(r.cmax, now.cmax);
    // The figure at every whole hour.
    if (std::fmod(static_cast<double>(mm.com.ctime), 3600.0) == 0.0 && r.gross > 0.0)
      r.worst = std::max(r.worst, std::fabs(r.drift) / r.gross);
    last = now;
  };
  r.stopped = m.geo.igridtype == 1 ? run_tel(m, after) : run(m, after);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    r.dzb = std::max(r.dzb, std::fabs(double(m.geo.zb(i)) - m.geo.zb0(i)));
    r.end.push_back(m.geo.zb(i));
    r.end.push_back(m.flow.eta(i));
    for (int k = 1; k <= m.sed.nsed; ++k) r.end.push_back(m.sed.Ctk(i, k));
  }
  r.log = zeb::test::read_file(dir + "/ZEB_DIAG.txt");
  for (auto at = r.log.find("Large bed change"); at != std::string::npos; at = r.log.find("Large bed change", at + 1))
    ++r.large;
  return r;
}

std::vector<std::pair<std::string, std::string>> interval(double t, std::vector<std::pair<std::string, std::string>> c) {
  c.push_back({"SED_TRAN_CALC_INTERVAL", "SED_TRAN_CALC_INTERVAL " + std::to_string(t)});
  c.push_back({"MORPH_UPDATE_INTERVAL", "MORPH_UPDATE_INTERVAL " + std::to_string(t)});
  return c;
}

TEST(ExplicitSedimentClosedCase, SedimentHeldStaysWithinATenThousandthOfTheGrossMovement) {
  struct Form {
    const char* label;
    const Fixture* fx;
    std::vector<std::pair<std::string, std::string>> cards;
  };
  const std::vector<Form> forms = {
      {"non-equilibrium", &kClosed, {}},
      {"non-equilibrium, telescoping", &kClosedTel, {}},
      {"Watanabe",
       &kClosed,
       {{"SED_TRAN_FORMULATION", "SED_TRAN_FORMULATION WATANABE"},
        {"A_COEFFICIENT_WATANABE", "A_COEFFICIENT_WATANABE 0.5"}}},
      {"Lund-DRUX", &kClosed, {{"SED_TRAN_FORMULATION", "SED_TRAN_FORMULATION LUND_DRUX"}}},
      {"A-D", &kClosed, {{"SED_TRAN_FORMULATION", "SED_TRAN_FORMULATION A-D"}}},
  };
  for (const auto& f : forms) {
    for (const double t : {2.0, 60.0, 600.0}) {
      const std::string label = std::string(f.label) + ", interval " + std::to_string(static_cast<int>(t)) + " s";
      SCOPED_TRACE(label);
      std::string name = "sedexp_closed_" + std::string(f.label) + "_" + std::to_string(static_cast<int>(t));
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      const Budget b = sediment_run(*f.fx, name, interval(t, f.cards));
      std::printf("%-42s %5d updates: S - S0 %+.4e kg, gross %.4e kg, worst |S - S0|/G %.2e (limit 1e-4), "
                  "largest suspended %.4e kg, smallest concentration %.3e kg/m^3\n",
                  label.c_str(), b.updates, b.drift, b.gross, b.worst, b.susp, b.cmin);
      EXPECT_FALSE(b.stopped);
      EXPECT_GT(b.gross, 1.0) << "gross movement " << b.gross << " kg";
      EXPECT_LT(b.worst, 1e-4) << "|S - S0|/G " << b.worst << ", S - S0 " << b.drift << " kg of " << b.gross;
      EXPECT_GE(b.cmin, 0.0) << "smallest concentration " << b.cmin << " kg/m^3";
    }
  }
}

// The basin with the island (tests/cases/explicit_sediment_island): the
// cells at the island's edge wet and dry while the water sloshes over the
// beach.  At every sediment interval (1 and 5 minutes) no concentration is
// negative, the bed nowhere moves by more than 0.1 m, no "Large bed change"
// is reported, the levels of the wet cells stay within 0.5 m (the start
// tilt is 0.2 m), the run goes to its end, and the sediment held stays within
// 1e-4 of the gross movement.  The 4800 cells share out over the threads:
// at 4 threads the run ends with the same bits as at 1.
TEST(ExplicitSedimentClosedCase, CellsBesideADryIslandStayBounded) {
  std::vector<float> one;
  for (const auto& [t, threads] : {std::pair{60.0, 1}, std::pair{300.0, 1}, std::pair{60.0, 4}}) {
    const std::string label = "island, interval " + std::to_string(static_cast<int>(t)) + " s, " +
                              std::to_string(threads) + (threads == 1 ? " thread" : " threads");
    SCOPED_TRACE(label);
    const Budget b = sediment_run(kIsland, "sedexp_island_" + std::to_string(static_cast<int>(t)) + "_" + std::to_string(threads),
                                  interval(t, {{"NUM_THREADS", "NUM_THREADS " + std::to_string(threads)}}));
    if (t == 60.0 && threads == 1) one = b.end;
    if (threads == 4) {
      std::size_t differ = 0;
      for (std::size_t i = 0; i < one.size() && i < b.end.size(); ++i) differ += one[i] != b.end[i] ? 1 : 0;
      EXPECT_EQ(b.end.size(), one.size());
      EXPECT_EQ(differ, 0u) << differ << " of " << one.size() << " values differ between 1 and 4 threads";
      std::printf("%-32s the same bits as at 1 thread: %s\n", label.c_str(), differ == 0 ? "yes" : "no");
    }
    std::printf("%-32s %4d updates: concentrations %.3e to %.3e kg/m^3, largest bed change %.4f m, %d large bed "
                "change warnings, largest wet level |eta| %.4f m; S - S0 %+.4e kg of gross %.4e kg (%.2e)\n",
                label.c_str(), b.updates, b.cmin, b.cmax, b.dzb, b.large, b.level, b.drift, b.gross, b.worst);
    EXPECT_FALSE(b.stopped);
    EXPECT_GE(b.cmin, 0.0) << "smallest concentration " << b.cmin << " kg/m^3";
    EXPECT_LT(b.dzb, 0.1) << "largest bed change " << b.dzb << " m";
    EXPECT_EQ(b.large, 0) << "large bed change warnings";
    EXPECT_LT(b.level, 0.5) << "largest level " << b.level << " m";
    EXPECT_GT(b.gross, 1.0) << "gross movement " << b.gross << " kg";
    EXPECT_LT(b.worst, 1e-4) << "|S - S0|/G " << b.worst;
  }
}

// The stability figures of the sediment interval, from the card file of the
// closed channel with the default adaptation length of 10 m: the set-up says
// at which currents the exchange number alpha ws T/h = U T / L and the
// Courant number |q| T/(h dx) reach 1; with an interval of 60 s the first
// interval above 1 is warned of once, and the figure it names is U T / L of
// the current it names; with 2 s nothing is warned.
TEST(ExplicitSedimentClosedCase, LongIntervalIsReportedAtSetUpAndWarnedOnce) {
  for (const double t : {2.0, 60.0}) {
    SCOPED_TRACE("interval " + std::to_string(t) + " s");
    const std::string name = "sedexp_closed_figures_" + std::to_string(static_cast<int>(t));
    auto cards = interval(t, {{"DURATION_RUN", "DURATION_RUN 0.5 hrs"}});
    const Budget b = sediment_run(kClosed, name, cards);
    EXPECT_FALSE(b.stopped);
    const std::string& log = b.log;
    const std::string speed = t == 2.0 ? "5.000" : "0.167";
    EXPECT_NE(log.find("exchange number alpha ws T/h below 1 for currents below " + speed +
                       " m/s (adaptation length 10.000 m)"),
              std::string::npos)
        << log.substr(0, 4000);
    const std::string warned = "The sediment exchange number alpha ws T/h is ";
    const auto at = log.find(warned);
    if (t == 2.0) {
      EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 400);
      continue;
    }
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.find(warned, at + 1), std::string::npos) << "warned once";
    const double x = std::atof(log.c_str() + at + warned.size());
    const auto cur = log.find("current ", at);
    ASSERT_NE(cur, std::string::npos);
    const double u = std::atof(log.c_str() + cur + 8);
    std::printf("interval %.0f s: exchange number warned %.3f at a current of %.3f m/s, U T / L = %.3f\n", t, x, u,
                u * t / 10.0);
    EXPECT_GT(x, 1.0);
    EXPECT_NEAR(x, u * t / 10.0, 0.01) << "warned " << x << ", U T / L " << u * t / 10.0;
  }
}

// The closed channel from its card file with an output interval of 0.01 h
// (36 s, shorter than the sediment interval of 60 s) and a total-load
// correction factor of 1: every output time the cards ask for is in the
// level, sediment and bed files, and the sediment held, summed from the
// files alone,
//   S = sum A (rhos (1 - 0.4) zb + (eta - zb) C),   zb = -Depth,
// stays within 1e-4 of the gross bed movement between the outputs that
// follow a sediment interval (every 3 minutes), at every quarter of an hour.
// (The files hold single precision: the bed alone is known there to about
// 0.1 kg a cell.)
TEST(ExplicitSedimentClosedCase, EveryOutputTimeIsWrittenAndTheFilesKeepTheSediment) {
  const std::string name = "sedexp_closed_files";
  const Budget b = sediment_run(kClosed, name,
                                {{"DURATION_RUN", "DURATION_RUN 1.0 hrs"},
                                 {"TIME_LIST_1", "TIME_LIST_1 1 0.0 1.0 0.01"},
                                 {"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT", "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0"}});
  ASSERT_FALSE(b.stopped);
  const std::string dir = zeb::test::test_dir() + "/" + name;
  const auto wse = zeb::test::read_kova_series(dir + "/closed_wse.h5", "Simulation/Water_Elevation");
  const auto conc = zeb::test::read_kova_series(dir + "/closed_sed.h5", "Simulation/Concentration");
  const auto depth = zeb::test::read_kova_series(dir + "/closed_morph.h5", "Simulation/Depth");
  for (const auto* s : {&wse, &conc, &depth}) {
    ASSERT_EQ(s->times.size(), 101u) << "output times in the file";
    for (std::size_t k = 0; k < s->times.size(); ++k)
      ASSERT_NEAR(s->times[k], 0.01 * static_cast<double>(k), 1e-5) << "time " << k;
  }
  const double area = 50.0 * 20.0, bedmass = 2650.0 * (1.0 - 0.4);
  auto held = [&](std::size_t k) {
    double sum = 0.0;
    for (std::size_t i = 0; i < depth.steps[k].size(); ++i) {
      const double zb = -static_cast<double>(depth.steps[k][i]);
      sum += area * (bedmass * zb + (wse.steps[k][i] - zb) * conc.steps[k][i]);
    }
    return sum;
  };
  const double s0 = held(0);
  double gross = 0.0, worst = 0.0, drift = 0.0;
  std::size_t last = 0;
  for (std::size_t k = 5; k < depth.times.size(); k += 5) {  // 0.05 h: a whole number of sediment intervals
    for (std::size_t i = 0; i < depth.steps[k].size(); ++i)
      gross += area * bedmass * std::fabs(static_cast<double>(depth.steps[k][i]) - depth.steps[last][i]);
    last = k;
    drift = held(k) - s0;
    if (k % 25 == 0) worst = std::max(worst, std::fabs(drift) / gross);  // every quarter of an hour
  }
  std::printf("from the files: 101 times in each; S - S0 %+.4e kg at 1 h, gross %.4e kg, worst |S - S0|/G %.2e "
              "(limit 1e-4)\n",
              drift, gross, worst);
  EXPECT_GT(gross, 1.0);
  EXPECT_LT(worst, 1e-4) << "S - S0 " << drift << " kg of " << gross << " kg";
}

}  // namespace
}  // namespace zeb::expcase
