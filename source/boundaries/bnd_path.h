// Boundary identification shared by the boundary cards.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct Model;
struct CardStream;

// The number of one boundary in a boundary-ID file from the third value of a
// boundary-ID card: a text of digits (with an optional sign, any length; held
// at the limits of int beyond them) is the number itself, as is a text of one
// to three characters read as an integer; otherwise the integer after the
// last '#', or between the last '(' and the ')' after it.  Returns false, with
// id 1, when the text names no number: blank, a '/' met first (from the end),
// or no '#' or '(' with an integer.
bool bndpath_number(std::string_view bndpath, int& id);
// The same, keeping only the number (1 when the text names none).
void BNDPATH2ID(std::string_view bndpath, int& id);

// A boundary-ID card (the stream stands after its line) naming file, whose
// extension in lower case is ext: the card and its line are kept for the
// string reader's messages (BND_DEF bid_card_where, under bnd_card_key).  The
// path of a ".bid" or ".2dm" file, when given, must name a string by number (a
// blank path is string 1); otherwise the
// run stops naming the card, its line and the file.
void bnd_check_card_id(Model& m, CardStream& cs, const std::string& file, std::string_view ext,
                       std::string_view bndpath);
std::string bnd_card_key(std::string_view file, std::string_view path);

}  // namespace zeb
