// The boundary cards of the card file: velocity damping, the boundary block,
// and the legacy one-line boundary cards with their constituent lists.
//
// A legacy tidal or harmonic boundary takes two cards in either order: a cell
// string (TIDAL_CELLSTRING, HARMONIC_CELLSTRING) and a constituent list
// (TIDAL_CONSTITUENTS_BEGIN, HARMONIC_BEGIN ...).  The first half creates the
// record and waits (tread: the string waits; tide_read: the list waits); the
// second completes that same record, even when boundary blocks stand between
// the two halves.
#include <algorithm>

#include "boundaries/bnd_block.h"
#include "boundaries/tide_lib.h"
#include "core/console.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace bnd_detail;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kListLines = 37;  // lines a legacy constituent list may hold

// The record that receives a legacy constituent list: the waiting string's
// record, or a new one.
int list_target(Model& m) {
  auto& bnd = m.bnd;
  if (bnd.tread && bnd.tide_pending >= 1) return bnd.tide_pending;
  TIDAL_ALLOC(m);
  return bnd.nbnd_th;
}

// A comment line, or a line that begins with a null item, as the card pass skips them.
bool is_comment(const std::string& word) {
  return word.empty() || word[0] == '!' || word[0] == '#' || word[0] == '*';
}

// A constituent list without a constituent would make a tidal boundary
// without a tide.
[[noreturn]] void empty_list(Model& m, const CardStream& cs, const std::string& begin, int first) {
  DIAG_PRINT_ERROR(m, "Tidal constituent list without constituents",
                   "  " + begin + " list at line " + std::to_string(first) + " of " + cs.path(),
                   "  A list gives at least one constituent of the table (or one harmonic).");
}

std::string word32(std::string word) {
  if (word.size() > 32) word.resize(32);
  return word;
}

// Reads a tidal constituent list into its record; false (nothing stored) when
// the card file ends before the list does.
bool read_tidal_list(Model& m, CardStream& cs) {
  Array<std::string> names;
  Array<real4> speeds, f, vu;
  Array<int> species;
  TIDAL_DATA(m.com.startyear, names, speeds, species, f, vu);
  BND_BLOCK_WORK w;
  const int first = cs.line_number();
  for (int line = 0; line < kListLines; ++line) {
    std::string word;
    if (!cs.next_card(word)) return false;
    word = word32(word);
    if (is_comment(word)) continue;
    // The name stands from the word's 19th character on (after a prefix such
    // as "TIDAL_CONSTITUENT_").
    const std::string name = word.size() > 18 ? word.substr(18) : std::string();
    if (name.compare(0, 4, "_END") == 0) {
      cs.backspace();  // the end card goes back to the card reader
      break;
    }
    if (name.empty()) {
      ADDUNKNOWNCARD2LIST(m, cs, word, "TIDAL_CONSTITUENTS_BEGIN", first);
      continue;
    }
    const int k = tidal_con_index(con_name(name));
    if (k == 0) {
      unknown_constituent(m, cs, con_name(name));
      continue;
    }
    float a = 0.0f, p = 0.0f;
    card_read_required(m, cs, a, p);
    add_constituent(m, cs, w, k, std::string(rtrim(names(k))), a, p * kDegToRad, speeds(k) * kDegToRad, f(k),
                    vu(k) * kDegToRad);
  }
  if (w.ncon < 1) empty_list(m, cs, "TIDAL_CONSTITUENTS_BEGIN", first);
  const int it = list_target(m);
  auto& r = m.bnd.bnd_th[it - 1];
  const int n = w.ncon;
  r.ncon = n;
  r.amp.allocate(n);
  r.speed.allocate(n);
  r.phase.allocate(n);
  r.nodalf.allocate(n);
  r.eqarg.allocate(n);
  r.conidx.allocate(n);
  r.names = w.names;
  for (int k = 1; k <= n; ++k) {
    r.amp(k) = w.amp[k - 1];
    r.speed(k) = w.speed[k - 1];
    r.phase(k) = w.phase[k - 1];
    r.nodalf(k) = w.nodalf[k - 1];
    r.eqarg(k) = w.eqarg[k - 1];
    r.conidx(k) = w.conidx[k - 1];
  }
  return true;
}

// A harmonic list: the lines read before its end (or the file's) are kept.
void read_harmonic_list(Model& m, CardStream& cs) {
  std::vector<float> amp, phase, speed;
  const int first = cs.line_number();
  for (int line = 0; line < kListLines; ++line) {
    std::string word;
    if (!cs.next_card(word)) break;
    word = word32(word);
    if (is_comment(word)) continue;
    if (card_is(word, {"HARMONIC_END", "HARMONICS_END", "HARMONIC_COMPONENTS_END", "END"})) {
      cs.backspace();
      break;
    }
    // A line that does not read as a harmonic ends the list.
    float a = 0.0f, p = 0.0f, s = 0.0f;
    const bool harm = word.compare(0, 4, "HARM") == 0;
    if (!(harm ? card_read(cs, a, p, s) : card_read(cs, s, a, p))) {
      ADDUNKNOWNCARD2LIST(m, cs, word, "HARMONIC_BEGIN", first);
      break;
    }
    if (harm) s *= 180.0f;
    amp.push_back(a);
    phase.push_back(p);
    speed.push_back(s);
  }
  if (amp.empty()) empty_list(m, cs, "HARMONIC_BEGIN", first);
  const int it = list_target(m);
  auto& r = m.bnd.bnd_th[it - 1];
  const int n = static_cast<int>(amp.size());
  r.tidal = false;
  r.ncon = n;
  r.amp.allocate(n);
  r.speed.allocate(n);
  r.phase.allocate(n);
  r.nodalf.deallocate();
  r.eqarg.deallocate();
  r.conidx.deallocate();
  r.names.clear();
  for (int k = 1; k <= n; ++k) {
    r.amp(k) = amp[k - 1];
    r.speed(k) = speed[k - 1] * kDegToRad;
    r.phase(k) = phase[k - 1] * kDegToRad;
  }
}

