// The tide-gate block (TIDE_GATE_BEGIN ... TIDE_GATE_END) and its schedule
// sub-block (SCHEDULE_BEGIN ... SCHEDULE_END).
//
// Each card carries one value per gate or per gate cell, read free-format
// from its line and the lines after it.  NUMBER_TIDE_GATE sizes the per-gate
// arrays and NUM_CELL_TIDE_GATE the cell list; NUM_CONTROL_ELEMENT sizes the
// schedule, whose value cards fill it by position: the k-th value card
// starts at position k, and a designated card (DES_START_TIME,
// DES_OPEN_DURATION) fills every second position from there to the end of
// the list.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"

namespace zeb {

using namespace struct_detail;

namespace {

// The loop counter also advances for unknown cards and for the end card, so these use up the limit
// too. A nested schedule block costs the gate block one card, because TG_SCHEDULE_BLOCK reads its
// own cards under its own count.
constexpr int kBlockCards = 30;       // cards a gate, schedule or weir block reads at most
constexpr std::size_t kBlockWord = 34;  // characters of a block's card name

// Names are compared after this cut, so anything past the 34th character has no effect on which
// card is recognised.
std::string cut(const std::string& card) { return card.substr(0, std::min(card.size(), kBlockWord)); }

// Marked as not returning, so the branches that call it can go on to use the arrays without a
// further test.
[[noreturn]] void order_error(Model& m, const std::string& kind, const std::string& card, const std::string& first,
                              const std::string& at) {
  input_error(m, kind + ": card " + card + " comes before " + first + ", which sizes its values", at);
}

[[noreturn]] void twice_error(Model& m, const std::string& kind, const std::string& card, const std::string& at) {
  input_error(m, kind + ": card " + card + " is given twice", at);
}

// Called after the card loop, when seen is complete; the error therefore points at the start of
// the block, as there is no card line to point at.
void require(Model& m, const std::set<std::string>& seen, const std::string& kind, const std::string& card,
             const std::string& here) {
  if (!seen.count(card)) input_error(m, kind + ": card " + card + " is missing", here);
}

}  // namespace

// The card file ends inside a block: its values are cut short.
[[noreturn]] static void ends_inside(Model& m, const std::string& begin, const std::string& end, const std::string& here) {
  input_error(m, "The card file ends inside a " + begin + " block: " + end + " is missing", here);
}

// Values are read straight into the model's arrays as the cards come, so a sizing card must
// precede the cards that fill its arrays. What needs the whole block, the missing-card tests,
// check_gates and the two face numbers, waits until the loop has ended.
void TIDE_GATE_BLOCK(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const int first = cs.line_number();
  const std::string here = block_where(cs, "TIDE_GATE_BEGIN", first);
  if (!s.tg_where.empty())
    input_error(m, "Tide gates are defined twice", here, "  First defined by the" + s.tg_where.substr(1));
  // The stored place doubles as the mark that a block has been read: a non-empty string makes the
  // next block an error.
  s.tg_where = here;
  s.tg_card = false;
  const std::string kind = "Tide gates";

  std::set<std::string> seen;
  long ncell = 0;
  std::string card;
  for (int n = 0; n < kBlockCards; ++n) {
    if (!cs.next_card(card)) ends_inside(m, "TIDE_GATE_BEGIN", "TIDE_GATE_END", here);
    card = cut(card);
    const std::string at = where(cs);
    // Taken afresh for each card, since NUMBER_TIDE_GATE changes s.ntg during the loop.
    const int N = s.ntg;
    // Only the cell count is refused a second time here, because it would size the cell arrays
    // again under values already read. A repeated value card such as OPEN_HEIGHT just reads over
    // the same entries.
    auto sized_by_count = [&] {
      if (!seen.count("NUMBER_TIDE_GATE")) order_error(m, kind, card, "NUMBER_TIDE_GATE", at);
      if (seen.count(card) && card == "NUM_CELL_TIDE_GATE") twice_error(m, kind, card, at);
    };
    // Having seen the cell count implies having seen the gate count, because that card passes
    // sized_by_count first.
    auto sized_by_cells = [&] {
      if (!seen.count("NUM_CELL_TIDE_GATE")) order_error(m, kind, card, "NUM_CELL_TIDE_GATE", at);
    };
    if (card == "NUMBER_TIDE_GATE") {
      if (seen.count(card)) twice_error(m, kind, card, at);
      ListReader r = values_reader(cs);
      int nn = 0;
      if (!read_one(r, nn)) input_error(m, "Must specify the number of tide gates", at);
      check_count(m, cs, nn, 1, "The number of tide gates");
      s.ntg = nn;
      // Entry 0 lets the cells of gate g run from tgstart(g-1)+1 to tgstart(g) with no special
      // case for the first gate. With 3 and 2 cells the entries are 0, 3, 5, and gate 2 owns cells
      // 4 to 5.
      s.tg.tgstart.allocate(Bounds(0, nn));
      s.tg.tgorient.allocate(nn);
      s.tg.tgmeth.allocate(nn);
      // Column 1 is used when the bay level is at or above the sea level, column 2 when the sea is
      // higher.
      s.tg.tgcoef.allocate(nn, 2);
      s.tg.tgzbot.allocate(nn);
      s.tg.tgfacebay.allocate(nn);
      s.tg.tgfacesea.allocate(nn);
      s.tg.tgopenh.allocate(nn);
      s.tg.tgflux.allocate(nn);
    } else if (card == "NUM_CELL_TIDE_GATE") {
      sized_by_count();
      ncell = read_cell_counts(m, cs, s.tg.tgstart, N, "Tide gate", "Must specify the number of cells for each tide gate",
                               "The number of tide-gate cells", at);
      s.tg.tgcellfull.allocate(ncell);
      s.tg.tgopen.allocate(ncell);
      s.tg.tgq.allocate(ncell);
      s.tg.tgdist.allocate(ncell);
      s.tg.tgdqdn.allocate(ncell);
      s.tg.tgdqup.allocate(ncell);
    } else if (card == "CELLS") {
      sized_by_cells();
      ListReader r = values_reader(cs);
      if (!read_values(r, s.tg.tgcellfull, 1, ncell)) input_error(m, "Must specify the Cell IDs for each tide gate", at);
    } else if (card == "DISTRIBUTION_COEFFICIENT") {
      sized_by_cells();
      ListReader r = values_reader(cs);
      if (!read_values(r, s.tg.tgdist, 1, ncell))
        input_error(m, "Must specify the distribution coefficient for each tide gate", at);
    } else if (card == "ORIENTATION") {
      sized_by_count();
      ListReader r = values_reader(cs);
      if (!read_values(r, s.tg.tgorient, 1, N)) input_error(m, "Must specify the orientation for each tide gate", at);
    } else if (card == "FLOW_COEFFICIENT") {
      sized_by_count();
      ListReader r = values_reader(cs);
      // The two directions of one gate stand together: for two gates the four values are gate 1
      // bay upstream, gate 1 sea upstream, then the same pair for gate 2.
      for (int k = 1; k <= N; ++k)
        if (!(read_one(r, s.tg.tgcoef(k, 1)) && read_one(r, s.tg.tgcoef(k, 2))))
          input_error(m, "Must specify the flow coefficient for each tide gate", at);
    } else if (card == "OPEN_HEIGHT") {
      sized_by_count();
      ListReader r = values_reader(cs);
      if (!read_values(r, s.tg.tgopenh, 1, N))
        input_error(m, "Must specify the gate opening height for each tide gate", at);
    } else if (card == "BOTTOM_ELEVATION") {
      sized_by_count();
      ListReader r = values_reader(cs);
      if (!read_values(r, s.tg.tgzbot, 1, N))
        input_error(m, "Must specify the bottom elevation for each tide gate", at);
    } else if (card == "METH") {
      sized_by_count();
      ListReader r = values_reader(cs);
      if (!read_values(r, s.tg.tgmeth, 1, N))
        input_error(m, "Must specify the flux calculation method for each tide gate", at);
      // struct_opening_discharges passes over gates whose method is not 1 and never writes their
      // derivatives, so they start from zero here.
      for (long j = 1; j <= ncell; ++j) s.tg.tgdqup(j) = s.tg.tgdqdn(j) = 0.0f;
    } else if (card == "SCHEDULE_BEGIN") {
      if (!seen.count("NUMBER_TIDE_GATE")) order_error(m, kind, card, "NUMBER_TIDE_GATE", at);
      TG_SCHEDULE_BLOCK(m, cs);
    } else if (card == "TIDE_GATE_END" || card == "END") {
      break;
    } else {
      unknown_card(m, cs, card, "TIDE_GATE_BEGIN", first);
      continue;
    }
    // Recorded only after the card is handled; earlier, a card's own test for being given twice
    // would find itself.
    seen.insert(card);
  }

  // Every array filled, then the values.
  if (s.ntg > 0) {
    for (const char* c : {"NUM_CELL_TIDE_GATE", "ORIENTATION", "FLOW_COEFFICIENT", "OPEN_HEIGHT",
                          "BOTTOM_ELEVATION", "METH"})
      require(m, seen, kind, c, here);
    // With no cells in total there is nothing for these two cards to list, so they may be left
    // out.
    if (ncell > 0) {
      require(m, seen, kind, "CELLS", here);
      require(m, seen, kind, "DISTRIBUTION_COEFFICIENT", here);
    }
  }
  check_gates(m, here);
  // The orientation is the face on the sea side and the bay face is the one opposite. The sign of
  // the discharge, positive from bay to sea, rests on this pairing.
  for (int k = 1; k <= s.ntg; ++k) {
    s.tg.tgfacesea(k) = s.tg.tgorient(k);
    s.tg.tgfacebay(k) = opposite_face(s.tg.tgorient(k));
  }
}

// The values of all gates lie in one list, tgsched, with tgschidx holding the last position of
// each gate. The gate count must be known on entry, as it sizes the arrays here; the caller checks
// that.
void TG_SCHEDULE_BLOCK(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const int first = cs.line_number();
  const std::string here = block_where(cs, "SCHEDULE_BEGIN", first);
  if (!s.tgsch_where.empty())
    input_error(m, "The tide-gate schedule is given twice", here, "  First given by the" + s.tgsch_where.substr(1));
  s.tgsch_where = here;
  s.tgsch_card = false;
  const std::string kind = "Tide-gate schedule";
  const int N = s.ntg;
  s.tg.tgoptype.allocate(N);
  s.tg.tgschidx.allocate(Bounds(0, N));

  std::set<std::string> seen;
  long nval = 0;            // values of all gates
  long p = 0;               // position of the last value card
  std::vector<char> filled;  // which positions a value card filled
  std::string card;
  for (int n = 0; n < kBlockCards; ++n) {
    if (!cs.next_card(card)) ends_inside(m, "SCHEDULE_BEGIN", "SCHEDULE_END", here);
    card = cut(card);
    const std::string at = where(cs);
    // The position comes from how many value cards came before, not from the card's name, so the
    // order of the cards matters. With 6 values, DES_START_TIME as the first card fills 1, 3, 5
    // and DES_OPEN_DURATION as the second fills 2, 4, 6. A regular card reads one value and stops.
    auto value_card = [&](const char* msg, bool designated) {
      if (!seen.count("NUM_CONTROL_ELEMENT")) order_error(m, kind, card, "NUM_CONTROL_ELEMENT", at);
      if (p + 1 > nval)
        input_error(m, kind + ": card " + card + " fills position " + std::to_string(p + 1) +
                           ", beyond the " + std::to_string(nval) + " schedule values of NUM_CONTROL_ELEMENT",
                    at);
      ListReader r = values_reader(cs);
      for (long j = p + 1; j <= nval; j += 2) {
        if (!read_one(r, s.tg.tgsched(j))) input_error(m, msg, at);
        filled[j - 1] = 1;
        if (!designated) break;
      }
      // Advances by one even after a designated card that filled several positions; this is what
      // puts the durations in the gaps between the start times.
      ++p;
    };
    if (card == "OPERATION_TYPE") {
      ListReader r = values_reader(cs);
      for (int k = 1; k <= N; ++k) {
        std::string word;
        if (r.read(word, 100) != ReadStatus::ok)
          input_error(m, "Must specify the operation schedule type for each tide gate", at);
        const std::string head = word.substr(0, 3);
        // Only the first three letters count, and they are case-sensitive. Any word that matches
        // none of the three becomes type 4 without an error.
        s.tg.tgoptype(k) = head == "REG" ? 1 : head == "DES" ? 2 : head == "EBB" ? 3 : 4;
      }
    } else if (card == "NUM_CONTROL_ELEMENT") {
      if (seen.count(card)) twice_error(m, kind, card, at);
      ListReader r = values_reader(cs);
      if (!read_values(r, s.tg.tgschidx, 1, N))
        input_error(m, "Must specify the number of controlling elements for each tide gate", at);
      // Tested before the sums are formed, since a negative count could vanish in the total: 4 and
      // -1 would give the ends 4 and 3, with a positive total of 3.
      for (int k = 1; k <= N; ++k)
        if (s.tg.tgschidx(k) < 0)
          input_error(m, structure_name("Tide gate", k) + ": the number of schedule values cannot be negative", at,
                      "  Value: " + std::to_string(s.tg.tgschidx(k)));
      // From here on tgschidx holds end positions instead of counts: 3 and 4 values become 3 and
      // 7, so gate 2 owns positions 4 to 7.
      nval = running_sums(s.tg.tgschidx, N);
      check_count(m, cs, nval, 1, "The number of schedule values");
      s.tg.tgsched.allocate(nval);
      // Counted from 0 while tgsched is counted from 1, hence the j - 1 wherever the two are used
      // together.
      filled.assign(static_cast<std::size_t>(nval), 0);
      p = 0;
    } else if (card == "REG_START_TIME") {
      value_card("Must specify the regular start time (hr) for each tide gate", false);
    } else if (card == "REG_OPEN_FREQUENCY") {
      value_card("Must specify the regular opening frequency (hr) for each tide gate", false);
    } else if (card == "REG_OPEN_DURATION") {
      value_card("Must specify the regular opening duration (hr) for each tide gate", false);
    } else if (card == "DES_START_TIME") {
      value_card("Must specify the designated start time (hr) for each tide gate", true);
    } else if (card == "DES_OPEN_DURATION") {
      value_card("Must specify the designated opening duration (hr) for each tide gate", true);
    } else if (card == "SCHEDULE_END" || card == "END") {
      break;
    } else {
      unknown_card(m, cs, card, "SCHEDULE_BEGIN", first);
      continue;
    }
    seen.insert(card);
  }

  if (N > 0) {
    require(m, seen, kind, "OPERATION_TYPE", here);
    require(m, seen, kind, "NUM_CONTROL_ELEMENT", here);
  }
  for (long j = 1; j <= nval; ++j) {
    if (filled[j - 1]) continue;
    // Finds the first gate whose end position reaches j. With ends 3, 3, 7 position 4 belongs to
    // gate 3; gate 2, which has no values, is passed over.
    int k = 1;
    while (k < N && s.tg.tgschidx(k) < j) ++k;
    input_error(m,
                structure_name("Tide gate", k) + ": schedule value " + std::to_string(j) +
                    " of NUM_CONTROL_ELEMENT is not given by any value card",
                here);
  }
  // Comes last, when every position up to nval is known to have been filled by a card.
  check_schedule(m, here);
}

}  // namespace zeb
