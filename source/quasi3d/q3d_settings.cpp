// Quasi-3D settings: defaults, cards, set-up and summary.  The set-up sequence
// runs none of them, so the mode stays off in every run.
#include <algorithm>
#include <iterator>
#include <string>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "quasi3d/q3d.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

// Keeps the quasi-3D settings in m.q3d through their life: fixed defaults first, then values read
// from cards, then the arrays sized from them, and last a text summary. The order matters, because
// the cards overwrite the defaults and Q3D_INIT both sizes arrays from the layer counts and
// adjusts some viscosity settings. A summary made before Q3D_INIT therefore shows those settings
// as read, one made after it shows them as adjusted.
void Q3D_DEFAULT(Model& m) {
  auto& q3d = m.q3d;
  q3d.q3dmode = false;
  q3d.q3dtoflow = true;
  q3d.q3dwavcur = false;
  q3d.q3dwavcurfac = 0.5f;
  q3d.q3dwaveffvel = 1;
  q3d.q3dstreamprof = 1;
  q3d.q3dtransprof = 0;
  q3d.q3dsurfprof = 0;
  q3d.evbase = 1.0e-4f;
  q3d.evcel = 0.0f;
  q3d.evshear = 0.067f;
  q3d.eveff = 0.5f;
  q3d.evslopebase = 0.05f;
  q3d.evslopecoef = 0.0085f;
  q3d.nq3dlay = 50;
  q3d.nvertlay = 3;
  q3d.q3dlayers = false;
}

namespace {

float read_real(Model& m, CardStream& cs) {
  float v = 0.0f;
  card_read_required(m, cs, v);
  return v;
}

int read_int(Model& m, CardStream& cs) {
  int v = 0;
  card_read_required(m, cs, v);
  return v;
}

// The word's position in the name table; a word that matches no name leaves
// the setting as it was.
template <std::size_t N>
void read_name(Model& m, CardStream& cs, const char* const (&names)[N], int& setting) {
  std::string word;
  card_read_required(m, cs, word);
  // The view points into word, so it is valid only while word lives. The comparison below is
  // exact, including case.
  const std::string_view w = rtrim(word);
  for (std::size_t k = 0; k < N; ++k) {
    if (w == names[k]) {
      // The table position is the stored code, so reordering a name table changes what a setting
      // means. The summary, for one, tests q3dsurfprof against 2, the third surf zone name.
      setting = static_cast<int>(k);
      return;
    }
  }
}

void read_bool(Model& m, CardStream& cs, bool& value) {
  int ierr = 0;
  CARD_BOOLEAN(m, cs, value, ierr);
}

}  // namespace

