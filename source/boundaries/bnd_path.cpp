/*
 * Turns the path text of a boundary-ID card into a string number and checks the card while its
 * line is still at hand. bndpath_number first takes the whole text as a number, then scans
 * backwards for a marked one; BNDPATH2ID drops its verdict and keeps the id. bnd_check_card_id
 * stores the card under bnd_card_key before it tests the path, so the entry exists whatever the
 * test gives.
 */
#include "boundaries/bnd_path.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <utility>

#include "core/card_stream.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {
bool read_int(std::string_view t, int& v) {
  long l = 0;
  if (!parse_fortran_int(trim(t), l) || l < INT_MIN || l > INT_MAX) return false;
  v = static_cast<int>(l);
  return true;
}

// Digits with an optional sign, of any length: the number, held at the
// limits of int beyond them (no file has a string there).
bool all_digits(std::string_view t, int& v) {
  std::size_t p = t.size() > 0 && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (p == t.size()) return false;
  long long a = 0;
  for (std::size_t k = p; k < t.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    // The cap at 2^40 keeps a * 10 + 9 inside long long for text of any length, yet lies above
    // INT_MAX, so the clamp below still ends at the limit: 99999999999 gives 2147483647.
    a = std::min<long long>(a * 10 + (t[k] - '0'), 1LL << 40);
  }
  if (t[0] == '-') a = -a;
  v = static_cast<int>(std::clamp<long long>(a, INT_MIN, INT_MAX));
  return true;
}
}  // namespace

bool bndpath_number(std::string_view bndpath, int& id) {
  std::string_view t = trim(bndpath);
  id = 1;
  if (t.empty()) return false;
  if (all_digits(t, id)) return true;
  if (t.size() <= 3 && read_int(t, id)) return true;
  id = 1;
  for (std::size_t i = t.size(); i > 0; --i) {
    char c = t[i - 1];
    if (c == '/') return false;
    if (c == '#') {
      if (read_int(t.substr(i), id)) return true;
      id = 1;
      return false;
    }
    if (c == '(') {
      // Here i is already the index after the bracket: in "name(12)" i is 5 and close is 7, so the
      // two characters "12" are read.
      std::size_t close = t.find(')', i);
      if (close != std::string_view::npos && read_int(t.substr(i, close - i), id)) return true;
      id = 1;
      return false;
    }
  }
  return false;
}

void BNDPATH2ID(std::string_view bndpath, int& id) { bndpath_number(bndpath, id); }

std::string bnd_card_key(std::string_view file, std::string_view path) {
  return std::string(rtrim(file)) + '\n' + std::string(rtrim(path));
}

void bnd_check_card_id(Model& m, CardStream& cs, const std::string& file, std::string_view ext,
                       std::string_view bndpath) {
  // The stream stands after the card, so stepping back and reading the line again recovers its
  // full text and leaves the position unchanged.
  cs.backspace();
  std::string line;
  cs.read_line(line);
  const std::string card = "  Card: " + std::string(trim(line));
  const std::string at = "  File: " + cs.path() + ", line " + std::to_string(cs.line_number());
  // emplace keeps the first card when the same file and path come again.
  m.bnd.bid_card_where.emplace(bnd_card_key(file, bndpath), std::make_pair(card, at));
  int id = 1;
  // A card without a path takes the file's first string; a path that names
  // no string cannot be meant.
  if ((ext == "bid" || ext == "2dm") && !trim(bndpath).empty() && !bndpath_number(bndpath, id)) {
    DIAG_PRINT_ERROR(m, "No string number in the boundary path: " + std::string(trim(bndpath)), card, at,
                     "  A number, or a text ending in #n or (n), names string n of the Boundary ID File " +
                         std::string(rtrim(file)));
  }
}

}  // namespace zeb
