// Card-value parsers.  Each steps the card stream back one line and reads the
// current card's line again in the form it expects.
#include "input/card_parsers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "boundaries/bnd_path.h"
#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

namespace {

// Turns the text of one card into checked values: numbers with units, switches, dates, file names
// and dataset paths. The parsers start with the stream just past the card's line and leave it
// there again, so several can work on the same card in turn and the error routines can still step
// back to quote it. Input that cannot be used mostly ends in DIAG_PRINT_ERROR, which does not
// return. The last part keeps the lists of datasets and unknown cards in m.run, which gather
// entries while cards are read and are reported afterwards.
constexpr std::size_t kLineLength = 200;      // work area of a card line
constexpr std::size_t kDatasetLineLength = 400;
constexpr std::size_t kUnitLength = 10;       // unit word

// Text past maxlen is dropped without a message. The step back and the read cancel out, so the
// stream ends where it began.
std::string current_line(CardStream& cs, std::size_t maxlen) {
  cs.backspace();
  std::string line;
  cs.read_line(line);
  if (line.size() > maxlen) line.resize(maxlen);
  return line;
}

// File names from card files may be written on Windows: a backslash is a
// path separator, and this platform's separator is the slash.
std::string platform_path(std::string file) {
  std::replace(file.begin(), file.end(), '\\', '/');
  return file;
}

// "  File: <name>, line <n>" for the card just read.
std::string card_file_line(const CardStream& cs) {
  return "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A fixed-layout integer field: blanks are ignored; an all-blank field is 0.
bool fixed_int(std::string_view field, int& v) {
  // Blanks are dropped wherever they stand, so " 5" gives 5 and "1 2" gives 12. When the digits
  // cannot be parsed, v keeps its old value.
  std::string digits;
  for (char c : field)
    if (c != ' ') digits += c;
  if (digits.empty()) {
    v = 0;
    return true;
  }
  long l = 0;
  if (!parse_fortran_int(digits, l)) return false;
  v = static_cast<int>(l);
  return true;
}

// A digit where a separator belongs: the field before it is longer than its
// columns (2020-01-0100, 12:30:0045), and is refused rather than cut.
bool digit_at(const std::string& s, std::size_t k) {
  return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]));
}

// The month indexes the table and must lie in 1 to 12; CARD_DATETIME tests that earlier in the
// same condition. February has 29 days in 2024 and 2000, but 28 in 1900.
int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool card_is(std::string_view card, std::initializer_list<std::string_view> names) {
  // Only the card is trimmed, so the names in the list must be given without trailing blanks.
  card = rtrim(card);
  return std::find(names.begin(), names.end(), card) != names.end();
}

ListReader card_line_reader(CardStream& cs) {
  cs.backspace();
  std::string line;
  cs.read_line(line);
  return ListReader(line);
}

void card_read_error(Model& m, CardStream& cs, const std::string& item) {
  cs.backspace();
  std::string line;
  int n = cs.line_number() + 1;
  cs.read_line(line);
  DIAG_PRINT_ERROR(m, "Could not read the value of a card in file: " + cs.path(),
                   "  Line " + std::to_string(n) + ": " + std::string(rtrim(line)),
                   item.empty() ? std::string("  The value is missing.") : "  Not a valid value: " + item);
}

// The name is read without a length limit so that its true length can be tested and quoted. A
// maxlen of 0 turns the length test off.
std::string card_name(Model& m, CardStream& cs, std::size_t maxlen) {
  std::string value;
  card_read_required(m, cs, as_name(value));
  // A slash standing alone, or "", names nothing.
  if (rtrim(value).empty()) card_read_error(m, cs);
  // A name cut to its first maxlen characters would name another file.
  if (maxlen > 0 && rtrim(value).size() > maxlen) {
    // The card's own name is not passed in, so it is read again from the line for the message. The
    // stream ends past the line again, as card_value_error expects.
    std::string line, card;
    cs.backspace();
    cs.read_line(line);
    ListReader(line).read(card);
    card_value_error(m, cs, card,
                     "The name has " + std::to_string(rtrim(value).size()) + " characters; it may have at most " +
                         std::to_string(maxlen) + ".");
  }
  return value;
}

