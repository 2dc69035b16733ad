// Helpers of the structure readers, and the checks that every definition of
// a kind passes when it ends.
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb::struct_detail {

// Supplies the place texts, value readers and count checks that the structure readers share, and
// tests finished gates, schedules, weirs, culverts and mound entries. A reader takes its values
// through values_reader, which steps past the card name, passes a count through check_count before
// sizing arrays with it, and turns cell counts into a start list with running_sums. The checks by
// kind then walk structures 1 to the count held in m.structs and change nothing there. Failures
// end in input_error, so the first bad value met is the one reported.
std::string where(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

std::string block_where(const CardStream& cs, std::string_view begin, int line) {
  return "  " + std::string(begin) + " block at line " + std::to_string(line) + " of " + cs.path();
}

// Control must not come back from the error call: the short form would run on into the second
// call, and value_error, which is declared noreturn, ends here.
void input_error(Model& m, const std::string& what, const std::string& where, const std::string& more) {
  if (more.empty()) DIAG_PRINT_ERROR(m, what, where);
  DIAG_PRINT_ERROR(m, what, more, where);
}

// Stops a mistyped count before the caller allocates for it. The stream is stepped back to measure
// the current line and reading the line puts it forward again. The card name counts as room too,
// so this is a loose upper bound and not an exact count of the values.
void check_count(Model& m, CardStream& cs, long n, long per_item, const std::string& what) {
  if (n < 0) input_error(m, what + " cannot be negative", where(cs), "  Value: " + std::to_string(n));
  // The values still to come stand on the current line and the lines after
  // it; each takes a character and a separator.
  std::string line;
  cs.backspace();
  cs.read_line(line);
  const long room = static_cast<long>(line.size()) + 1 + cs.chars_after();
  // Ten single values need at least 2 * 10 * 1 - 1 = 19 characters, ten digits and nine
  // separators. Testing n > room first means the product is not formed for a huge n.
  if (n > 0 && (n > room || 2 * n * per_item - 1 > room))
    input_error(m, what + " is larger than the card file can hold", where(cs), "  Value: " + std::to_string(n));
}

// The card's line has already been consumed when this is called, hence the step back. The name is
// read and dropped, so the caller's first read gets the first value.
ListReader values_reader(CardStream& cs, int own) {
  cs.backspace();
  ListReader r = cs.run_on_reader(own + 1);
  std::string name;
  r.read(name);
  return r;
}

void unknown_card(Model& m, const CardStream& cs, std::string_view card, std::string_view begin, int first) {
  ADDUNKNOWNCARD2LIST(m, cs, card, begin, first);
}

// Directions 1 and 3 swap, as do 2 and 4. Anything else gives 0, which is none of the four face
// directions.
int opposite_face(int dir) {
  switch (dir) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    default: return 0;
  }
}

// Turns counts in a(1..n) into list ends in place, so a needs lower bound 0. Counts 2, 3, 4 become
// 0, 2, 5, 9 and 9 is returned. The total is returned as a long so that the caller can test it
// before relying on the entries narrowed to int.
long running_sums(Array<int>& a, int n) {
  a(0) = 0;
  long total = 0;
  for (int k = 1; k <= n; ++k) {
    total += a(k);
    a(k) = static_cast<int>(total);
  }
  return total;
}

long read_cell_counts(Model& m, CardStream& cs, Array<int>& start, int n, std::string_view kind,
                      const std::string& missing, const std::string& what, const std::string& at) {
  ListReader r = values_reader(cs);
  if (!read_values(r, start, 1, n)) input_error(m, missing, at);
  // This has to come before the sums, which overwrite the counts. Counts 3, -1, 2 would add up to
  // a plausible 4 and hide the negative one.
  for (int k = 1; k <= n; ++k)
    if (start(k) < 0)
      input_error(m, structure_name(kind, k) + ": the number of cells cannot be negative", at,
                  "  Value: " + std::to_string(start(k)));
  const long ncell = running_sums(start, n);
  check_count(m, cs, ncell, 1, what);
  return ncell;
}

std::string structure_name(std::string_view kind, int k) { return std::string(kind) + " " + std::to_string(k); }

namespace {

[[noreturn]] void value_error(Model& m, const std::string& who, const std::string& rule, const std::string& card,
                              const std::string& value, const std::string& where) {
  input_error(m, who + ": " + rule + " (card " + card + ")", where, "  Value: " + value);
}

std::string num(float v) { return std::string(trim(list_directed(v))); }
std::string num(int v) { return std::to_string(v); }

}  // namespace

// Equal neighbours are allowed and mean a structure with no cells: in 0, 3, 3, 7 the second is
// empty and the third owns positions 4 to 7. start(0) is read as well, so it must be set.
void check_start_list(Model& m, const Array<int>& start, int n, const std::string& kind, const std::string& card,
                      const std::string& where) {
  for (int k = 1; k <= n; ++k) {
    if (start(k) < start(k - 1))
      value_error(m, structure_name(kind, k), "the start list must not decrease", card, num(start(k)), where);
  }
}

void check_gates(Model& m, const std::string& where) {
  const auto& s = m.structs;
  // With a one-line card all values stand on that card, so messages name it; otherwise they name
  // the keyword inside the block.
  const bool card = s.tg_card;
  for (int k = 1; k <= s.ntg; ++k) {
    const std::string who = structure_name("Tide gate", k);
    if (s.tg.tgorient(k) < 1 || s.tg.tgorient(k) > 4)
      value_error(m, who, "the orientation must be 1, 2, 3 or 4", card ? "TIDE_GATE" : "ORIENTATION",
                  num(s.tg.tgorient(k)), where);
    if (s.tg.tgmeth(k) < 1 || s.tg.tgmeth(k) > 2)
      value_error(m, who, "the flux method must be 1 or 2", card ? "TIDE_GATE" : "METH", num(s.tg.tgmeth(k)), where);
    // Written as "not greater than" so that a NaN fails too, which a plain <= 0 test would let
    // through.
    if (!(s.tg.tgopenh(k) > 0.0f))
      value_error(m, who, "the opening height must be greater than 0", card ? "TIDE_GATE" : "OPEN_HEIGHT",
                  num(s.tg.tgopenh(k)), where);
  }
}

void check_schedule(Model& m, const std::string& where) {
  const auto& s = m.structs;
  const bool card = s.tgsch_card;
  const std::string count_card = card ? "TIDE_GATE_OPERATION_SCHEDULE" : "NUM_CONTROL_ELEMENT";
  for (int k = 1; k <= s.ntg; ++k) {
    const std::string who = structure_name("Tide gate", k);
    // The schedule values of gate k are positions tgschidx(k-1)+1 to tgschidx(k) of one shared
    // list, so the difference is how many it has.
    const int nval = s.tg.tgschidx(k) - s.tg.tgschidx(k - 1);
    if (s.tg.tgoptype(k) == 1) {
      if (nval != 3)
        value_error(m, who, "a regular schedule needs exactly three values (start, period, duration)", count_card,
                    num(nval), where);
      // The period is the second of the three values. If gate 1 also has three, gate 2 owns
      // positions 4 to 6 and its period is at 3 + 2 = 5. The count test above must come first, or
      // this could read another gate's value.
      const float period = s.tg.tgsched(s.tg.tgschidx(k - 1) + 2);
      if (!(period > 0.0f))
        value_error(m, who, "the opening period must be greater than 0",
                    card ? "TIDE_GATE_OPERATION_SCHEDULE" : "REG_OPEN_FREQUENCY", num(period), where);
    } else if (s.tg.tgoptype(k) == 2) {
      // No values at all is even and passes. The other operation types have no schedule test here.
      if (nval % 2 != 0)
        value_error(m, who, "designated periods need an even number of values (start and duration pairs)",
                    count_card, num(nval), where);
    }
  }
}

void check_weirs(Model& m, const std::string& where) {
  const auto& s = m.structs;
  const bool card = s.wr_card;
  for (int k = 1; k <= s.nwr; ++k) {
    const std::string who = structure_name("Weir", k);
    if (s.wr.wrorient(k) < 1 || s.wr.wrorient(k) > 4)
      value_error(m, who, "the orientation must be 1, 2, 3 or 4", card ? "WEIR" : "ORIENTATION",
                  num(s.wr.wrorient(k)), where);
    // STRUCT_UV and STRUCT_PP branch on methods 1 and 2 only, so a weir with another number would
    // add no terms to the flow and give no sign of it.
    if (s.wr.wrmeth(k) < 1 || s.wr.wrmeth(k) > 2)
      value_error(m, who, "the flux method must be 1 or 2", card ? "WEIR" : "METH", num(s.wr.wrmeth(k)), where);
  }
}

void check_culverts(Model& m, const std::string& where) {
  const auto& s = m.structs;
  const bool card = s.cv_card;
  auto name = [&](const char* block_card) { return std::string(card ? "CULVERT" : block_card); };
  for (int k = 1; k <= s.ncv; ++k) {
    const std::string who = structure_name("Culvert", k);
    // The block reader can store only 1 or 2 here and 0 or 1 for the flap gate, so these two tests
    // matter for tables filled in another way.
    if (s.cv.cv_type(k) != 1 && s.cv.cv_type(k) != 2)
      value_error(m, who, "the type must be 1 (circular) or 2 (box)", name("TYPE"), num(s.cv.cv_type(k)), where);
    if (s.cv.cv_flap(k) != 0 && s.cv.cv_flap(k) != 1)
      value_error(m, who, "the flap gate must be 0 (off) or 1 (on)", name("FLAP_GATE"), num(s.cv.cv_flap(k)), where);
    // A culvert carries water from one cell to another: with both ends in one
    // cell its flow would leave and enter the same cell.
    if (s.cv.cv_cellfull(k, 1) == s.cv.cv_cellfull(k, 2))
      value_error(m, who, "the bay and sea ends must be in two different cells", name("CELLS"),
                  num(s.cv.cv_cellfull(k, 1)) + " " + num(s.cv.cv_cellfull(k, 2)), where);
    if (!(s.cv.cv_width(k) > 0.0f))
      value_error(m, who, "the width (diameter) must be greater than 0", name("WIDTH"), num(s.cv.cv_width(k)), where);
    if (!(s.cv.cv_height(k) > 0.0f))
      value_error(m, who, "the height must be greater than 0", name("HEIGHT"), num(s.cv.cv_height(k)), where);
    if (!(s.cv.cv_length(k) > 0.0f))
      value_error(m, who, "the length must be greater than 0", name("LENGTH"), num(s.cv.cv_length(k)), where);
    const float ent[2] = {s.cv.cv_entbay(k), s.cv.cv_entsea(k)};
    const float ext[2] = {s.cv.cv_exitbay(k), s.cv.cv_exitsea(k)};
    // The block reader raises negative losses to 0, but std::max(v, 0.0f) hands a NaN back
    // unchanged; this form of the test still catches it.
    for (float v : ent)
      if (!(v >= 0.0f)) value_error(m, who, "entry losses cannot be negative", name("ENTRY_HEAD_LOSSES"), num(v), where);
    for (float v : ext)
      if (!(v >= 0.0f)) value_error(m, who, "exit losses cannot be negative", name("EXIT_HEAD_LOSSES"), num(v), where);
    if (!(s.cv.cv_darcy(k) > 0.0f))
      value_error(m, who, "the Darcy friction factor must be greater than 0", name("DARCY_FRICTION_FACTOR"),
                  num(s.cv.cv_darcy(k)), where);
    if (!(s.cv.cv_mann(k) > 0.0f))
      value_error(m, who, "the Manning coefficient must be greater than 0", name("MANNINGS_COEFFICIENT"),
                  num(s.cv.cv_mann(k)), where);
    // For a circular culvert the width is the diameter. Diameter 1.2 with height 1.2 passes, with
    // height 1.5 it is refused; a box may be taller than wide.
    if (s.cv.cv_type(k) == 1 && s.cv.cv_height(k) > s.cv.cv_width(k))
      value_error(m, who, "the height of a circular culvert cannot exceed its diameter", name("HEIGHT"),
                  num(s.cv.cv_height(k)) + " (diameter " + num(s.cv.cv_width(k)) + ")", where);
  }
}

void check_mound_entry(Model& m, const std::string& what, float d, float n, int method, const std::string& where) {
  if (!(d > 0.0f)) input_error(m, what + ": the rock diameter must be greater than 0", where, "  Value: " + num(d));
  // STRUCT_PP scales its storage correction by 1 - porosity: 0.4 gives 0.6 and 1 gives no
  // correction, while a value above 1 would turn its sign.
  if (!(n > 0.0f && n <= 1.0f))
    input_error(m, what + ": the porosity must be greater than 0 and at most 1", where, "  Value: " + num(n));
  if (method < 1 || method > 3)
    input_error(m, what + ": the Forchheimer method must be 1, 2 or 3", where, "  Value: " + num(method));
}

}  // namespace zeb::struct_detail