// Returns true when the card belongs to this group. On false nothing has been read from cs, so the
// caller can still offer the card elsewhere.
bool Q3D_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& q3d = m.q3d;
  if (card_is(card, {"QUASI3D_MODE", "Q3D_MODE"})) {
    read_bool(m, cs, q3d.q3dmode);
  } else if (card_is(card, {"QUASI3D_TO_FLOW"})) {
    read_bool(m, cs, q3d.q3dtoflow);
  } else if (card_is(card, {"QUASI3D_WAVE_CURRENT", "QUASI3D_WAVE_CURRENT_INTERACTION", "WAVE_CUR_DEV_INTER"})) {
    read_bool(m, cs, q3d.q3dwavcur);
  } else if (card_is(card, {"WAVE_CUR_DEV_INTER_FACTOR"})) {
    q3d.q3dwavcurfac = read_real(m, cs);
    // The factor also sets the switch: 0.5 turns the interaction on, 0 or a negative value turns
    // it off. Between this card and the plain switch card, the later one decides.
    q3d.q3dwavcur = q3d.q3dwavcurfac > 1.0e-6f;
  } else if (card_is(card, {"WAVE_EFFECTIVE_VELOCITY"})) {
    read_name(m, cs, kQ3dWavEffNames, q3d.q3dwaveffvel);
  } else if (card_is(card, {"STREAMWISE_PROFILE"})) {
    read_name(m, cs, kQ3dStreamNames, q3d.q3dstreamprof);
  } else if (card_is(card, {"TRANSVERSE_PROFILE"})) {
    read_name(m, cs, kQ3dTransNames, q3d.q3dtransprof);
  } else if (card_is(card, {"SURFZONE_PROFILE"})) {
    read_name(m, cs, kQ3dSurfNames, q3d.q3dsurfprof);
  } else if (card_is(card, {"EDDY_VISCOSITY_VERTICAL_SLOPE", "EDDY_VISCOSITY_VERTICAL_SLOPE_BASE"})) {
    // The floor keeps the base slope positive: a card value of 0 is stored as 1.0e-6.
    q3d.evslopebase = std::max(read_real(m, cs), 1.0e-6f);
  } else if (card_is(card, {"EDDY_VISCOSITY_VERTICAL_SLOPE_COEF", "EDDY_VISCOSITY_VERTICAL_SLOPE_COEFF"})) {
    q3d.evslopecoef = std::max(read_real(m, cs), 0.0f);
  } else if (card_is(card, {"EDDY_VISCOSITY_VERTICAL_SHEAR"})) {
    q3d.evshear = std::max(read_real(m, cs), 0.0f);
  } else if (card_is(card, {"EDDY_VISCOSITY_VERTICAL_CELERITY"})) {
    q3d.evcel = std::max(read_real(m, cs), 0.0f);
  } else if (card_is(card, {"EDDY_VISCOSITY_VERTICAL_BASE", "EDDY_VISCOSITY_VERTICAL_CONSTANT",
                            "EDDY_VISCOSITY_VERTICAL_BACKGROUND"})) {
    q3d.evbase = std::max(read_real(m, cs), 1.0e-6f);
  } else if (card_is(card, {"EDDY_VISCOSITY_VERTICAL_EFFICIENCY", "EDDY_VISCOSITY_VERTICAL_EFF"})) {
    q3d.eveff = read_real(m, cs);
  } else if (card_is(card, {"VERTICAL_GRID_NUMBER", "VERTICAL_GRID_NUMBER_STATION", "STATION_VERTICAL_GRID_NUMBER",
                            "SAVEPOINT_VERTICAL_GRID_NUMBER"})) {
    // Out-of-range counts are pulled to the nearest limit without a message: 3 becomes 5 and 200
    // becomes 100.
    q3d.nq3dlay = std::clamp(read_int(m, cs), 5, 100);
  } else if (card_is(card,
                     {"VERTICAL_GRID_NUMBER_LAYERS", "GLOBAL_VERTICAL_GRID_NUMBER", "VERTICAL_LAYERS_NUMBER"})) {
    q3d.nvertlay = std::clamp(read_int(m, cs), 2, 10);
    // Giving a layer count also turns the layers on. To keep them off, the QUASI3D_LAYERS card has
    // to come after this one.
    q3d.q3dlayers = true;
  } else if (card_is(card, {"QUASI3D_LAYERS"})) {
    read_bool(m, cs, q3d.q3dlayers);
  } else {
    return false;
  }
  return true;
}

// Needs the cell count, the sediment settings and the flow viscosity in the model beforehand,
// since the sizes and the viscosity floor are taken from them.
void Q3D_INIT(Model& m) {
  auto& q3d = m.q3d;
  const int nD = m.geo.ncellsD;
  const auto zeroed = [](Array<float>& a, int n) {
    a.allocate(n);
    a.fill(0.0f);
  };
  zeroed(q3d.q3ddxx, nD);
  zeroed(q3d.q3ddxy, nD);
  zeroed(q3d.q3ddyy, nD);
  // The surface deviations are kept whether or not the wave-current
  // correction is on: the surface current reads them in any case.
  zeroed(q3d.q3dudsx, nD);
  zeroed(q3d.q3dudsy, nD);
  if (m.sed.sedtrans) {
    // A negative class count becomes 0, so the second extent is never negative.
    const int ns = std::max(m.sed.nsed, 0);
    q3d.q3dsedx.allocate(nD, ns);
    q3d.q3dsedy.allocate(nD, ns);
    q3d.q3dsedx.fill(0.0f);
    q3d.q3dsedy.fill(0.0f);
  }
  // The vertical base viscosity never falls below the flow's own: 1.0e-4 stays with viscos at
  // 1.0e-6, but rises to 1.0e-3 if viscos is that large.
  q3d.evbase = std::max(q3d.evbase, m.flow.viscos);
  // Only one of the two coefficients stays active, and celerity wins. With the default shear of
  // 0.067 and a celerity of 0.01 from a card, shear becomes 0 here and the next test fails. In the
  // reverse order the default shear would wipe out the celerity read from the card.
  if (q3d.evcel > 1.0e-6f) q3d.evshear = 0.0f;
  if (q3d.evshear > 1.0e-6f) q3d.evcel = 0.0f;
  const int n = std::max(q3d.nq3dlay, 0);
  q3d.q3dsig.allocate(n);
  // Evenly spaced interior levels that leave out both ends: n = 50 gives 1/51 up to 50/51.
  for (int k = 1; k <= n; ++k) q3d.q3dsig(k) = static_cast<float>(k) / static_cast<float>(n + 1);
  zeroed(q3d.q3duprof, n);
  zeroed(q3d.q3dvprof, n);
  const int nl = std::max(q3d.nvertlay, 0);
  // Levels already present in vertsig are kept; the even spacing is only a fallback.
  if (!q3d.vertsig.allocated()) {
    q3d.vertsig.allocate(nl);
    for (int k = 1; k <= nl; ++k) {
      // A single layer would divide by zero, hence the test on nl.
      const float s = nl > 1 ? static_cast<float>(k - 1) / static_cast<float>(nl - 1) : 0.0f;
      // The outer levels are moved off 0 and 1: three layers give 0, 0.5 and 1, stored as 0.02,
      // 0.5 and 0.98.
      q3d.vertsig(k) = std::min(std::max(s, 0.02f), 0.98f);
    }
  }
  // The layer is the first index, so the values of one cell lie next to each other in memory.
  q3d.q3dulay.allocate(nl, nD);
  q3d.q3dvlay.allocate(nl, nD);
  q3d.q3dulay.fill(0.0f);
  q3d.q3dvlay.fill(0.0f);
}

