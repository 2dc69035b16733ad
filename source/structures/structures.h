// Structure cards, blocks, set-up and checks.
//
// The card handler STRUCT_CARDS reads the one-line cards TIDE_GATE,
// TIDE_GATE_OPERATION_SCHEDULE, WEIR, CULVERT and RUBBLE_MOUND itself and
// hands the block cards to the readers below.  Every block reader starts just
// after its begin card and leaves the stream after the last line it read.
// Keywords are case-sensitive.  The tide-gate, schedule and weir blocks read
// at most 30 cards and know no comment lines; the culvert block reads at most
// 20 lines and takes lines beginning with '!' or '#' as comments; the
// rubble-mound block runs to its end card and also takes '*' lines as
// comments.  A word a block does not know gives the warning
// "Card <word> not found" and is skipped.
//
// Each kind is defined once (one card, one all-structures block, or any
// number of per-structure blocks), and every definition is checked when it
// ends; what depends on the grid, the schedule of every gate and the
// rubble-mound datasets are checked by STRUCT_INIT.
#pragma once

#include <string>
#include <string_view>

#include "core/array.h"
#include "core/card_stream.h"

namespace zeb {

struct Model;

void TIDE_GATE_BLOCK(Model& m, CardStream& cs);
void TG_SCHEDULE_BLOCK(Model& m, CardStream& cs);
void WEIR_BLOCK(Model& m, CardStream& cs);
void NEW_WEIR_BLOCK(Model& m, CardStream& cs);
void WEIR_ALLOC(Model& m);
void WEIR_INIT(Model& m);
void CULVERT_BLOCK(Model& m, CardStream& cs);
// card: on return the word that ended the block; found stays true.
void READ_RUBBLE_MOUND(Model& m, CardStream& cs, std::string& card, bool& found);
void RUBBLE_MOUND_ALLOC(Model& m);
// The culvert table with n rows, every field 0.
void allocate_culvert_table(Model& m, int n);

namespace struct_detail {

// "  File: <file>, line <n>" of the line last read.
std::string where(const CardStream& cs);
// "  <begin card> block at line <n> of <file>".
std::string block_where(const CardStream& cs, std::string_view begin, int line);

// Stops the run: line 1, then where, then an optional further line.
[[noreturn]] void input_error(Model& m, const std::string& what, const std::string& where,
                              const std::string& more = "");

// A count read from a card: below 0, or more values than the rest of the
// card file (from the current card's line on) can hold, stops the run.
// per_item: values that each counted item needs at least.
void check_count(Model& m, CardStream& cs, long n, long per_item, const std::string& what);

// A reader of the current card's values, past the card name: its first
// `own` values stand on the card's own line (a card without them never takes
// the next card's line), and a counted list after them may go on over the
// following lines.
ListReader values_reader(CardStream& cs, int own = 1);
// Reads n values into a(lo .. lo+n-1); false when one is missing or cannot
// be read (null items and slashes count as missing); st, when given, gets
// the status of the read that failed.
template <class T>
bool read_values(ListReader& r, Array<T>& a, long lo, long n, ReadStatus* st = nullptr) {
  for (long i = lo; i < lo + n; ++i) {
    const ReadStatus got = r.read(a(i));
    if (got != ReadStatus::ok) {
      if (st) *st = got;
      return false;
    }
  }
  return true;
}
template <class T>
bool read_one(ListReader& r, T& v) {
  return r.read(v) == ReadStatus::ok;
}

// A word the block opened by `begin` does not know: to the unknown-card report.
void unknown_card(Model& m, const CardStream& cs, std::string_view card, std::string_view begin, int first);

// The face direction opposite to 1..4 (north-south, east-west); 0 otherwise.
int opposite_face(int dir);

// Running sums in place: a(k) = a(0) + ... + a(k), a(0) = 0; the total.
long running_sums(Array<int>& a, int n);

// The cell count of each of n structures of one kind from the current card
// (missing: the run stops with `missing`; a negative count stops naming the
// structure), turned into running sums in start(0:n); the total, checked
// against what the rest of the card file can hold (`what` names it).
long read_cell_counts(Model& m, CardStream& cs, Array<int>& start, int n, std::string_view kind,
                      const std::string& missing, const std::string& what, const std::string& at);

// Checks of one kind's definition (Part of every form); `where` names the
// definition.
void check_gates(Model& m, const std::string& where);
void check_schedule(Model& m, const std::string& where);
void check_weirs(Model& m, const std::string& where);
void check_culverts(Model& m, const std::string& where);
void check_mound_entry(Model& m, const std::string& what, float d, float n, int method, const std::string& where);
// A start list read from a one-line card: non-decreasing from 0.
void check_start_list(Model& m, const Array<int>& start, int n, const std::string& kind, const std::string& card,
                      const std::string& where);
// The name of structure k of a kind, as messages give it ("Tide gate 2").
std::string structure_name(std::string_view kind, int k);

}  // namespace struct_detail

}  // namespace zeb