// The list half of a legacy tidal pair.
template <class Reader>
void list_card(Model& m, CardStream& cs, Reader read) {
  auto& bnd = m.bnd;
  bnd.tide_read = true;
  const bool stored = read(m, cs);
  if (bnd.tread) {
    bnd.tread = false;
    bnd.tide_read = false;
    bnd.tide_pending = 0;
  } else if (stored) {
    bnd.tide_pending = bnd.nbnd_th;
  }
}

// The cell-string half of a legacy tidal pair.
void cellstring_card(Model& m, CardStream& cs, bool harmonic) {
  auto& bnd = m.bnd;
  const bool listwaits = bnd.tide_read && bnd.tide_pending >= 1;
  int it = bnd.tide_pending;
  if (!listwaits) {
    TIDAL_ALLOC(m);
    it = bnd.nbnd_th;
  }
  auto& r = bnd.bnd_th[it - 1];
  CARD_BID(m, cs, m.run.flowpath, r.bidfile, r.bidpath, r.idnum);
  if (listwaits) {
    bnd.tread = false;
    bnd.tide_pending = 0;
  } else {
    bnd.tread = true;
    bnd.tide_pending = it;
  }
  bnd.tide_read = false;
  r.idtype = 1;
  if (harmonic) r.tidal = false;
}

// A legacy one-line boundary card: a new record (made by `alloc`) on the
// cell string the card names.
template <class R>
R& legacy_string_card(Model& m, CardStream& cs, void (*alloc)(Model&), std::vector<R>& records) {
  alloc(m);
  auto& r = records.back();
  CARD_BID(m, cs, m.run.flowpath, r.bidfile, r.bidpath, r.idnum);
  r.idtype = 1;
  return r;
}

}  // namespace

bool READ_TIDAL_CONST(Model& m, CardStream& cs) {
  const bool stored = read_tidal_list(m, cs);
  if (stored) console_line(" Tidal Constituents read");
  return stored;
}

void READ_HARMONICS(Model& m, CardStream& cs) {
  read_harmonic_list(m, cs);
  console_line(" Harmonic components read");
}

bool BND_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& bnd = m.bnd;
  if (card_is(card, {"BOUNDARY_VELOCITY_DAMPING", "VELOCITY_DAMPING"})) {
    float v = 0.0f;
    card_read_required(m, cs, v);
    bnd.bnd_veldamp = std::min(std::max(v, 0.0f), 100.0f);
  } else if (card_is(card, {"BOUNDARY_BEGIN"})) {
    BND_BLOCK(m, cs);
  } else if (card_is(card, {"QDRIVER_CELLSTRING"})) {
    auto& r = legacy_string_card(m, cs, FLUX_ALLOC, bnd.bnd_q);
    r.fluxfile = r.bidfile;
    r.fluxpath = r.bidpath;
  } else if (card_is(card, {"HDRIVER_CELLSTRING"})) {
    auto& r = legacy_string_card(m, cs, SINGLEWSE_ALLOC, bnd.bnd_h);
    r.wsefile = r.bidfile;
    r.wsepath = r.bidpath;
  } else if (card_is(card, {"MULTI_HDRIVER_CELLSTRING"})) {
    auto& r = legacy_string_card(m, cs, MULTIWSE_ALLOC, bnd.bnd_mh);
    r.wsefile = r.bidfile;
    r.wsepath = r.bidpath;
  } else if (card_is(card, {"MULTI_VDRIVER_CELLSTRING", "MULTI_HVDRIVER_CELLSTRING"})) {
    auto& r = legacy_string_card(m, cs, MULTIWSEVEL_ALLOC, bnd.bnd_mhv);
    r.wsefile = r.velfile = r.bidfile;
    r.wsepath = r.velpath = r.bidpath;
  } else if (card_is(card, {"CROSS-SHORE_CELLSTRING", "CROSS_SHORE_CELLSTRING"})) {
    legacy_string_card(m, cs, XSHORE_ALLOC, bnd.bnd_cs);
  } else if (card_is(card, {"TIDAL_CELLSTRING"})) {
    cellstring_card(m, cs, false);
  } else if (card_is(card, {"HARMONIC_CELLSTRING"})) {
    cellstring_card(m, cs, true);
  } else if (card_is(card, {"TIDAL_CONSTITUENTS_BEGIN"})) {
    list_card(m, cs, [](Model& mm, CardStream& c) { return READ_TIDAL_CONST(mm, c); });
  } else if (card_is(card, {"HARMONIC_BEGIN", "HARMONICS_BEGIN", "HARMONIC_COMPONENTS_BEGIN"})) {
    list_card(m, cs, [](Model& mm, CardStream& c) {
      READ_HARMONICS(mm, c);
      return true;
    });
  } else if (card_is(card, {"TIDAL_CORRECTIONS"})) {
    if (bnd.nbnd_th == 0) {
      DIAG_PRINT_WARNING(m, "TIDAL_CORRECTIONS given before any tidal boundary: the card is ignored",
                         "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
    } else {
      int ierr = 0;
      CARD_BOOLEAN(m, cs, bnd.bnd_th.back().tidal, ierr);
    }
  } else if (card_is(card, {"TIDAL_CONSTITUENTS_END", "HARMONIC_END", "HARMONICS_END", "HARMONIC_COMPONENTS_END",
                            "END"})) {
    // the end line a list leaves behind
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
