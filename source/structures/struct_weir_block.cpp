// The weir blocks: WEIR_BEGIN ... WEIR_END for all weirs at once (one value
// per weir or per weir cell on each card), and WEIR_STRUCT_BEGIN ...
// WEIR_STRUCT_END for one weir, read into a WR_TYPE record that WEIR_INIT
// turns into the weir arrays once the grid is read.
#include <algorithm>
#include <set>
#include <string>

#include "core/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"

namespace zeb {

using namespace struct_detail;

namespace {

// Reads weirs in two forms that end in the same arrays. WEIR_BLOCK sizes and fills the arrays
// directly from the cards, so a count card must precede the cards it sizes, and a set of seen
// names shows what is missing. NEW_WEIR_BLOCK only appends a record for one weir, and WEIR_INIT
// later sizes the arrays from all the records and copies them in. In both forms the cells of all
// weirs lie in one list divided by wrstart, and the orientation gives the sea face with the bay
// face opposite.
constexpr int kBlockCards = 30;
constexpr std::size_t kBlockWord = 34;

// Only the first 34 characters of a keyword are compared; the longest name known here,
// FLOW_COEFFICIENT_FROM_BAY, has 25.
std::string cut(const std::string& card) { return card.substr(0, std::min(card.size(), kBlockWord)); }

// Weirs are defined by one WEIR card or WEIR_BEGIN block, or by
// WEIR_STRUCT_BEGIN blocks, never by both.
void weir_form_check(Model& m, bool per_weir, const std::string& here) {
  const auto& s = m.structs;
  if (!s.wr_where.empty())
    input_error(m, "Weirs are defined twice", here, "  First defined by the" + s.wr_where.substr(1));
  // Existing per-weir records bar only the all-weirs form, so WEIR_STRUCT_BEGIN may occur once for
  // each weir.
  if (!per_weir && s.nwrb > 0)
    input_error(m, "Weirs are defined twice", here, "  First defined by the" + s.wrb.front().where.substr(1));
}

}  // namespace

void WEIR_BLOCK(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const int first = cs.line_number();
  const std::string here = block_where(cs, "WEIR_BEGIN", first);
  weir_form_check(m, false, here);
  // Set before any card is read, so that a later weir block of either form fails weir_form_check.
  s.wr_where = here;
  s.wr_card = false;
  const std::string kind = "Weirs";

  std::set<std::string> seen;
  long ncell = 0;
  std::string card;
  for (int n = 0; n < kBlockCards; ++n) {
    if (!cs.next_card(card))
      input_error(m, "The card file ends inside a WEIR_BEGIN block: WEIR_END is missing", here);
    card = cut(card);
    const std::string at = where(cs);
    const int N = s.nwr;
    // Order and presence checks use the folded name, while messages quote the card as the user
    // wrote it.
    std::string name = card;  // the card as the block knows it (synonyms folded)
    if (card == "NUMBER_WEIR") name = "NUMBER_WEIRS";
    if (card == "NUM_CELL_WEIR") name = "NUM_CELL_WEIRS";
    // The value arrays have no size until their count card has been read, so a card that comes too
    // early must stop here before it reads into them.
    auto after = [&](const char* first) {
      if (!seen.count(first))
        input_error(m, kind + ": card " + card + " comes before " + first + ", which sizes its values", at);
    };
    if (name == "NUMBER_WEIRS") {
      if (seen.count(name)) input_error(m, kind + ": card " + card + " is given twice", at);
      ListReader r = values_reader(cs);
      int nn = 0;
      if (!read_one(r, nn)) input_error(m, "Must specify the number of weirs", at);
      check_count(m, cs, nn, 1, "The number of weirs");
      s.nwr = nn;
      // Position 0 is needed so that weir 1 can use wrstart(k - 1) like the others.
      s.wr.wrstart.allocate(Bounds(0, nn));
      s.wr.wrorient.allocate(nn);
      s.wr.wrtype.allocate(nn);
      s.wr.wrmeth.allocate(nn);
      s.wr.wrcoef.allocate(nn, 2);
      s.wr.wrcrest.allocate(nn);
      s.wr.wrfacebay.allocate(nn);
      s.wr.wrfacesea.allocate(nn);
      s.wr.wrflux.allocate(nn);
    } else if (name == "NUM_CELL_WEIRS") {
      after("NUMBER_WEIRS");
      if (seen.count(name)) input_error(m, kind + ": card " + card + " is given twice", at);
      // The total over all weirs sizes the per-cell arrays, which hold the cells of weir 1 first,
      // then those of weir 2, and so on.
      ncell = read_cell_counts(m, cs, s.wr.wrstart, N, "Weir", "Must specify the number of cells for each weir",
                               "The number of weir cells", at);
      s.wr.wrcellfull.allocate(ncell);
      s.wr.wrq.allocate(ncell);
      s.wr.wrdist.allocate(ncell);
      s.wr.wrdqdn.allocate(ncell);
      s.wr.wrdqup.allocate(ncell);
    } else if (name == "CELLS") {
      after("NUM_CELL_WEIRS");
      ListReader r = values_reader(cs);
      // These are full-grid ids; STRUCT_INIT maps them to active numbering in a separate array.
      if (!read_values(r, s.wr.wrcellfull, 1, ncell)) input_error(m, "Must specify the Cell IDs in each weir", at);
    } else if (name == "DISTRIBUTION_COEFFICIENT") {
      after("NUM_CELL_WEIRS");
      ListReader r = values_reader(cs);
      if (!read_values(r, s.wr.wrdist, 1, ncell))
        input_error(m, "Must specify the distribution coefficient values for each weir", at);
    } else if (name == "ORIENTATION") {
      after("NUMBER_WEIRS");
      ListReader r = values_reader(cs);
      if (!read_values(r, s.wr.wrorient, 1, N)) input_error(m, "Must specify the orientation for each weir", at);
    } else if (name == "TYPE") {
      after("NUMBER_WEIRS");
      ListReader r = values_reader(cs);
      if (!read_values(r, s.wr.wrtype, 1, N)) input_error(m, "Must specify the type for each weir", at);
    } else if (name == "FLOW_COEFFICIENT") {
      after("NUMBER_WEIRS");
      ListReader r = values_reader(cs);
      // Values come in pairs per weir, flow from the bay and then from the sea: "0.4 0.5 0.6 0.7"
      // gives weir 1 0.4 and 0.5, and weir 2 0.6 and 0.7.
      for (int k = 1; k <= N; ++k)
        if (!(read_one(r, s.wr.wrcoef(k, 1)) && read_one(r, s.wr.wrcoef(k, 2))))
          input_error(m, "Must specify the flow coefficient for each weir", at);
    } else if (name == "CREST_ELEVATION") {
      after("NUMBER_WEIRS");
      ListReader r = values_reader(cs);
      if (!read_values(r, s.wr.wrcrest, 1, N)) input_error(m, "Must specify the crest elevation for each weir", at);
    } else if (name == "METH") {
      after("NUMBER_WEIRS");
      ListReader r = values_reader(cs);
      if (!read_values(r, s.wr.wrmeth, 1, N))
        input_error(m, "Must specify the flux calculation method for each weir", at);
      for (long j = 1; j <= ncell; ++j) s.wr.wrdqdn(j) = s.wr.wrdqup(j) = 0.0f;
    } else if (name == "WEIR_END" || name == "END") {
      break;
    } else {
      unknown_card(m, cs, card, "WEIR_BEGIN", first);
      // Skips the insert below, so a card the block does not know is not recorded as seen.
      continue;
    }
    seen.insert(name);
  }

  if (s.nwr > 0) {
    for (const char* c : {"NUM_CELL_WEIRS", "ORIENTATION", "TYPE", "FLOW_COEFFICIENT", "CREST_ELEVATION", "METH"})
      if (!seen.count(c)) input_error(m, kind + ": card " + std::string(c) + " is missing", here);
    // The per-cell cards are required only when there are cells to give values for.
    if (ncell > 0)
      for (const char* c : {"CELLS", "DISTRIBUTION_COEFFICIENT"})
        if (!seen.count(c)) input_error(m, kind + ": card " + std::string(c) + " is missing", here);
  }
  check_weirs(m, here);
  for (int k = 1; k <= s.nwr; ++k) {
    // The orientation is the face direction towards the sea. STRUCT_INIT later requires each weir
    // cell to have a face in this direction and in the opposite one.
    s.wr.wrfacesea(k) = s.wr.wrorient(k);
    s.wr.wrfacebay(k) = opposite_face(s.wr.wrorient(k));
  }
}

void WEIR_ALLOC(Model& m) {
  auto& s = m.structs;
  s.wrb.emplace_back();  // the defaults of WR_TYPE
  s.nwrb = static_cast<int>(s.wrb.size());
}

void NEW_WEIR_BLOCK(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const int first = cs.line_number();
  const std::string here = block_where(cs, "WEIR_STRUCT_BEGIN", first);
  weir_form_check(m, true, here);
  WEIR_ALLOC(m);
  const int k = s.nwrb;
  const std::string who = structure_name("Weir", k);
  // Stored for messages after reading has ended; STRUCT_INIT quotes the place of the first block.
  s.wrb.back().where = here;

  bool ncell_read = false;
  std::string card;
  for (int n = 0; n < kBlockCards; ++n) {
    if (!cs.next_card(card))
      input_error(m, "The card file ends inside a WEIR_STRUCT_BEGIN block: WEIR_STRUCT_END is missing", here);
    card = cut(card);
    if (card == "WEIR_STRUCT_END" || card == "END") break;
    WR_TYPE& w = s.wrb.back();
    const std::string at = where(cs);
    auto one = [&](auto& v) {
      ListReader r = values_reader(cs);
      if (!read_one(r, v)) input_error(m, who + ": the value of card " + card + " cannot be read", at);
    };
    if (card == "NUM_CELL_WEIRS" || card == "NUM_CELL_WEIR") {
      if (ncell_read) input_error(m, who + ": card " + card + " is given twice", at);
      int nc = 0;
      // The count goes to a local first, so the record and its cell array are touched only after
      // check_count.
      one(nc);
      check_count(m, cs, nc, 1, who + ": the number of cells");
      w.ncell = nc;
      w.cell.allocate(nc);
      ncell_read = true;
    } else if (card == "CELLS") {
      if (!ncell_read)
        input_error(m, who + ": card CELLS comes before NUM_CELL_WEIRS, which sizes its values", at);
      ListReader r = values_reader(cs);
      if (!read_values(r, w.cell, 1, w.ncell)) input_error(m, "Must specify the number of cells for each weir",
                               "The number of weir cells", at);
      w.cells_read = true;
    } else if (card == "DISTRIBUTION_COEFFICIENT") {
      one(w.dist);
    } else if (card == "ORIENTATION") {
      one(w.orient);
      // Checked on reading because WEIR_INIT passes the value straight to opposite_face and uses
      // it as a face direction.
      if (w.orient < 1 || w.orient > 4)
        input_error(m, "Orientation value must be between 1 and 4, inclusively", at,
                    "  " + who + ", value " + std::to_string(w.orient));
    } else if (card == "TYPE") {
      one(w.type);
      if (w.type != 1 && w.type != 2)
        input_error(m, "Weir type must be either 1 or 2", at, "  " + who + ", value " + std::to_string(w.type));
    } else if (card == "FLOW_COEFFICIENT_FROM_BAY") {
      one(w.coefbay);
    } else if (card == "FLOW_COEFFICIENT_FROM_SEA") {
      one(w.coefsea);
    } else if (card == "CREST_ELEVATION") {
      one(w.crest);
    } else if (card == "METH" || card == "METHOD") {
      one(w.meth);
      if (w.meth != 1 && w.meth != 2)
        input_error(m, "Method must be either 1 or 2", at, "  " + who + ", value " + std::to_string(w.meth));
    } else {
      unknown_card(m, cs, card, "WEIR_STRUCT_BEGIN", first);
    }
  }
  const WR_TYPE& w = s.wrb.back();
  if (w.ncell > 0 && !w.cells_read) input_error(m, who + ": card CELLS is missing", here);
}

// Must run before STRUCT_INIT maps the weir cells, since nwr and the full-grid cell list come from
// here.
void WEIR_INIT(Model& m) {
  auto& s = m.structs;
  const int n = s.nwrb;
  s.nwr = n;
  s.wr.wrstart.allocate(Bounds(0, n));
  s.wr.wrorient.allocate(n);
  s.wr.wrtype.allocate(n);
  s.wr.wrmeth.allocate(n);
  s.wr.wrcoef.allocate(n, 2);
  s.wr.wrcrest.allocate(n);
  s.wr.wrfacebay.allocate(n);
  s.wr.wrfacesea.allocate(n);
  s.wr.wrflux.allocate(n);
  // The slots first hold plain cell counts, and running_sums turns them into end positions: counts
  // 3 and 2 become 3 and 5, with 0 in slot 0. The records count from 0 and the arrays from 1,
  // hence k - 1.
  for (int k = 1; k <= n; ++k) s.wr.wrstart(k) = s.wrb[k - 1].ncell;
  const long ncell = running_sums(s.wr.wrstart, n);
  s.wr.wrcellfull.allocate(ncell);
  s.wr.wrq.allocate(ncell);
  s.wr.wrdist.allocate(ncell);
  s.wr.wrdqdn.allocate(ncell);
  s.wr.wrdqup.allocate(ncell);
  for (int k = 1; k <= n; ++k) {
    const WR_TYPE& w = s.wrb[k - 1];
    for (int j = 1; j <= w.ncell; ++j) {
      // With those counts, cell 1 of weir 2 lands at position 3 + 1 = 4.
      s.wr.wrcellfull(s.wr.wrstart(k - 1) + j) = w.cell(j);
      // A block gives one distribution coefficient, which is repeated for each cell of its weir.
      s.wr.wrdist(s.wr.wrstart(k - 1) + j) = w.dist;
    }
    s.wr.wrorient(k) = w.orient;
    s.wr.wrtype(k) = w.type;
    // Column 1 is for flow from the bay and column 2 for flow from the sea; swapping them would
    // reverse the coefficients.
    s.wr.wrcoef(k, 1) = w.coefbay;
    s.wr.wrcoef(k, 2) = w.coefsea;
    s.wr.wrcrest(k) = w.crest;
    s.wr.wrmeth(k) = w.meth;
    s.wr.wrfacesea(k) = w.orient;
    s.wr.wrfacebay(k) = opposite_face(w.orient);
  }
}

}  // namespace zeb
