// Card-value parsers: the common ways a card reader reads its card's line
// again.  Each works on a keyword file held open in a CardStream and positioned
// just after the current card's line: it steps back one line and reads it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/card_stream.h"

namespace zeb {

struct Model;

// Whether the card name is one of the names (exact, case included).
bool card_is(std::string_view card, std::initializer_list<std::string_view> names);

// A reader over the current card's own line (the stream steps back one line
// and reads it again).
ListReader card_line_reader(CardStream& cs);

// Steps the stream back one line and reads the card name followed by the
// given values, in free format, from the card's own line: a card whose value
// is missing never takes the next card's line as its value.  True when every
// value was read.
template <class... T>
bool card_read(CardStream& cs, T&&... values) {
  ListReader r = card_line_reader(cs);
  std::string name;
  return r(name, values...);
}

// A number with an optional unit word, converted from the unit word (or, when
// none is given, from defunit) into tarunit.  Missing value: fatal
// "Invalid Card Specification: ".  Status 0 on success.
void CARD_SCALAR(Model& m, CardStream& cs, std::string_view defunit, std::string_view tarunit, float& value,
                 int& ierr);
// An ON or OFF word; the value changes only on a valid word.  Status 0, -1
// (unreadable line) or -2 (not ON or OFF), each with its warning.
void CARD_BOOLEAN(Model& m, CardStream& cs, bool& value, int& ierr);
// An input file with an optional dataset path, both read as names; the file
// is looked for as written and then beside the card file (prefix).
void CARD_DATASET(Model& m, CardStream& cs, std::string_view deffile, std::string_view prefix, std::string& file,
                  std::string& path, int kind);
// A date and time: yyyy-mm-dd hh:mm:ss anywhere on the line.
void CARD_DATETIME(Model& m, CardStream& cs, int& year, int& month, int& day, int& hour, int& minute, int& second);
// A boundary-ID file with the path or number of one boundary in it, both read
// as names; a relative file name is looked for as written and then beside the
// card file (prefix).
void CARD_BID(Model& m, CardStream& cs, std::string_view prefix, std::string& file, std::string& bndpath, int& id);

// A value that cannot be read: stops the run with a read error naming the
// file, the line and (when given) the item that could not be read; an empty
// item says the value is missing.
[[noreturn]] void card_read_error(Model& m, CardStream& cs, const std::string& item = "");
// A value the card reads but the model cannot use: stops the run with
// "Invalid value for card: <card>", the file, the current line and `why`.
[[noreturn]] void card_value_error(Model& m, CardStream& cs, std::string_view card, const std::string& why);
// In an explicit run (the solution scheme of the card file, as its first pass
// found it), warns that a card given is not used: "<what> is not used by the
// explicit solver:", "  <why>", then the file and the line.
void card_unused_by_explicit(Model& m, CardStream& cs, std::string_view what, std::string_view why);
// True when the run's solution scheme, as known while the cards are read, is
// the explicit solver's.
bool card_run_is_explicit(const Model& m);
// As card_read, but a value that cannot be read stops the run.
template <class... T>
void card_read_required(Model& m, CardStream& cs, T&&... values) {
  ListReader r = card_line_reader(cs);
  std::string name;
  if (!r(name, values...)) card_read_error(m, cs, r.last_item_failed() ? r.last_item() : std::string());
}
// The card's one value (a number, or a word split as free format splits it);
// a value that cannot be read stops the run.
template <class T>
T card_value(Model& m, CardStream& cs) {
  T v{};
  card_read_required(m, cs, v);
  return v;
}
// The card's first value read as a name (a file, a directory or a dataset
// path), cut to maxlen characters: the whole item, quoted or not, its slashes
// part of it (outdir/run.h5, /data/run.h5).  A missing or empty value stops
// the run.
std::string card_name(Model& m, CardStream& cs, std::size_t maxlen = 200);
// The two names after the card name (a file and its dataset path), each cut
// to 200 characters: a missing first name stops the run, a missing second is
// blank.
void card_two_words(Model& m, CardStream& cs, std::string& first, std::string& second);

void ADDKOVADATASET2LIST(Model& m, std::string_view file, std::string_view path, int kind);
// Records a card that no reader knows, standing on the stream's current line,
// for the unknown-card report that follows the card pass: each name once, in
// the order met, with every place it stood.  A block reader gives the begin
// card of its block and the line that card stands on (first), which the
// card pass checks the block's unknown cards against (a lost end card).  A
// card met after the report (a block read during the set-up) is reported at
// once.
void ADDUNKNOWNCARD2LIST(Model& m, const CardStream& cs, std::string_view card, std::string_view block = {},
                         int first = 0);
// A later card pass (the explicit solver's) took the card on line `line` of
// `file`: that place leaves the unknown-card list, and a card left with no
// place leaves it too.  A place inside a block leaves it only with in_block.
void unknown_card_taken(Model& m, const std::string& file, int line, bool in_block = false);
// The report: "Unknown cards found:" and one line per name with its places;
// nothing when every card was known.  passes_done false: a later card pass
// (the explicit solver's) has not taken its cards yet (a run stopped before
// it), which the heading says.
void report_unknown_cards(Model& m, bool passes_done = true);

}  // namespace zeb