void card_value_error(Model& m, CardStream& cs, std::string_view card, const std::string& why) {
  cs.backspace();
  const int n = cs.line_number() + 1;
  std::string line;
  cs.read_line(line);
  DIAG_PRINT_ERROR(m, "Invalid value for card: " + std::string(rtrim(card)), "  File: " + cs.path(),
                   "  Line " + std::to_string(n) + ": " + std::string(rtrim(line)), "  " + why);
}

bool card_run_is_explicit(const Model& m) {
  // A schemeprepass of 0 or more takes precedence over m.com.nfsch; a negative one means there is
  // no value to use. Scheme 1 is the explicit solver.
  return (m.run.schemeprepass >= 0 ? m.run.schemeprepass : m.com.nfsch) == 1;
}

void card_unused_by_explicit(Model& m, CardStream& cs, std::string_view what, std::string_view why) {
  if (!card_run_is_explicit(m)) return;
  DIAG_PRINT_WARNING(m, std::string(what) + " is not used by the explicit solver:", "  " + std::string(why),
                     "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
}

void card_two_words(Model& m, CardStream& cs, std::string& first, std::string& second) {
  // This call is here for its checks: a missing or overlong first name stops the run. The line is
  // then read again for both names, and the result of that read is ignored because b may stay
  // blank.
  std::string a = card_name(m, cs, 200), b;
  ListReader r = card_line_reader(cs);
  std::string name;
  r(name, as_name(a, 200), as_name(b, 200));
  first = a;
  second = b;
}

void CARD_SCALAR(Model& m, CardStream& cs, std::string_view defunit, std::string_view tarunit, float& value,
                 int& ierr) {
  // A marker for "no number read": if it is still in place and no unit was found, the card counts
  // as having no value.
  float work = -9999.0f;
  std::string line = current_line(cs, kLineLength);
  std::string name, unit, onechar;
  ListReader r(line);
  if (ListReader::succeeded(r.read(name))) {
    const ReadStatus st = r.read(work);
    // A value that is there but is not a finite number (NaN, Inf, 1e999, a
    // word) must not reach the model as a number.
    if (st == ReadStatus::error) {
      DIAG_PRINT_ERROR(m, "Invalid Card Specification: ", line, "  Missing Card Value",
                       "  Not a valid value: " + r.last_item(), card_file_line(cs));
    }
    // The unit is tried only after a number, and one more character only after a unit, so a word
    // can never be taken for a unit when the number is absent.
    if (ListReader::succeeded(st) && ListReader::succeeded(r.read(unit, kUnitLength))) r.read(onechar, 1);
  }
  if (unit.empty() && std::fabs(work + 9999.0f) < 1.0e-5f) {
    DIAG_PRINT_ERROR(m, "Invalid Card Specification: ", line, "  Missing Card Value", card_file_line(cs));
  }
  value = work;
  // Joins a unit written as two words: "10 deg C" gives "deg" and "C", hence "deg C". A lone ! or
  // # starts a remark and is not joined.
  if (!onechar.empty() && onechar != " " && onechar != "!" && onechar != "#") unit = unit + " " + onechar;
  ierr = 0;
  // Must follow the joining step. For "5 ! note" the unit is by then "! n", and its first
  // character shows that it is a remark, so defunit applies.
  if (unit.empty() || unit[0] == ' ' || unit[0] == '!' || unit[0] == '#') unit = std::string(defunit);
  UNITCONV_CHECK(m, unit, tarunit, "  Card: " + std::string(rtrim(line)), card_file_line(cs));
  UNITCONV_SCAL(m, unit, tarunit, value);
  // A finite number can still overflow in the conversion: 1e38 km would be 1e41 m, beyond the
  // range of a float.
  if (!std::isfinite(value)) {
    DIAG_PRINT_ERROR(m, "Invalid Card Specification: ", line,
                     "  The value is too large once converted to " + std::string(tarunit), card_file_line(cs));
  }
}

void CARD_BOOLEAN(Model& m, CardStream& cs, bool& value, int& ierr) {
  ierr = 0;
  // The word stands on the card's own line: a card given no word leaves its
  // setting and the next line is read as the next card.
  ListReader r = card_line_reader(cs);
  std::string name, word;
  bool ok = ListReader::succeeded(r.read(name, CardStream::kCardNameLength)) &&
            ListReader::succeeded(r.read(word, CardStream::kCardNameLength));
  if (!ok) {
    ierr = -1;
    DIAG_PRINT_WARNING(m, "Could not read ZEB-Flow Control file card: ", name, card_file_line(cs));
  }
  std::string up = TOUPPER(word);
  // The word is compared in upper case and by its beginning only, so on, On and ON are equal and
  // letters after ON or OFF are ignored.
  if (starts_with(up, "ON")) {
    value = true;
  } else if (starts_with(up, "OFF")) {
    value = false;
  } else {
    ierr = -2;
    DIAG_PRINT_WARNING(m, "Invalid value for card: ", name, "  Value must be either ON or OFF", card_file_line(cs));
  }
}

void CARD_DATASET(Model& m, CardStream& cs, std::string_view deffile, std::string_view prefix, std::string& file,
                  std::string& path, int kind) {
  std::string line = current_line(cs, kDatasetLineLength);
  std::string name, value;
  {
    ListReader r(line);
    if (!ListReader::succeeded(r.read(name, CardStream::kCardNameLength)) ||
        !ListReader::succeeded(r.read_name(value, 200)) || value.empty()) {
      DIAG_PRINT_ERROR(m, "Could not read dataset card: ", name, card_file_line(cs));
    }
  }
  std::string dir, base, ext;
  FILEPARTS(value, dir, base, ext);
  if (ext.empty()) {
    // Not a file but a dataset path inside the default file, taken as written.
    path = value;
    file = std::string(deffile);
    return;
  }
  file = platform_path(value);
  std::string lext = TOLOWER(ext);
  if (lext == "h5") {
    std::string l2(rtrim(line));
    // An odd count means a quote was left open; adding one closes it so that the last item can be
    // read. Only this copy is changed, and line stays as read for messages.
    if (COUNTQUOTES(l2) % 2 == 1) l2 += " \"";
    ListReader r(l2);
    std::string n2, f2, p2;
    // The path is replaced only when a second name is really read; otherwise it keeps what the
    // caller passed in.
    if (ListReader::succeeded(r.read(n2)) && ListReader::succeeded(r.read_name(f2, 200)) &&
        r.read_name(p2, 200) == ReadStatus::ok) {
      path = std::string(rtrim(p2));
    } else if (!starts_with(name, "INITIAL_STARTUP_FILE") && !starts_with(name, "INITIAL_CONDITION_FILE")) {
      DIAG_PRINT_WARNING(m, "Path not specified for dataset card: ", name);
    }
    // Decides whether the dataset is listed. With "mp" in the file name, only paths containing
    // Lats or Lons are; with other names, every path but a bare "Datasets/" is.
    bool enter = value.find("mp") != std::string::npos
                     ? (path.find("Lats") != std::string::npos || path.find("Lons") != std::string::npos)
                     : rtrim(path) != "Datasets/";
    if (enter) ADDKOVADATASET2LIST(m, value, path, kind);
  } else if (lext == "bid") {
    ListReader r(line);
    std::string n2, f2, p2;
    r(n2, as_name(f2), as_name(p2));
    // Unlike the h5 case, this always overwrites the caller's path, with a blank if the card gives
    // none.
    path = p2;
  } else if (lext == "txt") {
    path = "ASCII_Input";
  }
  if (file_exists(file)) return;
  // Joined without a separator, so the prefix must bring its own trailing slash.
  std::string prefixed = std::string(rtrim(prefix)) + file;
  if (file_exists(prefixed)) {
    file = prefixed;
    return;
  }
  DIAG_PRINT_ERROR(m, "Could not find file: ", prefixed);
}

void CARD_DATETIME(Model& m, CardStream& cs, int& year, int& month, int& day, int& hour, int& minute,
                   int& second) {
  std::string line = current_line(cs, kLineLength);
  // The first dash on the line anchors the date, with the year in the four characters before it.
  // In "START 2020-01-05" the dash is at index 10, so the date starts at 6 and the blank at 5
  // passes the longer_field test.
  std::size_t dash = line.find('-');
  // The year has four digits and the hour two: a number character just before
  // them means a longer field (99999999-01-01 is not 9999-01-01), which is
  // refused rather than cut to its last digits.
  auto longer_field = [&](std::size_t before) {
    const char c = line[before];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '.' || c == '+' || c == '-';
  };
  if (dash == std::string::npos || dash < 4 || (dash > 4 && longer_field(dash - 5)))
    DIAG_PRINT_ERROR(m, "Could not read date: ", line, card_file_line(cs));
  // Padding guarantees that the fixed columns exist on a short line. A blank month or day then
  // reads as 0 and is refused by the lower bounds.
  std::string date = pad_to(line.substr(dash - 4), 37);
  int y = 0, mo = 0, d = 0;
  if (!fixed_int(std::string_view(date).substr(0, 4), y) || !fixed_int(std::string_view(date).substr(5, 2), mo) ||
      !fixed_int(std::string_view(date).substr(8, 2), d) || mo < 1 || mo > 12 || d < 1 ||
      d > days_in_month(y, mo) || digit_at(date, 7) || digit_at(date, 10)) {
    DIAG_PRINT_ERROR(m, "Could not read date: ", line, card_file_line(cs));
  }
  std::size_t colon = line.find(':');
  if (colon != std::string::npos && colon > 2 && colon - 3 > dash && longer_field(colon - 3))
    DIAG_PRINT_ERROR(m, "Could not read date: ", line, card_file_line(cs));
  // The first colon anchors the time, with the hour in the two characters before it. "12:30" is
  // accepted as 12:30:00, because the padded seconds are blank and read as 0.
  std::string time = colon == std::string::npos || colon < 2 ? std::string() : pad_to(line.substr(colon - 2), 37);
  int h = 0, mi = 0, s = 0;
  if (time.empty() || !fixed_int(std::string_view(time).substr(0, 2), h) ||
      !fixed_int(std::string_view(time).substr(3, 2), mi) || !fixed_int(std::string_view(time).substr(6, 2), s) ||
      h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || digit_at(time, 5) || digit_at(time, 8)) {
    DIAG_PRINT_ERROR(m, "Could not read date: ", time.empty() ? line : time, card_file_line(cs));
  }
  year = y;
  month = mo;
  day = d;
  hour = h;
  minute = mi;
  second = s;
}

void CARD_BID(Model& m, CardStream& cs, std::string_view prefix, std::string& file, std::string& bndpath, int& id) {
  std::string f, p;
  card_read_required(m, cs, as_name(f), as_name(p));
  file = platform_path(f.substr(0, std::min<std::size_t>(f.size(), 200)));
  bndpath = p.substr(0, std::min<std::size_t>(p.size(), 200));
  std::string dir, base, ext;
  FILEPARTS(file, dir, base, ext);
  // An absolute name is tried once. dir is tested before file.front(), which must not be called on
  // an empty name.
  if (!file_exists(file)) {
    // As for datasets: a relative name is looked for as written, then beside the card file.
    if (!dir.empty() && file.front() == '/') DIAG_PRINT_ERROR(m, "Could not find Boundary ID file: ", file);
    std::string prefixed = std::string(rtrim(prefix)) + file;
    if (!file_exists(prefixed)) DIAG_PRINT_ERROR(m, "Could not find Boundary ID file: ", prefixed);
    file = prefixed;
  }
  std::string lext = TOLOWER(ext);
  if (lext == "h5" || lext == "2dm" || lext == "bid") {
    // Runs after the search, so bnd_check_card_id receives the name under which the file was
    // found.
    BNDPATH2ID(bndpath, id);
    bnd_check_card_id(m, cs, file, lext, bndpath);
  } else {
    DIAG_PRINT_ERROR(m, "Unsupported Boundary ID File type: ", file, "  File must be *.h5, *.2dm, or *.bid");
  }
}

void ADDKOVADATASET2LIST(Model& m, std::string_view file, std::string_view path, int kind) {
  auto& list = m.run.kovainput;
  // Entries are compared by path alone, trailing blanks aside. The first one stays with its file
  // and kind, and later ones with the same path are ignored.
  for (const auto& e : list)
    if (rtrim(e.path) == rtrim(path)) return;
  list.push_back({std::string(file), std::string(path), kind});
}

namespace {

std::string unknown_place_text(const UnknownCardPlace& p) {
  std::string t = "line " + std::to_string(p.line);
  if (!p.block.empty()) t += " in a " + p.block + " block";
  return t;
}

}  // namespace

// unknowncards and unknownplaces run in parallel: entry k of one belongs to entry k of the other,
// so both must grow and shrink together. A file and line already noted for a name is not added
// again.
void ADDUNKNOWNCARD2LIST(Model& m, const CardStream& cs, std::string_view card, std::string_view block, int first) {
  auto& run = m.run;
  const std::string name(rtrim(card));
  const UnknownCardPlace place{cs.path(), cs.line_number(), std::string(block), first};
  if (run.unknownreported) {
    DIAG_PRINT_WARNING(m, "Unknown card: " + name, "  File: " + place.file + ", " + unknown_place_text(place));
    return;
  }
  const auto at = std::find(run.unknowncards.begin(), run.unknowncards.end(), name);
  if (at == run.unknowncards.end()) {
    run.unknowncards.push_back(name);
    run.unknownplaces.push_back({place});
    return;
  }
  auto& places = run.unknownplaces[static_cast<std::size_t>(at - run.unknowncards.begin())];
  for (const auto& p : places)
    if (p.file == place.file && p.line == place.line) return;
  places.push_back(place);
}

void unknown_card_taken(Model& m, const std::string& file, int line, bool in_block) {
  auto& run = m.run;
  // Runs backwards because entries are erased on the way: removing index 1 of three shifts only
  // index 2, which has already been handled.
  for (std::size_t k = run.unknowncards.size(); k-- > 0;) {
    auto& places = run.unknownplaces[k];
    std::erase_if(places, [&](const UnknownCardPlace& p) {
      return p.file == file && p.line == line && (in_block || p.block.empty());
    });
    if (places.empty()) {
      run.unknowncards.erase(run.unknowncards.begin() + static_cast<std::ptrdiff_t>(k));
      run.unknownplaces.erase(run.unknownplaces.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
}

void report_unknown_cards(Model& m, bool passes_done) {
  auto& run = m.run;
  // Set even when the list is empty, because ADDUNKNOWNCARD2LIST uses it to warn at once about
  // cards met from now on instead of storing them.
  run.unknownreported = true;
  if (run.unknowncards.empty()) return;
  if (!passes_done) {
    DIAG_PRINT_WARNING(m, "Unknown cards found:",
                       "  (listed before the explicit solver's card pass had ended: some may be its own)");
  } else {
    DIAG_PRINT_WARNING(m, "Unknown cards found:");
  }
  for (std::size_t k = 0; k < run.unknowncards.size(); ++k) {
    // The file is named where it changes: "(File: a, line 3; line 9; File: b, line 2)".
    std::string text, file;
    // file starts out empty, so the first place names its file; later places name it only when it
    // differs from the one before.
    for (const auto& p : run.unknownplaces[k]) {
      if (!text.empty()) text += "; ";
      if (p.file != file) text += "File: " + p.file + ", ";
      text += unknown_place_text(p);
      file = p.file;
    }
    DIAG_PRINT_MESSAGE(m, "  " + run.unknowncards[k] + "   (" + text + ")");
  }
}

}  // namespace zeb
