// The value forms of the sediment cards: how a card's line is read again for
// its number, word, two words or count and list, and the option-word
// comparisons (case-sensitive, on the first two or three characters or on the
// whole word).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct Model;
struct CardStream;

namespace sedcards {

float read_real(Model& m, CardStream& cs);
int read_int(Model& m, CardStream& cs);
// One word of up to 37 characters.
std::string read_word(Model& m, CardStream& cs);
// Two words of up to 200 characters each; a missing word is blank.
void read_two_words(Model& m, CardStream& cs, std::string& w1, std::string& w2);
// A dataset file named on a two-word card: as written, else beside the card
// file; a blank name stays blank.  A file found nowhere stops the run.
std::string locate_file(Model& m, CardStream& cs, const std::string& file);
// A value with an optional unit word, converted from defunit to tarunit.
float read_scalar(Model& m, CardStream& cs, std::string_view defunit, std::string_view tarunit);
// The count n of a count-and-list card, at least `least` and at most `most`.
int read_count(Model& m, CardStream& cs, std::string_view card, int least, int most);
// The n values after the count; fewer values, or a word, stop the run.
std::vector<float> read_list(Model& m, CardStream& cs, std::string_view card, int n);

// Whether the first n characters of the word, padded with blanks, equal those
// of the name.
bool same_start(std::string_view word, std::string_view name, std::size_t n);
// Whether the word (trailing blanks aside) is the name.
bool same_word(std::string_view word, std::string_view name);

// Checks that stop the run naming the card when a value has no meaning.
void require_positive(Model& m, CardStream& cs, std::string_view card, float v, std::string_view what);
void require_not_negative(Model& m, CardStream& cs, std::string_view card, float v, std::string_view what);

// Grain diameters [mm] the transport formulas are meant for, from clay to
// boulders: beyond them the fall velocity and the threshold of motion leave
// the range of the formulas and of single precision.
inline constexpr float kSedMinDiameter = 0.001f;
inline constexpr float kSedMaxDiameter = 1000.0f;
void require_diameter(Model& m, CardStream& cs, std::string_view card, float v, std::string_view what);

// Size-class fractions as given on a card: each a finite number not below 0,
// their sum above 0.  A sum other than 1 is divided out later; the log says
// so, naming `block` (the card, or the block and its layer).  Returns the sum.
float check_fractions(Model& m, CardStream& cs, std::string_view card, const std::vector<float>& f,
                      const std::string& block);

}  // namespace sedcards

// The card groups of the reader; each returns whether it knew the card.
bool sed_general_cards(Model& m, CardStream& cs, std::string_view card);
bool sed_grain_cards(Model& m, CardStream& cs, std::string_view card);
bool sed_formula_cards(Model& m, CardStream& cs, std::string_view card);
bool sed_adaptation_cards(Model& m, CardStream& cs, std::string_view card);
bool sed_layer_cards(Model& m, CardStream& cs, std::string_view card);
bool sed_bed_process_cards(Model& m, CardStream& cs, std::string_view card);
// A percentile-dataset card Dpp_DATASET named by a card no keyword matched.
bool sed_is_percentile_card(std::string_view card);
void sed_percentile_card(Model& m, CardStream& cs, std::string_view card);

}  // namespace zeb
