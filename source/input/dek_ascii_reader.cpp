// DEK ASCII dataset files: the file pass and the block reader (in_lib.h).
//
// One block reader serves scalar and vector blocks: a step holds nd values of
// ncomp components each, written value by value (x then y of value 1, then of
// value 2, ...), optionally preceded by nd integer status flags.
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "input/in_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr std::size_t kNameLength = 50;
constexpr std::size_t kTimeUnitsLength = 10;

// One block as read, before it is handed over in its record form.
struct DekBlock {
  std::string name;
  int objtype = 0;
  int nd = 0;
  int nc = 0;
  int ntimes = 0;
  bool rtflag = false;
  double rt_julian = -1.0;  // [Julian day]
  int istat = 0;
  std::string timeunits = "seconds";
  std::vector<float> times;
  bool flagged = false;      // some step carried status flags
  std::vector<int> flags;    // nd per step; steps without flags hold 1
  std::vector<float> vals;   // nd*ncomp per step, value i component c at (c-1)*nd + i-1
};

[[noreturn]] void block_error(Model& m, CardStream& cs, const char* what, const DekBlock& b) {
  DIAG_PRINT_ERROR(m, what, b.name, "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
}

// A value of a step that is missing or not a finite number.
[[noreturn]] void value_error(Model& m, CardStream& cs, const char* what, const DekBlock& b, const ListReader& r,
                              std::size_t i, ReadStatus st) {
  const std::string item = st == ReadStatus::end ? std::string("the file ends") : "\"" + r.last_item().substr(0, 40) + "\"";
  DIAG_PRINT_ERROR(m, what, b.name, "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()),
                   "  Value " + std::to_string(i + 1) + " of " + std::to_string(b.nd) + " of step " +
                       std::to_string(b.ntimes) + ": " + item + " (each value is a finite number)");
}

// Reads one block from just after its BEGSCL/BEGVEC line to its ENDDS line.
DekBlock read_block(Model& m, CardStream& cs, int ncomp, const char* what) {
  DekBlock b;
  int nd_steps = 0;  // value count of the first step
  std::string card;
  for (;;) {
    if (!cs.next_card(card)) block_error(m, cs, what, b);  // the file ends before ENDDS
    if (card == "OBJTYPE" || card == "ND" || card == "NC") {
      int& target = card == "OBJTYPE" ? b.objtype : (card == "ND" ? b.nd : b.nc);
      cs.backspace();
      ListReader r = cs.reader();
      std::string word;
      if (!r(word, target)) block_error(m, cs, what, b);
      // Every step of a dataset holds the same number of values.
      if (b.ntimes > 0 && b.nd != nd_steps) block_error(m, cs, what, b);
    } else if (card == "NAME" || card == "TIMEUNITS") {
      cs.backspace();
      ListReader r = cs.reader();
      std::string word;
      const bool isname = card == "NAME";
      std::string& target = isname ? b.name : b.timeunits;
      if (!ListReader::succeeded(r.read(word)) ||
          !ListReader::succeeded(r.read(target, isname ? kNameLength : kTimeUnitsLength)))
        block_error(m, cs, what, b);
    } else if (card == "RT_JULIAN") {
      b.rtflag = true;
      cs.backspace();
      ListReader r = cs.reader();
      std::string word;
      if (!r(word, b.rt_julian)) block_error(m, cs, what, b);
    } else if (card == "TS") {
      // The step line must hold its status switch and its time.
      cs.backspace();
      std::string line;
      cs.read_line(line);
      ListReader r(line);
      std::string word;
      float time = 0.0f;
      if (r.read(word) != ReadStatus::ok || r.read(b.istat) != ReadStatus::ok || r.read(time) != ReadStatus::ok)
        block_error(m, cs, what, b);
      if (b.nd < 1) block_error(m, cs, what, b);  // a step before its value count
      // Each value takes a character and a separator at least: a count the
      // rest of the file cannot hold is refused before anything is sized by it.
      if (2 * static_cast<long>(b.nd) * ncomp - 1 > cs.chars_after()) block_error(m, cs, what, b);
      nd_steps = b.nd;
      ++b.ntimes;
      b.times.push_back(time);
      const std::size_t nd = static_cast<std::size_t>(b.nd);
      std::vector<int> flags(nd, 1);
      if (b.istat == 1) {
        ListReader rf = cs.reader();
        for (auto& f : flags) {
          f = 0;
          if (!ListReader::succeeded(rf.read(f))) block_error(m, cs, what, b);
        }
        if (!b.flagged) b.flags.assign(nd * static_cast<std::size_t>(b.ntimes - 1), 1);
        b.flagged = true;
      }
      if (b.flagged) b.flags.insert(b.flags.end(), flags.begin(), flags.end());
      // Values: value by value, the components of a value together.
      const std::size_t base = b.vals.size();
      b.vals.resize(base + nd * static_cast<std::size_t>(ncomp), 0.0f);
      ListReader rv = cs.reader();
      for (std::size_t i = 0; i < nd; ++i)
        for (std::size_t c = 0; c < static_cast<std::size_t>(ncomp); ++c)
          if (const ReadStatus st = rv.read(b.vals[base + c * nd + i]); !ListReader::succeeded(st))
            value_error(m, cs, what, b, rv, i, st);
    } else if (card == "ENDDS") {
      return b;
    }
    // Any other line (OBJID, VECTYPE, a BEGSCL of a block that lost its
    // ENDDS, ...) is passed over.
  }
}

// The fields common to the three record forms.
template <class R>
void fill_common(R& r, const DekBlock& b) {
  r.name = b.name;
  r.objtype = b.objtype;
  r.nd = b.nd;
  r.nc = b.nc;
  r.ntimes = b.ntimes;
  r.rtflag = b.rtflag;
  r.rt_julian = b.rt_julian;
  r.istat = b.istat;
  r.timeunits = b.timeunits;
  if (b.ntimes > 0) {
    r.times.allocate(b.ntimes);
    r.times.storage() = b.times;
    if (b.flagged) {
      r.stat.allocate(b.nd, b.ntimes);
      r.stat.storage() = b.flags;
    }
  }
}

template <class R>
void fill_values3(R& r, const DekBlock& b, int ncomp) {
  if (b.ntimes < 1) return;
  r.val.allocate(b.nd, ncomp, b.ntimes);
  r.val.storage() = b.vals;
}

// Opens a dataset file for the file pass; a missing file stops the run.
void open_dataset_file(Model& m, const std::string& file, CardStream& cs) {
  if (!file_exists(file)) DIAG_PRINT_ERROR(m, " Could not find file: " + file);
  if (!cs.open(file)) diag_file_error(m, cs.problem(), " Could not open file: " + file);
}

// The file pass: calls block(kind) for every BEGSCL (kind 1) and BEGVEC
// (kind 2) line.  A line that cannot be read outside a block ends the pass.
template <class F>
void file_pass(CardStream& cs, F block) {
  std::string card;
  while (cs.next_card(card)) {
    if (card == "BEGSCL") {
      block(1);
    } else if (card == "BEGVEC") {
      block(2);
    } else if (card == "OBJTYPE") {
      cs.backspace();
      ListReader r = cs.reader();
      std::string word, value;
      if (!r(word, value)) break;
    }
    // DATASET and every other line are passed over.
  }
}

}  // namespace

