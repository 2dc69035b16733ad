// Library utilities of the explicit solver: rounding to n decimals, a
// three-point smoother, the set-up summary, the banner and the release of
// the implicit solver's arrays.  No step of a run calls them.
#include <cmath>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"

namespace zeb {

namespace {

// Halves away from zero, as a 4-byte integer.
int nearest_int(double f) { return static_cast<int>(std::lround(f)); }

// The console gets the lines one by one, then the log named by dgfile gets the whole set in one
// call, so both carry the same text in the same order.
void screen_and_log(Model& m, const std::vector<std::string>& lines) {
  for (const auto& l : lines) console_line(l);
  m.log.append(m.run.dgfile, lines);
}

}  // namespace

// Only the fraction is scaled, so the integer in nearest_int has to hold fraction times 10^n and
// not x times 10^n; n up to 9 fits in 4 bytes. With x = 2.375 and n = 2, w is 2, f is 37.5, which
// rounds to 38, and the result is 2.38; -2.375 gives -2.38.
double RROUND8(float x, int n) {
  const double s = std::pow(10.0, n);
  const float w = std::trunc(x);
  const double f = static_cast<double>(x - w) * s;
  return static_cast<double>(w) + nearest_int(f) / s;
}

// The same split as RROUND8, but scaled and summed in single precision, so the last digits of the
// two can differ.
float RROUND(float x, int n) {
  const float s = std::pow(10.0f, static_cast<float>(n));
  const float w = std::trunc(x);
  const float f = (x - w) * s;
  return w + static_cast<float>(nearest_int(f)) / s;
}

// A negative mode sets all n values to their mean; otherwise the interior is smoothed and the two
// end values stay, so one or two values come back unchanged.
void SMOOTH(Array<float>& a, int n, int mode) {
  if (n <= 0) return;
  std::vector<float> c(a.data(), a.data() + n);
  if (mode < 0) {
    float sum = 0.0f;
    for (float v : c) sum += v;
    for (int i = 1; i <= n; ++i) a(i) = sum / static_cast<float>(n);
  } else if (n >= 3) {
    // Reads the copy, where c[i - 1] is the old a(i), so no smoothed value feeds the next: 3, 0,
    // 6, 0 becomes 3, 3, 2, 0.
    for (int i = 2; i <= n - 1; ++i) a(i) = (c[i - 2] + c[i - 1] + c[i]) / 3.0f;
  }
}

void ZPRINT_HEADER(Model& m) {
  const std::string stars = " " + std::string(55, '*');
  auto centred = [](const std::string& t) {
    // The sizes are unsigned, so the test keeps a text longer than 56 from wrapping round to a
    // huge pad; 26 characters get 15 blanks in front.
    const std::size_t pad = t.size() < 56 ? (56 - t.size()) / 2 : 0;
    return pad_to(std::string(pad, ' ') + t, 56);
  };
  // The banner is appended to the diagnostic log: the log of the run so far stays.
  screen_and_log(m, {"", stars, centred("ZEB coastal process model"), centred("Coastal modelling programme"),
                     centred("Explicit circulation and morphology change model"),
                     centred("ZEB2D explicit flow solver"),
                     "               Last updated - " + pad_to(m.run.progdate, 10), stars, ""});
}

// Gathers the whole summary in l, in printing order, and writes it once at the end.
void PRINT_STATUS(Model& m) {
  const auto& g = m.exp.g;
  const auto& com = m.com;
  auto onoff = [](bool on) { return std::string(on ? "ON " : "OFF"); };
  std::vector<std::string> l = {" ", "*********************", "* SETUP INFORMATION *", "*********************", " ",
                                "HYDRODYNAMICS"};
  l.push_back(at_column("  Wall Friction   - OFF", 40, "Mixing                 - " + onoff(g.use_mixing_exp == 1)));
  l.push_back(at_column("  Advection       - " + onoff(g.use_advection_exp == 1), 40,
                        "Advection Extrap Coeff -    " + fmt_f(g.bnd_extrap_coef, 0, 3)));
  if (com.durationhrs <= 24.0f) {
    l.push_back(at_column("  Run Duration    - " + fmt_f(com.durationhrs, 0, 3) + " hrs", 40,
                          "Ramp Duration          -   " + fmt_f(com.rampdur, 0, 3) + " hrs"));
  } else {
    // Both parts are truncated: 61.5 hours prints as 2 days, 13 hrs.
    const int days = static_cast<int>(com.durationhrs / 24.0f);
    const int hrs = static_cast<int>(com.durationhrs) % 24;
    l.push_back(at_column("  Run Duration    - " + std::to_string(days) + " days, " + std::to_string(hrs) + " hrs", 40,
                          "Ramp Duration   - " + fmt_f(com.rampdur, 0, 3) + " hrs"));
  }
  if (m.hot.coldstart) l.push_back("  Run type        - COLDSTART");
  l.push_back(at_column("  Solution scheme - EXPLICIT", 40, "Timestep               -  " + fmt_f(g.dtexp, 0, 3) + " secs"));
  l.push_back(" ");
  if (g.isedform == 1) {
    l.push_back(" SEDIMENT TRANSPORT");
    l.push_back("  WATANABE formulation");
    l.push_back(at_column("  Sediment Density      - " + fmt_f(m.sed.rhosed, 0, 2), 40,
                          "Water Density       - " + fmt_f(m.flow.rhow, 0, 2)));
    l.push_back(at_column("  Theta Critical          - " + fmt_f(g.theta_crit_exp, 0, 2), 40,
                          "A0 parameter          - " + fmt_f(g.a_watanabe_exp, 0, 2)));
    l.push_back("  Morphology Accel. Factor - " + fmt_f(m.sed.morfac, 0, 2));
    l.push_back("  Porosity                - " + fmt_f(m.sed.poros, 0, 2));
    // Morphology steps from 900 s upwards are printed in hours, so 5400 s appears as 1.5.
    if (g.dtmorph_exp < 900.0f) {
      l.push_back(at_column("  Timestep: Sed Transport - " + fmt_f(g.dtsed_exp, 0, 3) + " s", 40,
                            "Morphology Update   - " + fmt_f(g.dtmorph_exp, 0, 2) + " s"));
    } else {
      l.push_back(at_column("  Timestep: Sed Transport - " + fmt_f(g.dtsed_exp, 0, 3) + " s", 40,
                            "Morphology Update   -   " + fmt_f(g.dtmorph_exp / 3600.0f, 0, 2) + " hr"));
    }
    l.push_back(" ");
  }
  screen_and_log(m, l);
}

// Releases every array of the implicit solver that it names; one not
// allocated is passed over.
void ZIMPLICIT_VAR_DEALLOCATE(Model& m) {
  // Among the arrays released are geo.zb, which ExpVolume and the along-boundary flux read, and
  // flow.acoef, which INITIALIZE_TRANSPORT allocates for sediment runs, so call this only once no
  // further step needs them.
  auto& geo = m.geo;
  auto& flow = m.flow;
  auto release = [](auto&... a) { (a.deallocate(), ...); };
  release(geo.nxface, geo.nyface, geo.nxyface, geo.kxface, geo.kyface, geo.kxyface);
  release(flow.iwet1, geo.dc, geo.ds, geo.dsxy, geo.zb);
  release(flow.p, flow.p1, flow.p2, flow.h1, flow.h2, flow.u1, flow.v1, flow.u2, flow.v2);
  release(flow.acoef, flow.su, flow.sp, flow.pp, flow.dppx, flow.visktr);
}

}  // namespace zeb
