// The unit vocabulary and the size of each unit in its type's base unit.
//
// Sizes come from the exact definitions: 1 in = 0.0254 m, 1 ft = 0.3048 m,
// 1 yd = 0.9144 m, statute mile 1609.344 m, nautical mile 1852 m,
// 1 lb = 0.45359237 kg, 1 oz = 1/16 lb, US gallon = 231 in^3,
// standard gravity 9.80665 m/s^2 (kilogram-force, pound-force),
// 1 mmHg = 133.322387415 Pa, 1 inHg = 25.4 mmHg, year = 365 days.
// "ton" is the long ton of 2240 lb, "tonUS" the US (short) ton of 2000 lb.
#include <cstddef>

#include "utilities/unitconv_lib.h"

namespace zeb {

namespace {

// The degree sign as the single byte 0xBA.  (Written apart from a following
// letter so that the letter is not taken into the hexadecimal escape.)
#define DEG "\xba"

// Each entry ties a spelling to a type, which selects one of the size tables below, and a code,
// which is the position in that table; renumbering a code means moving its size as well. Words are
// matched whole and never taken apart, so "ft/s" needs its own entry beside "ft" and "s". The
// lookup takes the first match, hence a word should stand only once. Some short words are easily
// misread: "nm" is the nautical mile, "cms" is cubic metres per second, "ppt" is parts per
// thousand, and "cyd" alone is cubic yards per day although "lb/cyd" is a density.
constexpr UnitWord kWords[] = {
    // 1 angle [rad]
    {"rad", 1, 1}, {"radian", 1, 1}, {"radians", 1, 1},
    {"deg", 1, 2}, {DEG, 1, 2}, {"degree", 1, 2}, {"degrees", 1, 2},
    // 2 time [s]
    {"s", 2, 1}, {"sec", 2, 1}, {"second", 2, 1}, {"seconds", 2, 1},
    {"min", 2, 2}, {"minute", 2, 2}, {"minutes", 2, 2},
    {"h", 2, 3}, {"hr", 2, 3}, {"hrs", 2, 3}, {"hour", 2, 3}, {"hours", 2, 3},
    {"d", 2, 4}, {"dy", 2, 4}, {"day", 2, 4}, {"days", 2, 4},
    {"w", 2, 5}, {"wk", 2, 5}, {"week", 2, 5}, {"weeks", 2, 5}, {"wks", 2, 5},
    {"y", 2, 6}, {"yr", 2, 6}, {"yrs", 2, 6}, {"year", 2, 6}, {"years", 2, 6},
    // 3 length [m]
    {"um", 3, 1}, {"micron", 3, 1}, {"microns", 3, 1},
    {"mm", 3, 2}, {"millimeter", 3, 2}, {"millimeters", 3, 2},
    {"cm", 3, 3}, {"centimeter", 3, 3}, {"centimeters", 3, 3},
    {"m", 3, 4}, {"meter", 3, 4}, {"meters", 3, 4},
    {"km", 3, 5}, {"kilometer", 3, 5}, {"kilometers", 3, 5},
    {"in", 3, 6}, {"inch", 3, 6}, {"inches", 3, 6},
    {"ft", 3, 7}, {"feet", 3, 7}, {"foot", 3, 7},
    {"yd", 3, 8}, {"yds", 3, 8}, {"yard", 3, 8}, {"yards", 3, 8},
    {"sm", 3, 9}, {"smi", 3, 9}, {"mile", 3, 9}, {"mi", 3, 9}, {"statutemile", 3, 9}, {"statmi", 3, 9},
    {"nm", 3, 10}, {"nmi", 3, 10}, {"nauticalmile", 3, 10}, {"nautmi", 3, 10},
    // 4 speed [m/s]
    {"mmps", 4, 1}, {"mm/s", 4, 1}, {"mm/sec", 4, 1}, {"millimeter/second", 4, 1}, {"millimeters/second", 4, 1},
    {"cmps", 4, 2}, {"cm/s", 4, 2}, {"cm/sec", 4, 2}, {"centimeter/second", 4, 2}, {"centimeters/second", 4, 2},
    {"mps", 4, 3}, {"m/s", 4, 3}, {"m/sec", 4, 3}, {"meter/second", 4, 3}, {"meters/second", 4, 3},
    {"kph", 4, 4}, {"km/hr", 4, 4}, {"km/h", 4, 4}, {"kilometer/hour", 4, 4}, {"kilometers/hour", 4, 4},
    {"fps", 4, 5}, {"ftps", 4, 5}, {"ft/s", 4, 5}, {"ft/sec", 4, 5}, {"feet/sec", 4, 5}, {"feet/second", 4, 5},
    {"foot/second", 4, 5},
    {"knot", 4, 6}, {"knots", 4, 6},
    {"mph", 4, 7}, {"mile/hr", 4, 7}, {"mi/hr", 4, 7}, {"miles/hour", 4, 7}, {"mile/hour", 4, 7},
    {"m/min", 4, 8}, {"meter/minute", 4, 8}, {"meters/minute", 4, 8},
    {"m/hr", 4, 9}, {"m/hrs", 4, 9}, {"meter/hour", 4, 9}, {"meters/hour", 4, 9}, {"meters/hours", 4, 9},
    {"ft/min", 4, 10}, {"fpm", 4, 10}, {"feet/min", 4, 10}, {"foot/min", 4, 10},
    {"ft/hr", 4, 11}, {"ft/hour", 4, 11}, {"feet/hr", 4, 11}, {"feet/hour", 4, 11},
    // 5 temperature [deg C]
    {DEG "c", 5, 1}, {"c", 5, 1}, {"celcius", 5, 1}, {"cel", 5, 1}, {"centigrade", 5, 1}, {"cen", 5, 1},
    {"deg c", 5, 1},
    {DEG "f", 5, 2}, {"f", 5, 2}, {"fahrenheit", 5, 2}, {"fah", 5, 2}, {"deg f", 5, 2},
    {DEG "k", 5, 3}, {"k", 5, 3}, {"kelvin", 5, 3}, {"kel", 5, 3},
    {DEG "r", 5, 4}, {"r", 5, 4}, {"rankine", 5, 4}, {"ran", 5, 4},
    // 6 mass [kg]
    {"mg", 6, 1}, {"milligram", 6, 1},
    {"cg", 6, 2}, {"centigram", 6, 2},
    {"g", 6, 3}, {"gram", 6, 3},
    {"kg", 6, 4}, {"kilogram", 6, 4},
    {"oz", 6, 5}, {"once", 6, 5},
    {"lb", 6, 6}, {"pound", 6, 6},
    {"ton", 6, 7},
    {"tonus", 6, 8},
    // 7 density [kg/m^3]
    {"g/cm^3", 7, 1}, {"g/cm3", 7, 1}, {"gram/cm^3", 7, 1}, {"gram/centimeter^3", 7, 1},
    {"g/m^3", 7, 2}, {"g/m3", 7, 2}, {"gram/meter^3", 7, 2},
    {"kg/m^3", 7, 3}, {"kg/m3", 7, 3}, {"kilogram/meter^3", 7, 3},
    {"oz/gal", 7, 4},
    {"oz/in^3", 7, 5}, {"oz/in3", 7, 5}, {"oz/cin", 7, 5},
    {"lb/in^3", 7, 6}, {"lbs/in^3", 7, 6}, {"lb/in3", 7, 6}, {"lbs/in3", 7, 6}, {"lb/cin", 7, 6}, {"lbs/cin", 7, 6},
    {"lb/ft^3", 7, 7}, {"lb/ft3", 7, 7}, {"lb/cft", 7, 7}, {"lb/cf", 7, 7},
    {"lbs/ft^3", 7, 7}, {"lbs/ft3", 7, 7}, {"lbs/cft", 7, 7}, {"lbs/cf", 7, 7},
    {"lb/yd^3", 7, 8}, {"lb/yd3", 7, 8}, {"lb/cyd", 7, 8}, {"lbs/yd^3", 7, 8}, {"lbs/yd3", 7, 8}, {"lbs/cyd", 7, 8},
    {"ton/yd^3", 7, 9}, {"ton/yd3", 7, 9}, {"ton/cyd", 7, 9},
    {"tons/yd^3", 7, 9}, {"tons/yd3", 7, 9}, {"tons/cyd", 7, 9},
    // 8 pressure [Pa]
    {"pa", 8, 1}, {"pascal", 8, 1}, {"pascals", 8, 1},
    {"hpa", 8, 2}, {"heptopascal", 8, 2}, {"heptopascals", 8, 2},
    {"kpa", 8, 3}, {"kilopascal", 8, 3}, {"kilopascals", 8, 3},
    {"kg/cm^2", 8, 4},
    {"kg/m^2", 8, 5},
    {"mb", 8, 6}, {"milibar", 8, 6},
    {"b", 8, 7}, {"bar", 8, 7},
    {"mmhg", 8, 8},
    {"inhg", 8, 9},
    {"psf", 8, 10}, {"lb/ft^2", 8, 10}, {"lb/ft2", 8, 10}, {"lb/foot^2", 8, 10}, {"lb/foot2", 8, 10},
    {"psi", 8, 11}, {"lb/in^2", 8, 11}, {"lb/inch^2", 8, 11}, {"lb/in2", 8, 11}, {"lb/inch2", 8, 11},
    // 9 concentration [kg/kg]
    {"pph", 9, 1}, {"%", 9, 1},
    {"ppt", 9, 2}, {"g/kg", 9, 2}, {"psu", 9, 2},
    {"ppm", 9, 3}, {"mg/kg", 9, 3}, {"mgr/kg", 9, 3},
    {"kg/kg", 9, 4}, {"g/g", 9, 4},
    // 10 flow rate [m^3/s]
    {"cms", 10, 1}, {"m^3/s", 10, 1}, {"cu m/s", 10, 1}, {"m^3/sec", 10, 1}, {"meter^3/second", 10, 1},
    {"meter^3/seconds", 10, 1},
    {"cmh", 10, 2}, {"m^3/hr", 10, 2}, {"cu m/hr", 10, 2}, {"m^3/hour", 10, 2}, {"meter^3/hour", 10, 2},
    {"meter^3/hours", 10, 2},
    {"cmd", 10, 3}, {"m^3/d", 10, 3}, {"cu m/d", 10, 3}, {"m^3/day", 10, 3}, {"meter^3/day", 10, 3},
    {"meter^3/days", 10, 3},
    {"cfs", 10, 4}, {"ft^3/s", 10, 4}, {"cu ft/s", 10, 4}, {"ft^3/sec", 10, 4}, {"feet^3/second", 10, 4},
    {"feet^3/seconds", 10, 4},
    {"cfh", 10, 5}, {"ft^3/hr", 10, 5}, {"cu ft/hr", 10, 5}, {"ft^3/hour", 10, 5}, {"feet^3/hour", 10, 5},
    {"feet^3/hours", 10, 5},
    {"cfd", 10, 6}, {"ft^3/d", 10, 6}, {"cu ft/d", 10, 6}, {"ft^3/day", 10, 6}, {"feet^3/day", 10, 6},
    {"feet^3/days", 10, 6},
    {"ls", 10, 7}, {"l/s", 10, 7}, {"l/sec", 10, 7}, {"l/second", 10, 7}, {"l/seconds", 10, 7},
    {"lh", 10, 8}, {"l/h", 10, 8}, {"l/hr", 10, 8}, {"l/hour", 10, 8}, {"l/hours", 10, 8},
    {"ld", 10, 9}, {"l/d", 10, 9}, {"l/day", 10, 9}, {"l/days", 10, 9},
    {"cys", 10, 10}, {"yd^3/s", 10, 10}, {"cu yd/s", 10, 10}, {"yd^3/sec", 10, 10}, {"yard^3/second", 10, 10},
    {"yard^3/seconds", 10, 10},
    {"cyh", 10, 11}, {"yd^3/hr", 10, 11}, {"cu yd/hr", 10, 11}, {"yard^3/hour", 10, 11}, {"yard^3/hours", 10, 11},
    {"cyd", 10, 12}, {"yd^3/d", 10, 12}, {"cu yd/d", 10, 12}, {"yd^3/day", 10, 12}, {"yard^3/day", 10, 12},
    {"yard^3/days", 10, 12},
    // 11 volume [m^3]
    {"mm^3", 11, 1}, {"millimeter^3", 11, 1}, {"cu millimeter", 11, 1}, {"cu millimeters", 11, 1},
    {"cm^3", 11, 2}, {"centimeter^3", 11, 2}, {"cu centimeter", 11, 2}, {"cu centimeters", 11, 2},
    {"m^3", 11, 3}, {"cu m", 11, 3}, {"cu meter", 11, 3}, {"cu meters", 11, 3},
    {"km^3", 11, 4}, {"cu kilometer", 11, 4}, {"cu kilometers", 11, 4},
    {"in^3", 11, 5}, {"inch^3", 11, 5}, {"cu inch", 11, 5}, {"cu inches", 11, 5},
    {"ft^3", 11, 6}, {"feet^3", 11, 6}, {"foot^3", 11, 6},
    {"yd^3", 11, 7}, {"yds^3", 11, 7}, {"yard^3", 11, 7}, {"cu yards", 11, 7},
    {"sm^3", 11, 8}, {"smi^3", 11, 8}, {"mile^3", 11, 8}, {"cu mile", 11, 8}, {"mi^3", 11, 8}, {"cu mi", 11, 8},
    {"statutemile^3", 11, 8}, {"statmi^3", 11, 8},
    {"nm^3", 11, 9}, {"nmi^3", 11, 9}, {"nauticalmile^3", 11, 9}, {"cu nauticalmile", 11, 9}, {"nautmi^3", 11, 9},
    {"gal", 11, 10}, {"gallon", 11, 10}, {"gallons", 11, 10},
    {"ml", 11, 11}, {"mililiter", 11, 11}, {"mililitre", 11, 11},
    {"l", 11, 12}, {"liter", 11, 12}, {"litre", 11, 12},
    // 12 acceleration [m/s^2]
    {"m/s^2", 12, 1}, {"meter/second^2", 12, 1}, {"m/sec^2", 12, 1},
    {"ft/s^2", 12, 2}, {"feet/second^2", 12, 2}, {"ft/sec^2", 12, 2},
    // 13 diffusivity [m^2/s]
    {"m^2/s", 13, 1}, {"meter^2/second", 13, 1}, {"m^2/sec", 13, 1},
    {"ft^2/s", 13, 2}, {"feet^2/second", 13, 2}, {"ft^2/sec", 13, 2},
    // 14 mass per area per time squared [kg/m^2/s^2]
    {"kg/m^2/s^2", 14, 1}, {"kg/m^2/sec^2", 14, 1}, {"kg/(m^2/s)", 14, 1}, {"kg/(m^2/sec)", 14, 1},
    {"lb/ft^2/s^2", 14, 2}, {"lb/ft^2/sec^2", 14, 2}, {"lb/(ft^2/s)", 14, 2}, {"lb/(ft^2/sec)", 14, 2},
};

#undef DEG

// Exact base quantities.
constexpr double kInch = 0.0254;                  // [m]
// Equals 12 * kInch. Foot, yard and mile are written out as literals, so a change to one does not
// carry over to the others.
constexpr double kFoot = 0.3048;                  // [m]
// Three feet: 3 * 0.3048 = 0.9144.
constexpr double kYard = 0.9144;                  // [m]
// 5280 feet: 5280 * 0.3048 = 1609.344.
constexpr double kMile = 1609.344;                // statute mile [m]
// Serves the length, the cubic nautical mile and, divided by kHour, the knot.
constexpr double kNautMile = 1852.0;              // [m]
constexpr double kPound = 0.45359237;             // avoirdupois pound [kg]
// Derived from the pound, so 16 oz convert to 1 lb; the value is about 0.02835 kg.
constexpr double kOunce = kPound / 16.0;          // [kg]
// About 0.0037854 m^3, or 3.785 litres; used for the volume "gal" and the density "oz/gal".
constexpr double kGallon = 231.0 * kInch * kInch * kInch;  // US gallon [m^3]
// Turns a mass per area into a pressure for the units that mean a weight, such as "kg/cm^2" and
// "psi".
constexpr double kGravity = 9.80665;              // standard gravity [m/s^2]
// As a check, 760 mmHg come to about 101325 Pa.
constexpr double kMmHg = 133.322387415;           // [Pa]
constexpr double kHour = 3600.0;                  // [s]
// 24 * 3600 s; weeks and years in kTime are multiples of it.
constexpr double kDay = 86400.0;                  // [s]

// Being constexpr, it can be used in the initialisers of the constant tables below. cube(kFoot) is
// about 0.0283168, the cubic metres in a cubic foot.
constexpr double cube(double x) { return x * x * x; }

// Size of each code in the base unit of its type; index 0 is unused.
constexpr double kAngle[] = {0, 1.0, 3.14159265358979323846 / 180.0};
// Codes 1 to 6 run from second to year: a week is 604800 s and a year 31536000 s, with no leap
// days. All sizes are whole numbers of seconds, so "days" to "hrs" gives exactly 86400 / 3600 =
// 24.
constexpr double kTime[] = {0, 1.0, 60.0, kHour, kDay, 7.0 * kDay, 365.0 * kDay};
// Metric units take codes 1 to 5, the others 6 to 10. From "mi" to "km" the factor is 1609.344 /
// 1000 = 1.609344.
constexpr double kLength[] = {0, 1.0e-6, 1.0e-3, 1.0e-2, 1.0, 1000.0, kInch, kFoot, kYard, kMile, kNautMile};
// The knot (code 6) stands before the mile per hour (code 7), the reverse of the order of the two
// miles in kLength. One knot is 1852 / 3600, about 0.5144 m/s, and one km/h is 1000 / 3600, about
// 0.2778 m/s.
constexpr double kSpeed[] = {0,           1.0e-3,        1.0e-2,       1.0,           1000.0 / kHour, kFoot,
                             kNautMile / kHour, kMile / kHour, 1.0 / 60.0, 1.0 / kHour, kFoot / 60.0, kFoot / kHour};
// The base unit is the kilogram, so the gram is 1.0e-3. Code 7 is the long ton of about 1016.05 kg
// and code 8 the short ton of about 907.18 kg.
constexpr double kMass[] = {0, 1.0e-6, 1.0e-5, 1.0e-3, 1.0, kOunce, kPound, 2240.0 * kPound, 2000.0 * kPound};
// Each size is a mass in kg over a volume in m^3: one "lb/ft^3" is 0.45359237 / 0.0283168, about
// 16.018 kg/m^3. The ton of code 9 is the long ton, as for the word "ton" in kMass.
constexpr double kDensity[] = {0,
                               1000.0,
                               1.0e-3,
                               1.0,
                               kOunce / kGallon,
                               kOunce / cube(kInch),
                               kPound / cube(kInch),
                               kPound / cube(kFoot),
                               kPound / cube(kYard),
                               2240.0 * kPound / cube(kYard)};
// Codes 2 and 6, hectopascal and millibar, are both 100 Pa; a conversion between them divides 100
// by 100 and gives 1. The factor 1.0e4 in code 4 is the number of square centimetres in a square
// metre. One "psi" comes to about 6894.76 Pa and one "psf" to about 47.88 Pa.
constexpr double kPressure[] = {0,       1.0,         100.0,        1000.0,
                                kGravity * 1.0e4,      kGravity,     100.0,
                                1.0e5,   kMmHg,       25.4 * kMmHg, kPound * kGravity / (kFoot * kFoot),
                                kPound * kGravity / (kInch * kInch)};
// Sizes are mass fractions: 35 "ppt" become 35 * 1.0e-3 / 1.0e-6 = 35000 "ppm".
constexpr double kConcentration[] = {0, 1.0e-2, 1.0e-3, 1.0e-6, 1.0};
// Four groups of three codes: cubic metre, cubic foot, litre and cubic yard, each per second, per
// hour and per day. A flow of 1000 "cfs" is about 28.317 m^3/s.
constexpr double kFlow[] = {0,
                            1.0,
                            1.0 / kHour,
                            1.0 / kDay,
                            cube(kFoot),
                            cube(kFoot) / kHour,
                            cube(kFoot) / kDay,
                            1.0e-3,
                            1.0e-3 / kHour,
                            1.0e-3 / kDay,
                            cube(kYard),
                            cube(kYard) / kHour,
                            cube(kYard) / kDay};
// Codes 2 and 11, the cubic centimetre and the millilitre, have the same size, so converting
// between them gives a factor of 1. The litre is code 12, after the millilitre.
constexpr double kVolume[] = {0,           1.0e-9,      1.0e-6,      1.0,     1.0e9,  cube(kInch), cube(kFoot),
                              cube(kYard), cube(kMile), cube(kNautMile), kGallon, 1.0e-6, 1.0e-3};
constexpr double kAcceleration[] = {0, 1.0, kFoot};
// The foot enters squared, as diffusivity is an area per time: one "ft^2/s" is about 0.0929 m^2/s.
constexpr double kDiffusivity[] = {0, 1.0, kFoot * kFoot};
// Unlike the "lb/ft^2" of kPressure, this has no kGravity: the pound counts as a mass here and the
// time is already in the unit. The size of code 2 is about 4.882.
constexpr double kMassAreaTime[] = {0, 1.0, kPound / (kFoot * kFoot)};

// Temperature: t [unit] = scale * t + offset [deg C].
constexpr double kTempScale[] = {0, 1.0, 5.0 / 9.0, 1.0, 5.0 / 9.0};
// The offset is in deg C and is added after scaling. For "f" it is about -17.78, so 32 * 5/9 -
// 17.78 = 0. Kelvin and Rankine share -273.15 because both start at absolute zero and the scale
// has already turned Rankine degrees into Celsius degrees: 491.67 * 5/9 - 273.15 = 0.
constexpr double kTempOffset[] = {0, 0.0, -32.0 * 5.0 / 9.0, -273.15, -273.15};

// Taking the table by reference keeps its length N, so the bound follows the table when a unit is
// added.
template <std::size_t N>
double pick(const double (&table)[N], int code) {
  // A code outside 1..N-1 gives 0, which would be a zero divisor for the target unit. The
  // conversion code does not get that far, since it returns early on code 0 and takes its other
  // codes from kWords.
  return code >= 1 && static_cast<std::size_t>(code) < N ? table[code] : 0.0;
}

}  // namespace

// The span refers to the constant array itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const UnitWord> unit_vocabulary() { return kWords; }

void unit_scale(int type, int code, double& factor, double& offset) {
  // Set first, so that only the temperature case has to give an offset.
  offset = 0.0;
  switch (type) {
    case 1: factor = pick(kAngle, code); break;
    case 2: factor = pick(kTime, code); break;
    case 3: factor = pick(kLength, code); break;
    case 4: factor = pick(kSpeed, code); break;
    // Here factor is the scale S, and both tables are read with the same code, so their entries
    // must stay in step.
    case 5:
      factor = pick(kTempScale, code);
      offset = pick(kTempOffset, code);
      break;
    case 6: factor = pick(kMass, code); break;
    case 7: factor = pick(kDensity, code); break;
    case 8: factor = pick(kPressure, code); break;
    case 9: factor = pick(kConcentration, code); break;
    case 10: factor = pick(kFlow, code); break;
    case 11: factor = pick(kVolume, code); break;
    case 12: factor = pick(kAcceleration, code); break;
    case 13: factor = pick(kDiffusivity, code); break;
    case 14: factor = pick(kMassAreaTime, code); break;
    // Reached by type 0 and by every other type outside 1..14; whatever the code, the result is a
    // factor of 1 and an offset of 0.
    default: factor = 1.0; break;  // "no unit"
  }
}

}  // namespace zeb
