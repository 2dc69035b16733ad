// Surface roller settings: defaults, cards, the run-mode check after the card
// passes and the summary block.
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "roller/rol_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

// Sets the roller options in m.rol to their defaults, overwrites them from cards, checks them
// against the run mode and formats them for the report. The run-mode check has to wait until the
// cards are all read, because the mode may be set after the roller card. ROL_INIT and ROL_SOLVE
// later work from the same record. The defaults repeat the member initialisers of ROL_DEF, so a
// change to one needs the same change in the other.
void ROL_DEFAULT(Model& m) {
  auto& rol = m.rol;
  rol.roller = false;
  rol.rollflux = false;
  rol.roldcoef = 0.1f;
  rol.roleff = 1.0f;
  rol.roltol = 0.001f;
  rol.rolscheme = 1;
  rol.rolcour = 0.5f;
}

namespace {

// "  File: <card file>, line <n>" of the card just read.
std::string where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

float read_real(Model& m, CardStream& cs) {
  float v = 0.0f;
  card_read_required(m, cs, v);
  return v;
}

// Callers rely on this never returning: they store the value right after the check, without an
// else branch.
[[noreturn]] void bad_value(Model& m, CardStream& cs, const std::string& what, float v, const std::string& rule) {
  DIAG_PRINT_ERROR(m, "Invalid " + what + ":" + list_directed(v), where(cs), rule);
}

// The scheme word, by its leading letters (case as written): LAX... is
// Lax-Wendroff, UPWIND2... or SOU... second-order upwind, anything else
// first-order upwind.
int scheme_of(const std::string& word) {
  // A word shorter than the prefix simply does not match, so LA, an empty word and lower-case lax
  // all end as scheme 1.
  if (word.compare(0, 3, "LAX") == 0) return 2;
  if (word.compare(0, 7, "UPWIND2") == 0 || word.compare(0, 3, "SOU") == 0) return 3;
  return 1;
}

}  // namespace

bool ROL_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& rol = m.rol;
  int ierr = 0;
  if (card_is(card, {"CALC_ROLLER", "SURFACE_ROLLER", "ROLLER"})) {
    CARD_BOOLEAN(m, cs, rol.roller, ierr);
  } else if (card_is(card, {"ROLLER_DISSIPATION_COEFFICIENT", "ROLLER_DISSIPATION_COEF"})) {
    const float v = read_real(m, cs);
    // Written as a negated test so that a NaN is refused too; v <= 0 would let it through.
    if (!(v > 0.0f)) bad_value(m, cs, "roller dissipation coefficient", v, "  The value must be positive.");
    rol.roldcoef = v;
  } else if (card_is(card, {"ROLLER_EFFICIENCY_COEFFICIENT", "ROLLER_EFFICIENCY_COEF"})) {
    const float v = read_real(m, cs);
    // Both limits are allowed. ROL_SOLVE keeps the share 1 - roleff of the wave dissipation, which
    // would turn negative above 1.
    if (!(v >= 0.0f && v <= 1.0f))
      bad_value(m, cs, "roller efficiency coefficient", v, "  The value must lie between 0 and 1.");
    rol.roleff = v;
  } else if (card_is(card, {"ROLLER_NORM_TOLERANCE"})) {
    const float v = read_real(m, cs);
    // ROL_SOLVE divides by the larger of the residual and this tolerance, so a positive value
    // keeps that divisor above zero.
    if (!(v > 0.0f)) bad_value(m, cs, "roller tolerance", v, "  The value must be positive.");
    rol.roltol = v;
  } else if (card_is(card, {"ROLLER_SCHEME", "ROLLER_TRANSPORT_SCHEME", "ROLLER_ADVECTION_SCHEME"})) {
    std::string word;
    card_read_required(m, cs, word);
    rol.rolscheme = scheme_of(word);
  } else if (card_is(card, {"ROLLER_COURANT", "ROLLER_COURANT_NUMBER"})) {
    // Unlike the coefficients above, this value is clamped, not refused: 0 becomes 0.01 and 2
    // becomes 1. It scales the pseudo time step of the solve.
    rol.rolcour = std::min(std::max(read_real(m, cs), 0.01f), 1.0f);
  } else {
    return false;
  }
  return true;
}

void rol_resolve_after_cards(Model& m) {
  auto& rol = m.rol;
  if (!rol.roller || m.run.runmode == 3) return;
  // The mass flux switch is left as read; ROL_INIT clears it, with its own warning, once it finds
  // the roller off.
  rol.roller = false;
  DIAG_PRINT_WARNING(m, "The surface roller needs the inline wave model (run mode 3)",
                     "  Run mode: " + std::to_string(m.run.runmode) + "; CALC_ROLLER ON is ignored.",
                     "  The roller model is switched off.");
}

std::vector<std::string> rol_summary_lines(const Model& m) {
  const auto& rol = m.rol;
  constexpr std::size_t kValueColumn = 40;
  auto line = [&](std::string_view label, std::string_view value) {
    return at_column(" " + std::string(label), kValueColumn, value);
  };
  auto f2 = [](float v) { return VSTRLZ(v, "(F0.2)"); };
  std::vector<std::string> out{""};
  if (!rol.roller) {
    // With the roller off, the block is just the blank line and this one.
    out.push_back(line("Roller Model:", "OFF"));
    return out;
  }
  out.push_back(line("Roller Model:", "ON"));
  out.push_back(line("  Mass Flux:", rol.rollflux ? "ON" : "OFF"));
  out.push_back(line("  Dissipation Coefficient:", f2(rol.roldcoef)));
  out.push_back(line("  Wave Breaking Efficiency:", f2(rol.roleff)));
  out.push_back(line("  Courant Number:", f2(rol.rolcour)));
  // scheme_of yields only 1, 2 or 3, so the last name stands for 3.
  out.push_back(line("  Transport Scheme:", rol.rolscheme == 1 ? "UPWIND1" : rol.rolscheme == 2 ? "LAX" : "UPWIND2"));
  return out;
}

void ROL_PRINT(Model& m) {
  ReportBlock block(m);
  for (const auto& l : rol_summary_lines(m)) block.line(l);
}

}  // namespace zeb
