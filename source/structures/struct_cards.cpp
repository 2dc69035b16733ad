// The structure card handler and the one-line structure cards.
//
// Each one-line card defines every structure of its kind at once.  It is
// read again from its own line several times: the count, then the count and
// the start list, then everything, the arrays being sized between the reads;
// so the count and the start list (and, on TIDE_GATE_OPERATION_SCHEDULE, the
// type codes) stand on the card's own line, and the values after them may go
// on over the following lines.  The values carry no unit words: metres,
// hours and degrees.
//   TIDE_GATE n p1..pn c1..cN d1..dN {o cb cs h z m}*n       N = pn
//   TIDE_GATE_OPERATION_SCHEDULE t1..tg s1..sg x1..xS          g = ntg, S = sg
//   WEIR n p1..pn c1..cN d1..dN {o t cb cs zc m}*n
//   CULVERT n {bay sea type flap width height invbay invsea length
//              entbay exitbay entsea exitsea darcy manning angbay angsea}*n
//   RUBBLE_MOUND n p1..pn c1..cN {d porosity method}*n
// A start list holds the position of each structure's last cell in the cell
// list (running totals, not counts).
#include <algorithm>
#include <string>

#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "structures/struct_lib.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"

namespace zeb {

using namespace struct_detail;

void STRUCT_DEFAULT(Model& m) {
  auto& s = m.structs;
  s.ntg = 0;
  s.nwr = 0;
  s.ncv = 0;
  s.nrm = 0;
}

namespace {

std::string card_where(const CardStream& cs, std::string_view card) {
  return "  " + std::string(card) + " card at line " + std::to_string(cs.line_number()) + " of " + cs.path();
}

void define_once(Model& m, const std::string& first, const std::string& kind, const std::string& here) {
  if (!first.empty()) input_error(m, kind + " are defined twice", here, "  First defined by the" + first.substr(1));
}

// A value that cannot be read names itself; a missing one says so.
[[noreturn]] void value_error(Model& m, CardStream& cs, const ListReader& r, ReadStatus st) {
  card_read_error(m, cs, st == ReadStatus::error ? r.last_item() : "");
}
template <class T>
void need(Model& m, CardStream& cs, ListReader& r, T& v) {
  const ReadStatus st = r.read(v);
  if (st != ReadStatus::ok) value_error(m, cs, r, st);
}
template <class T>
void need_all(Model& m, CardStream& cs, ListReader& r, Array<T>& a, long lo, long n) {
  ReadStatus st = ReadStatus::ok;
  if (!read_values(r, a, lo, n, &st)) value_error(m, cs, r, st);
}

// The count on the card's own line.
int read_count(Model& m, CardStream& cs, const std::string& what) {
  int n = 0;
  card_read_required(m, cs, n);
  check_count(m, cs, n, 1, what);
  return n;
}

// The count and the start list, from the card's own line; start(0) = 0.
// Returns the length of the cell list.
int read_start_list(Model& m, CardStream& cs, Array<int>& start, int n, const std::string& kind,
                    const std::string& card, const std::string& here) {
  ListReader r = card_line_reader(cs);
  std::string name;
  int count = 0;
  r.read(name);
  need(m, cs, r, count);
  need_all(m, cs, r, start, 1, n);
  start(0) = 0;
  check_start_list(m, start, n, kind, card, here);
  const int ncell = std::max(start(n), 0);
  check_count(m, cs, ncell, 1, "The " + kind + " cell list of the " + card + " card");
  return ncell;
}

void tide_gate_card(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const std::string here = card_where(cs, "TIDE_GATE");
  define_once(m, s.tg_where, "Tide gates", here);
  const int n = read_count(m, cs, "The number of tide gates");
  s.ntg = n;
  s.tg_where = here;
  s.tg_card = true;
  if (n < 1) return;
  s.tg.tgstart.allocate(Bounds(0, n));
  for (auto* a : {&s.tg.tgorient, &s.tg.tgmeth, &s.tg.tgfacebay, &s.tg.tgfacesea}) a->allocate(n);
  for (auto* a : {&s.tg.tgopenh, &s.tg.tgzbot, &s.tg.tgflux}) a->allocate(n);
  s.tg.tgcoef.allocate(n, 2);
  const int N = read_start_list(m, cs, s.tg.tgstart, n, "Tide gate", "TIDE_GATE", here);
  s.tg.tgcellfull.allocate(N);
  s.tg.tgopen.allocate(N);
  for (auto* a : {&s.tg.tgdist, &s.tg.tgq, &s.tg.tgdqdn, &s.tg.tgdqup}) a->allocate(N);

  ListReader r = values_reader(cs);
  int count = 0;
  need(m, cs, r, count);
  need_all(m, cs, r, s.tg.tgstart, 1, n);
  need_all(m, cs, r, s.tg.tgcellfull, 1, N);
  need_all(m, cs, r, s.tg.tgdist, 1, N);
  for (int k = 1; k <= n; ++k) {
    need(m, cs, r, s.tg.tgorient(k));
    need(m, cs, r, s.tg.tgcoef(k, 1));
    need(m, cs, r, s.tg.tgcoef(k, 2));
    need(m, cs, r, s.tg.tgopenh(k));
    need(m, cs, r, s.tg.tgzbot(k));
    need(m, cs, r, s.tg.tgmeth(k));
  }
  check_gates(m, here);
  for (int k = 1; k <= n; ++k) {
    s.tg.tgfacesea(k) = s.tg.tgorient(k);
    s.tg.tgfacebay(k) = opposite_face(s.tg.tgorient(k));
  }
}

void schedule_card(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const std::string here = card_where(cs, "TIDE_GATE_OPERATION_SCHEDULE");
  if (s.tg_where.empty())
    input_error(m, "Tide-gate schedule: card TIDE_GATE_OPERATION_SCHEDULE comes before the tide gates are defined",
                here);
  if (!s.tgsch_where.empty())
    input_error(m, "The tide-gate schedule is given twice", here, "  First given by the" + s.tgsch_where.substr(1));
  s.tgsch_where = here;
  s.tgsch_card = true;
  const int g = s.ntg > 0 ? s.ntg : 0;
  s.tg.tgoptype.allocate(g);
  s.tg.tgschidx.allocate(Bounds(0, g));
  {
    ListReader r = card_line_reader(cs);
    std::string name;
    r.read(name);
    need_all(m, cs, r, s.tg.tgoptype, 1, g);
    need_all(m, cs, r, s.tg.tgschidx, 1, g);
  }
  s.tg.tgschidx(0) = 0;
  check_start_list(m, s.tg.tgschidx, g, "Tide gate", "TIDE_GATE_OPERATION_SCHEDULE", here);
  const int S = std::max(s.tg.tgschidx(g), 0);
  check_count(m, cs, S, 1, "The number of schedule values");
  s.tg.tgsched.allocate(S);
  ListReader r = values_reader(cs);
  need_all(m, cs, r, s.tg.tgoptype, 1, g);
  need_all(m, cs, r, s.tg.tgschidx, 1, g);
  need_all(m, cs, r, s.tg.tgsched, 1, S);
  check_schedule(m, here);
}

void weir_card(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const std::string here = card_where(cs, "WEIR");
  define_once(m, s.wr_where, "Weirs", here);
  if (s.nwrb > 0) define_once(m, s.wrb.front().where, "Weirs", here);
  const int n = read_count(m, cs, "The number of weirs");
  s.nwr = n;
  s.wr_where = here;
  s.wr_card = true;
  if (n < 1) return;
  s.wr.wrstart.allocate(Bounds(0, n));
  for (auto* a : {&s.wr.wrorient, &s.wr.wrtype, &s.wr.wrmeth, &s.wr.wrfacebay, &s.wr.wrfacesea}) a->allocate(n);
  for (auto* a : {&s.wr.wrcrest, &s.wr.wrflux}) a->allocate(n);
  s.wr.wrcoef.allocate(n, 2);
  const int N = read_start_list(m, cs, s.wr.wrstart, n, "Weir", "WEIR", here);
  s.wr.wrcellfull.allocate(N);
  for (auto* a : {&s.wr.wrq, &s.wr.wrdist, &s.wr.wrdqdn, &s.wr.wrdqup}) a->allocate(N);

  ListReader r = values_reader(cs);
  int count = 0;
  need(m, cs, r, count);
  need_all(m, cs, r, s.wr.wrstart, 1, n);
  need_all(m, cs, r, s.wr.wrcellfull, 1, N);
  need_all(m, cs, r, s.wr.wrdist, 1, N);
  for (int k = 1; k <= n; ++k) {
    need(m, cs, r, s.wr.wrorient(k));
    need(m, cs, r, s.wr.wrtype(k));
    need(m, cs, r, s.wr.wrcoef(k, 1));
    need(m, cs, r, s.wr.wrcoef(k, 2));
    need(m, cs, r, s.wr.wrcrest(k));
    need(m, cs, r, s.wr.wrmeth(k));
  }
  check_weirs(m, here);
  for (int k = 1; k <= n; ++k) {
    s.wr.wrfacesea(k) = s.wr.wrorient(k);
    s.wr.wrfacebay(k) = opposite_face(s.wr.wrorient(k));
  }
}

void culvert_card(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const std::string here = card_where(cs, "CULVERT");
  define_once(m, s.cv_where, "Culverts", here);
  const int n = read_count(m, cs, "The number of culverts");
  s.cv_where = here;
  s.cv_card = true;
  if (n < 1) {
    s.ncv = n;
    return;
  }
  allocate_culvert_table(m, n);
  ListReader r = values_reader(cs);
  int count = 0;
  need(m, cs, r, count);
  for (int k = 1; k <= n; ++k) {
    need(m, cs, r, s.cv.cv_cellfull(k, 1));
    need(m, cs, r, s.cv.cv_cellfull(k, 2));
    need(m, cs, r, s.cv.cv_type(k));
    need(m, cs, r, s.cv.cv_flap(k));
    for (auto* a : {&s.cv.cv_width, &s.cv.cv_height, &s.cv.cv_invbay, &s.cv.cv_invsea, &s.cv.cv_length, &s.cv.cv_entbay,
                    &s.cv.cv_exitbay, &s.cv.cv_entsea, &s.cv.cv_exitsea, &s.cv.cv_darcy, &s.cv.cv_mann, &s.cv.cv_angbay, &s.cv.cv_angsea})
      need(m, cs, r, (*a)(k));
  }
  for (int k = 1; k <= n; ++k) {
    s.cv.cv_rad(k) = s.cv.cv_width(k) * 0.5f;
    s.cv.cv_angbay(k) = s.cv.cv_angbay(k) * 3.1415927f / 180.0f;
    s.cv.cv_angsea(k) = s.cv.cv_angsea(k) * 3.1415927f / 180.0f;
  }
  check_culverts(m, here);
}

void rubble_mound_card(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const std::string here = card_where(cs, "RUBBLE_MOUND");
  define_once(m, s.rm_where, "Rubble mounds", here);
  if (s.rb_block == 1) define_once(m, s.mound_rec.front().where, "Rubble mounds", here);
  const int n = read_count(m, cs, "The number of rubble-mound entries");
  s.nrm = n;
  s.rm_where = here;
  if (n < 1) return;
  s.rb.rb_start.allocate(Bounds(0, n));
  for (auto* a : {&s.rb.rb_diam, &s.rb.rb_poro, &s.rb.rb_depth, &s.rb.rb_acoef, &s.rb.rb_bcoef}) a->allocate(n);
  s.rb.rb_meth.allocate(n);
  const int N = read_start_list(m, cs, s.rb.rb_start, n, "Rubble mound entry", "RUBBLE_MOUND", here);
  s.rb.rb_cellfull.allocate(N);

  ListReader r = values_reader(cs);
  int count = 0;
  need(m, cs, r, count);
  need_all(m, cs, r, s.rb.rb_start, 1, n);
  need_all(m, cs, r, s.rb.rb_cellfull, 1, N);
  for (int k = 1; k <= n; ++k) {
    need(m, cs, r, s.rb.rb_diam(k));
    need(m, cs, r, s.rb.rb_poro(k));
    need(m, cs, r, s.rb.rb_meth(k));
  }
  // The coefficients take gravity and viscosity as they stand now.
  for (int k = 1; k <= n; ++k) {
    check_mound_entry(m, structure_name("Rubble mound entry", k) + " (card RUBBLE_MOUND)", s.rb.rb_diam(k), s.rb.rb_poro(k),
                      s.rb.rb_meth(k), here);
    rubble_forchheimer(s.rb.rb_meth(k), m.flow.viscos, m.flow.grav, s.rb.rb_diam(k), s.rb.rb_poro(k), s.rb.rb_acoef(k),
                       s.rb.rb_bcoef(k));
  }
}

}  // namespace

bool STRUCT_CARDS(Model& m, CardStream& cs, std::string_view card) {
  if (card == "TIDE_GATE") {
    tide_gate_card(m, cs);
  } else if (card == "TIDE_GATE_OPERATION_SCHEDULE") {
    schedule_card(m, cs);
  } else if (card == "TIDE_GATE_BEGIN") {
    TIDE_GATE_BLOCK(m, cs);
  } else if (card == "WEIR") {
    weir_card(m, cs);
  } else if (card == "WEIR_BEGIN") {
    WEIR_BLOCK(m, cs);
  } else if (card == "WEIR_STRUCT_BEGIN") {
    NEW_WEIR_BLOCK(m, cs);
  } else if (card == "CULVERT") {
    culvert_card(m, cs);
  } else if (card == "CULVERT_BEGIN") {
    CULVERT_BLOCK(m, cs);
  } else if (card == "RUBBLE_MOUND") {
    rubble_mound_card(m, cs);
  } else if (card == "RUBBLE_MOUND_BEGIN") {
    std::string name(card);
    bool found = true;
    READ_RUBBLE_MOUND(m, cs, name, found);
    return found;
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
