// The rubble-mound block (RUBBLE_MOUND_BEGIN ... RUBBLE_MOUND_END), one per
// mound.  A block gives either a cell list with one set of constants, or the
// five datasets of the dataset form; the dataset names are shared by all
// blocks, and a dataset keyword anywhere switches every block to the dataset
// form.  STRUCT_INIT builds the mounds from the records.  Lines beginning
// with '!', '#' or '*' are comments.
#include <string>

#include "core/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"

namespace zeb {

using namespace struct_detail;

namespace {

// Reads one mound block from the card stream into a fresh record at the back of mound_rec, while
// dataset file names go to fields of the structure state that all blocks share. READ_RUBBLE_MOUND
// first refuses a clash with mounds defined elsewhere, then appends the record and takes cards
// until an end card. Its two lambdas parse dataset names and single constants, and every failed
// read goes to input_error with the place of the card.
constexpr std::size_t kBlockWord = 34;

}  // namespace

// Growing the vector can move its records, so a reference to one must be taken after this call and
// not kept across the next one.
void RUBBLE_MOUND_ALLOC(Model& m) {
  auto& s = m.structs;
  s.mound_rec.emplace_back();  // the defaults of RM_TYPE
  s.nmound_rec = static_cast<int>(s.mound_rec.size());
}

void READ_RUBBLE_MOUND(Model& m, CardStream& cs, std::string& card, bool& found) {
  auto& s = m.structs;
  const int startline = cs.line_number();
  const std::string here = block_where(cs, "RUBBLE_MOUND_BEGIN", startline);
  // This function never fills rm_where itself, so several blocks may follow each other and only
  // another way of defining mounds trips this check.
  if (!s.rm_where.empty())
    input_error(m, "Rubble mounds are defined twice", here, "  First defined by the" + s.rm_where.substr(1));
  s.rb_block = 1;
  found = true;
  RUBBLE_MOUND_ALLOC(m);
  const std::string who = structure_name("Rubble mound block", s.nmound_rec);
  // Kept with the record because STRUCT_INIT checks the constants much later and still has to name
  // the block.
  s.mound_rec.back().where = here;

  for (;;) {
    if (!cs.next_card(card))
      input_error(m, "The card file ends inside a rubble-mound block: RUBBLE_MOUND_END is missing", here);
    // Only the first 34 characters of a keyword count; the longest one compared below,
    // FORCHHEIMER_COEFF_METHOD_DATASET, has 32 and is not cut.
    card = card.substr(0, std::min(card.size(), kBlockWord));
    if (!card.empty() && (card[0] == '!' || card[0] == '#' || card[0] == '*')) continue;
    if (card == "RUBBLE_MOUND_END" || card == "END") break;
    RM_TYPE& rec = s.mound_rec.back();
    const std::string at = where(cs);
    auto dataset = [&](std::string& file, std::string& path) {
      ListReader r = values_reader(cs, 2);
      if (r.read_name(file, 200) != ReadStatus::ok || r.read_name(path, 200) != ReadStatus::ok)
        input_error(m, who + ": card " + card + " needs a file and a dataset path", at);
      s.rb_dataset = true;
      s.rbds_where = at;
    };
    auto one = [&](auto& v) {
      ListReader r = values_reader(cs);
      if (!read_one(r, v)) input_error(m, who + ": the value of card " + card + " cannot be read", at);
      s.rb_dataset = false;
    };
    if (card == "RUBBLE_MOUND_DATASET") {
      dataset(s.rb_maskfile, s.rb_maskpath);
    } else if (card == "ROCK_DIAMETER_DATASET") {
      dataset(s.rb_diamfile, s.rb_diampath);
    } else if (card == "STRUCTURE_POROSITY_DATASET") {
      dataset(s.rb_porofile, s.rb_poropath);
    } else if (card == "STRUCTURE_BASE_DEPTH_DATASET") {
      dataset(s.rb_depthfile, s.rb_depthpath);
    } else if (card == "FORCHHEIMER_COEFF_METHOD_DATASET") {
      dataset(s.rb_methfile, s.rb_methpath);
    } else if (card == "CELL_IDS") {
      if (rec.cells_read) input_error(m, who + ": card CELL_IDS is given twice", at);
      ListReader r = values_reader(cs);
      int n = 0;
      if (!read_one(r, n)) input_error(m, who + ": the number of cells of CELL_IDS cannot be read", at);
      check_count(m, cs, n, 1, who + ": the number of cells of CELL_IDS");
      rec.ncell = n;
      rec.cell.allocate(n);
      // The reader continues after the count, so "3 10 11 12" gives n = 3 and the cell ids 10, 11
      // and 12.
      if (!read_values(r, rec.cell, 1, n)) input_error(m, who + ": CELL_IDS must give " + std::to_string(n) + " cell ids", at);
      rec.cells_read = true;
      s.rb_dataset = false;
    } else if (card == "NAME") {
      ListReader r = values_reader(cs);
      if (r.read(rec.name, 200) != ReadStatus::ok) input_error(m, who + ": the value of card NAME cannot be read", at);
    } else if (card == "ROCK_DIAMETER_CONSTANT") {
      one(rec.rockdia);
    } else if (card == "STRUCTURE_POROSITY_CONSTANT") {
      one(rec.porosity);
    } else if (card == "STRUCTURE_BASE_DEPTH_CONSTANT") {
      one(rec.basedepth);
    } else if (card == "FORCHHEIMER_COEFF_METHOD") {
      one(rec.fcmethod);
    } else {
      unknown_card(m, cs, card, "RUBBLE_MOUND_BEGIN", startline);
    }
  }
}

}  // namespace zeb