void READ_SCAL(Model& m, CardStream& cs, int& nscal, std::vector<SCALDATTYPE>& scal) {
  const DekBlock b = read_block(m, cs, 1, "Problem reading scalar dataset: ");
  SCALDATTYPE r;
  fill_common(r, b);
  if (b.ntimes > 0) {
    r.val.allocate(b.nd, b.ntimes);
    r.val.storage() = b.vals;
  }
  scal.push_back(std::move(r));
  nscal = static_cast<int>(scal.size());
}

void READ_VEC(Model& m, CardStream& cs, int& nvec, std::vector<VECDATTYPE>& vec) {
  const DekBlock b = read_block(m, cs, 2, "Problem reading vector dataset: ");
  VECDATTYPE r;
  fill_common(r, b);
  fill_values3(r, b, 2);
  vec.push_back(std::move(r));
  nvec = static_cast<int>(vec.size());
}

void READ_SCALVEC(Model& m, CardStream& cs, int kind, int& ndat, std::vector<DAT_TYPE>& dat) {
  const int ncomp = kind == 2 ? 2 : 1;
  const DekBlock b = read_block(m, cs, ncomp, "Problem reading dataset: ");
  DAT_TYPE r;
  fill_common(r, b);
  r.ispare = 0;
  r.ncomp = ncomp;
  fill_values3(r, b, ncomp);
  dat.push_back(std::move(r));
  ndat = static_cast<int>(dat.size());
}

void READ_DAT(Model& m, const std::string& file, int& nscal, std::vector<SCALDATTYPE>& scal, int& nvec,
              std::vector<VECDATTYPE>& vec) {
  nscal = 0;
  nvec = 0;
  scal.clear();
  vec.clear();
  CardStream cs;
  open_dataset_file(m, file, cs);
  file_pass(cs, [&](int kind) {
    if (kind == 1) READ_SCAL(m, cs, nscal, scal);
    else READ_VEC(m, cs, nvec, vec);
  });
}

void READ_DATNEW(Model& m, const std::string& file, int& ndat, std::vector<DAT_TYPE>& dat) {
  ndat = 0;
  dat.clear();
  CardStream cs;
  open_dataset_file(m, file, cs);
  file_pass(cs, [&](int kind) { READ_SCALVEC(m, cs, kind, ndat, dat); });
}

}  // namespace zeb