namespace {

constexpr std::size_t kValueColumn = 40;

std::string line(std::string_view label, std::string_view value = {}) {
  std::string s = " " + std::string(label);
  if (!value.empty()) {
    // Pads to 39 characters so that the value starts in column 40. A longer label is not cut; the
    // value then follows it directly.
    if (s.size() < kValueColumn - 1) s.resize(kValueColumn - 1, ' ');
    s += value;
  }
  return s;
}

std::string f5(float v) { return VSTRLZ(v, "(F0.5)"); }
std::string on_off(bool b) { return b ? "ON" : "OFF"; }

// The name as its 20-character text (blank-padded).
template <std::size_t N>
std::string name20(const char* const (&names)[N], int k) {
  // A code outside the table gives blanks instead of reading past its end.
  std::string s = k >= 0 && static_cast<std::size_t>(k) < N ? names[k] : "";
  // This also cuts a name longer than 20 characters.
  s.resize(20, ' ');
  return s;
}

}  // namespace

std::vector<std::string> q3d_summary_lines(const Model& m) {
  const auto& q3d = m.q3d;
  std::vector<std::string> out;
  out.emplace_back("");
  out.push_back(line("Quasi-3D Mode:", "ON (BETA)"));
  out.push_back(line("  Q3D to 2DH Interaction:", on_off(q3d.q3dtoflow)));
  out.push_back(line("  Wave-current Interaction:", on_off(q3d.q3dwavcur)));
  if (q3d.q3dwavcur) out.push_back(line("    Factor:", f5(q3d.q3dwavcurfac)));
  out.push_back(line("  Profiles:"));
  out.push_back(line("    Streamwise:", name20(kQ3dStreamNames, q3d.q3dstreamprof)));
  out.push_back(line("    Transverse:", name20(kQ3dTransNames, q3d.q3dtransprof)));
  out.push_back(line("    Surf zone:", name20(kQ3dSurfNames, q3d.q3dsurfprof)));
  out.push_back(line("  Vertical Viscosity: "));
  out.push_back(line("    Base Value:", f5(q3d.evbase)));
  out.push_back(line("    Surface Stress Factor:", f5(q3d.eveff)));
  out.push_back(line("    Shear Coefficient:", f5(q3d.evshear)));
  out.push_back(line("    Celerity Coefficient:", f5(q3d.evcel)));
  // The slope values are listed only for surf zone code 2.
  if (q3d.q3dsurfprof == 2) {
    out.push_back(line("    Slope Base Value:", f5(q3d.evslopebase)));
    out.push_back(line("    Slope Coefficient:", f5(q3d.evslopecoef)));
  }
  return out;
}

void Q3D_PRINT(Model& m) {
  console_line("");
  ReportBlock block(m);
  for (const auto& l : q3d_summary_lines(m)) block.line(l);
}

}  // namespace zeb
