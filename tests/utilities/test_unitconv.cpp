// Unit conversion against the physical definitions of the units.
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "utilities/unitconv_lib.h"
#include "utillib_fixture.h"

namespace zeb {
namespace {

using testing_util::LoggedModel;
using testing_util::run_capturing;

// Checks unit conversion from three sides: a table of physical relations, round trips over the
// whole vocabulary, and conversions that must stop the run. UNITCODES turns a word into a type and
// a code; UNITCONV_VAR yields a factor and an offset, UNITCONV_FAC the factor alone, and
// UNITCONV_SCAL and UNITCONV_VEC convert values in place. The tests walk unit_vocabulary(), so a
// newly added word is picked up without editing them, but a new non-temperature unit also needs a
// row in kRelations.
struct Relation {
  const char* from;
  const char* to;
  double expected;  // size of one `from` in `to`, from the unit definitions
};

// Independent definitions: 12 in = 1 ft, 3 ft = 1 yd, 1760 yd = 1 mile,
// 2.54 cm = 1 in, 16 oz = 1 lb, 231 in^3 = 1 US gallon, 1 mmHg = a 1 mm column of
// mercury of 13595.1 kg/m^3 under standard gravity,
// 1 lbf/in^2 = 6894.757293168 Pa, 1 knot = 1 nautical mile per hour.
const Relation kRelations[] = {
    // angle
    {"deg", "rad", std::numbers::pi / 180.0}, {"radians", "degrees", 180.0 / std::numbers::pi},
    // time
    {"min", "s", 60}, {"hrs", "min", 60}, {"d", "hrs", 24}, {"w", "d", 7}, {"y", "d", 365},
    // length
    {"um", "mm", 1e-3}, {"mm", "cm", 0.1}, {"m", "cm", 100}, {"km", "m", 1000}, {"in", "cm", 2.54},
    {"ft", "in", 12}, {"yd", "ft", 3}, {"mile", "yd", 1760}, {"nm", "m", 1852},
    // speed
    {"mm/s", "cm/s", 0.1}, {"m/s", "cm/s", 100}, {"kph", "m/s", 1.0 / 3.6}, {"fps", "m/s", 0.3048},
    {"knot", "m/s", 1852.0 / 3600.0}, {"mph", "ft/s", 5280.0 / 3600.0}, {"m/min", "m/hr", 60},
    {"m/hr", "mm/s", 1.0 / 3.6}, {"fpm", "ft/s", 1.0 / 60}, {"ft/hr", "ft/min", 1.0 / 60},
    // mass
    {"mg", "g", 1e-3}, {"cg", "mg", 10}, {"g", "kg", 1e-3}, {"kg", "lb", 1.0 / 0.45359237}, {"lb", "oz", 16},
    {"ton", "lb", 2240}, {"tonUS", "lb", 2000}, {"ton", "tonUS", 1.12},
    // density
    {"g/cm^3", "kg/m^3", 1000}, {"g/m^3", "g/cm^3", 1e-6}, {"oz/gal", "oz/in^3", 1.0 / 231},
    {"oz/in^3", "lb/in^3", 1.0 / 16}, {"lb/ft^3", "lb/in^3", 1.0 / 1728}, {"lb/yd^3", "lb/ft^3", 1.0 / 27},
    {"ton/yd^3", "lb/yd^3", 2240}, {"lb/ft^3", "kg/m^3", 16.018463373960138},
    // pressure
    {"hpa", "mb", 1}, {"kpa", "pa", 1000}, {"bar", "mb", 1000}, {"kg/cm^2", "kg/m^2", 1e4},
    {"kg/m^2", "pa", 9.80665}, {"mmhg", "pa", 13595.1 * 0.001 * 9.80665}, {"inhg", "mmhg", 25.4},
    {"psi", "psf", 144}, {"psi", "pa", 6894.757293168},
    // concentration
    {"%", "ppt", 10}, {"ppt", "ppm", 1000}, {"ppm", "kg/kg", 1e-6}, {"g/g", "pph", 100},
    // flow rate
    {"cms", "l/s", 1000}, {"cmh", "cms", 1.0 / 3600}, {"cmd", "cmh", 1.0 / 24}, {"cfs", "l/s", 28.316846592},
    {"cfh", "cfs", 1.0 / 3600}, {"cfd", "cfh", 1.0 / 24}, {"l/s", "cms", 1e-3}, {"l/h", "l/s", 1.0 / 3600},
    {"l/d", "l/h", 1.0 / 24}, {"cys", "cfs", 27}, {"cyh", "cys", 1.0 / 3600}, {"cyd", "cyh", 1.0 / 24},
    // volume
    {"mm^3", "cm^3", 1e-3}, {"cm^3", "ml", 1}, {"m^3", "l", 1000}, {"km^3", "m^3", 1e9}, {"ft^3", "in^3", 1728},
    {"yd^3", "ft^3", 27}, {"mile^3", "km^3", 1.609344 * 1.609344 * 1.609344},
    {"nm^3", "km^3", 1.852 * 1.852 * 1.852}, {"gal", "in^3", 231}, {"l", "ml", 1000}, {"in^3", "cm^3", 2.54 * 2.54 * 2.54},
    // acceleration, diffusivity, mass per area per time squared
    {"ft/s^2", "m/s^2", 0.3048}, {"ft^2/s", "m^2/s", 0.3048 * 0.3048},
    {"lb/ft^2/s^2", "kg/m^2/s^2", 0.45359237 / (0.3048 * 0.3048)},
};

TEST(UnitConversion, FactorsFollowThePhysicalDefinitions) {
  LoggedModel lm;
  std::set<std::pair<int, int>> covered;
  for (const auto& r : kRelations) {
    SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
    // This bound is relative and near single precision; the double results of UNITCONV_VAR below
    // are held to 1e-12 instead.
    EXPECT_NEAR(UNITCONV_FAC(lm.m, r.from, r.to), r.expected, 2e-7 * r.expected);
    double f = 0, o = 0;
    UNITCONV_VAR(lm.m, r.from, r.to, f, o);
    EXPECT_NEAR(f, r.expected, 1e-12 * r.expected);
    EXPECT_EQ(o, 0.0);
    for (const char* w : {r.from, r.to}) {
      int code = 0, type = 0, status = 0;
      UNITCODES(w, code, type, status);
      // Type and code are stored as a pair because code numbers start again within each type.
      covered.insert({type, code});
    }
  }
  // The relations reach every unit of every type but temperature.
  std::set<std::pair<int, int>> all;
  // Type 5 is temperature, which needs an offset as well and has its own test below. A unit in the
  // vocabulary that no relation names fails here with its type and code.
  for (const auto& u : unit_vocabulary())
    if (u.type != 5) all.insert({u.type, u.code});
  for (const auto& tc : all) EXPECT_TRUE(covered.count(tc)) << "type " << tc.first << " code " << tc.second;
}

// Compares each word with one representative per code of its type instead of with each other word.
// Synonyms must give exactly factor 1 and offset 0, and a conversion there and back must return
// the starting value.
TEST(UnitConversion, EveryWordAgreesWithItsSynonymsAndRoundTrips) {
  LoggedModel lm;
  // The first word of each code stands for the code.
  std::vector<const UnitWord*> first;
  for (const auto& u : unit_vocabulary()) {
    bool seen = false;
    for (auto* p : first) seen = seen || (p->type == u.type && p->code == u.code);
    // The pointers outlive this loop, so unit_vocabulary() has to hand out the same lasting
    // storage on each call.
    if (!seen) first.push_back(&u);
  }
  for (const auto& u : unit_vocabulary()) {
    SCOPED_TRACE(std::string(u.word));
    for (auto* p : first) {
      // Converting between different types would stop the run, so such pairs are passed over.
      if (p->type != u.type) continue;
      double ab = 0, oab = 0, ba = 0, oba = 0;
      UNITCONV_VAR(lm.m, u.word, p->word, ab, oab);
      UNITCONV_VAR(lm.m, p->word, u.word, ba, oba);
      if (p->code == u.code) {
        EXPECT_EQ(ab, 1.0);
        EXPECT_EQ(oab, 0.0);
      }
      const double x = 37.25;
      // The offset is added after the multiplication in both directions. From Celsius, 37.25
      // becomes 37.25 * 1.8 + 32 = 99.05 and must come back as 37.25. The bound grows with the
      // size of the converted value.
      EXPECT_NEAR((x * ab + oab) * ba + oba, x, 1e-12 * std::max(1.0, std::fabs(ab * x + oab)));
      float xf = 37.25f;
      UNITCONV_SCAL(lm.m, u.word, p->word, xf);
      UNITCONV_SCAL(lm.m, p->word, u.word, xf);
      // Two single-precision conversions in a row lose more than one, so about 1.5e-4 is allowed
      // at 37.25.
      EXPECT_NEAR(xf, 37.25f, 37.25f * 4e-6f);
    }
  }
}

// The set holds words without their type, so a word listed under two types is caught as well; a
// lookup by word alone could not tell them apart. Words are stored in lower case, and input such
// as "tonUS" still has to find its entry.
TEST(UnitConversion, VocabularyIsLowerCaseWithoutRepeatedWords) {
  std::set<std::string_view> words;
  for (const auto& u : unit_vocabulary()) {
    EXPECT_TRUE(words.insert(u.word).second) << "repeated: " << u.word;
    for (char c : u.word) EXPECT_FALSE(c >= 'A' && c <= 'Z') << u.word;
    EXPECT_GE(u.type, 1);
    EXPECT_LE(u.type, 14);
    EXPECT_GE(u.code, 1);
    EXPECT_LE(u.code, 12);
  }
}

// The offset is in the target unit: 212 F gives 212 * 5/9 - 160/9 = 100 C. Swapping the order of
// multiplication and addition would break these rows.
TEST(UnitConversion, TemperaturesHaveFactorAndOffset) {
  LoggedModel lm;
  struct Case {
    const char* from;
    const char* to;
    double factor, offset;
  };
  const Case cases[] = {
      {"f", "c", 5.0 / 9.0, -160.0 / 9.0}, {"c", "f", 1.8, 32.0},         {"c", "k", 1.0, 273.15},
      {"k", "f", 1.8, -459.67},            {"f", "r", 1.0, 459.67},       {"\xba" "C", "kelvin", 1.0, 273.15},
      {"deg c", "deg f", 1.8, 32.0},       {"Rankine", "K", 5.0 / 9.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    float f = 0, o = 0;
    UNITCONV_VAR(lm.m, c.from, c.to, f, o);
    EXPECT_FLOAT_EQ(f, static_cast<float>(c.factor));
    EXPECT_NEAR(o, c.offset, 1e-4);
    float factor_only = 0;
    // The form without an offset argument must still return the same factor for temperatures; the
    // caller then has to know that an offset is missing.
    UNITCONV_VAR(lm.m, c.from, c.to, factor_only);
    EXPECT_EQ(factor_only, f);
  }
  struct Value {
    const char* from;
    const char* to;
    float in, out;
  };
  // Fixed points of the scales: water boils at 100 C or 212 F, 491.67 R is the ice point, and -40
  // reads the same in Celsius and Fahrenheit.
  const Value values[] = {{"c", "f", 100.0f, 212.0f}, {"f", "k", 32.0f, 273.15f}, {"r", "c", 491.67f, 0.0f},
                          {"f", "c", -40.0f, -40.0f}, {"k", "c", 0.0f, -273.15f}};
  for (const auto& v : values) {
    float x = v.in;
    UNITCONV_SCAL(lm.m, v.from, v.to, x);
    EXPECT_NEAR(x, v.out, 1e-4) << v.from << " -> " << v.to;
  }
}

// Blanks after a word are ignored, but a leading blank or a doubled inner blank makes it a
// different, unknown word.
TEST(UnitConversion, WordsMatchInAnyLetterCaseButNotWithALeadingBlank) {
  LoggedModel lm;
  for (const char* w : {"FT", "Ft", "ft", "fT", "ft   "}) EXPECT_FLOAT_EQ(UNITCONV_FAC(lm.m, w, "m"), 0.3048f) << w;
  for (const char* w : {"tonUS", "TONUS", "tonus"}) EXPECT_NEAR(UNITCONV_FAC(lm.m, w, "kg"), 907.18474, 1e-3) << w;
  int code = 0, type = 0, status = 0;
  UNITCODES(" m", code, type, status);
  EXPECT_EQ(status, -1);
  // The literal is split because a hex escape in C++ takes as many hex digits as follow, so the
  // letter c would otherwise become part of the escape.
  UNITCODES("\xc2\xb0" "c", code, type, status);  // a degree sign in UTF-8
  EXPECT_EQ(status, -1);
  EXPECT_EQ(type, 0);
  UNITCODES("\xba", code, type, status);
  EXPECT_EQ(std::pair(type, code), std::pair(1, 2));
  UNITCODES("cu m/s", code, type, status);
  EXPECT_EQ(std::pair(type, code), std::pair(10, 1));
  UNITCODES("cu  m/s", code, type, status);  // two inner blanks
  EXPECT_EQ(status, -1);
}

TEST(UnitConversion, NoUnitWordsConvertToEachOtherUnchanged) {
  LoggedModel lm;
  const char* none[] = {"", "   ", "!", "#", "-", "!  "};
  for (const char* a : none)
    for (const char* b : none) {
      // The offset starts at 5 so that the check for 0 proves that it was written.
      float f = 0, o = 5;
      UNITCONV_VAR(lm.m, a, b, f, o);
      EXPECT_EQ(f, 1.0f);
      EXPECT_EQ(o, 0.0f);
    }
}

// The first entry of lines is also the text expected from the stop itself; the log must hold the
// whole list.
struct StopCase {
  const char* from;
  const char* to;
  std::vector<std::string> lines;  // the lines after the empty line, as written
};

TEST(UnitConversion, FailuresStopTheRunWithTheirMessages) {
  // The "from" word is looked up first, so two unknown words report just "furlong". A blank word
  // is not unknown: it has the type without a unit, hence the mismatch with "m". Trailing blanks
  // vanish from the messages, while the leading one in " m" stays.
  const StopCase cases[] = {
      {"furlong", "parsec", {" ERROR: Unit conversion error: Unknown \"from\" unit type: furlong"}},
      {" m", "m", {" ERROR: Unit conversion error: Unknown \"from\" unit type:  m"}},
      {"m", "lightyear  ", {" ERROR: Unit conversion error: Unknown \"to\" unit type: lightyear"}},
      {"m", "s",
       {" ERROR: Unit conversion error: \"To\" and \"from\" units do not match", "    \"To\" Units: s",
        "    \"From\" Units: m"}},
      {"lb/yd^3", "pa",
       {" ERROR: Unit conversion error: \"To\" and \"from\" units do not match", "    \"To\" Units: pa",
        "    \"From\" Units: lb/yd^3"}},
      {" ", "m",
       {" ERROR: Unit conversion error: \"To\" and \"from\" units do not match", "    \"To\" Units: m",
        "    \"From\" Units:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // A new model for each case keeps the log free of earlier messages, which the exact comparison
    // below needs.
    LoggedModel lm;
    float x = 1.0f;
    auto out = run_capturing([&] { UNITCONV_SCAL(lm.m, c.from, c.to, x); });
    ASSERT_TRUE(out.stopped);
    // The value must be untouched when the conversion stops.
    EXPECT_EQ(x, 1.0f);
    std::string expected = "\n";
    for (const auto& l : c.lines) expected += l + "\n";
    EXPECT_EQ(lm.log(), expected);
    // Searching backwards from position 0 tests for a prefix, so the console may show more after
    // the message.
    EXPECT_EQ(out.console.rfind(expected, 0), 0u) << out.console;
    EXPECT_EQ(out.what, c.lines[0]);
  }
}

TEST(UnitConversion, ArraysConvertAlikeSeriallyAndInParallel) {
  LoggedModel lm;
  for (int n : {5000, 5001, 20000}) {
    // One extra element serves as a sentinel behind the n values that are converted.
    std::vector<float> v(static_cast<std::size_t>(n) + 1, -1.0f);
    for (int i = 0; i < n; ++i) v[i] = 0.25f * static_cast<float>(i) - 100.0f;
    auto w = v;
    UNITCONV_VEC(lm.m, "F", "C", n, v.data());
    for (int i = 0; i < n; ++i) UNITCONV_SCAL(lm.m, "F", "C", w[i]);
    // Exact equality requires UNITCONV_VEC to reach the same float result for each element as
    // UNITCONV_SCAL, however the work is divided.
    EXPECT_EQ(v, w) << n;            // bit for bit, the sentinel beyond n included
    EXPECT_EQ(v[n], -1.0f);
  }
  std::vector<double> d{1.0, 2.0};
  UNITCONV_VEC(lm.m, "ft", "in", 2, d.data());
  EXPECT_DOUBLE_EQ(d[1], 24.0);
  // A count of zero or less converts nothing: d[0] stays at the 12 inches of the first call, where
  // another pass would make it 144.
  UNITCONV_VEC(lm.m, "ft", "in", 0, d.data());
  UNITCONV_VEC(lm.m, "ft", "in", -3, d.data());
  EXPECT_DOUBLE_EQ(d[0], 12.0);
  // With nothing to convert the words are still checked.
  auto out = run_capturing([&] { UNITCONV_VEC(lm.m, "fathom", "m", 0, d.data()); });
  EXPECT_TRUE(out.stopped);
}

}  // namespace
}  // namespace zeb
