// The tidal constituent table and its yearly nodal corrections.
#include "boundaries/tide_lib.h"

#include <array>
#include <cmath>
#include <vector>

#include "boundaries/tide_fac.h"

namespace zeb {
namespace {

struct ConstituentEntry {
  const char* name;
  real4 speed;  // [deg/h]
  int species;
};

// The 37 constituents in table order; speeds are the single-precision values.
constexpr std::array<ConstituentEntry, ntidecon> constituents{{
    {"M2", 28.984104f, 2},   {"S2", 30.0f, 2},        {"N2", 28.43973f, 2},
    {"K1", 15.041069f, 1},   {"M4", 57.96821f, 4},    {"O1", 13.943035f, 1},
    {"M6", 86.95232f, 6},    {"MK3", 44.025173f, 3},  {"S4", 60.0f, 4},
    {"MN4", 57.423832f, 4},  {"NU2", 28.512583f, 2},  {"S6", 90.0f, 6},
    {"MU2", 27.968208f, 2},  {"2N2", 27.895355f, 2},  {"OO1", 16.139101f, 1},
    {"LDA2", 29.455626f, 2}, {"S1", 15.0f, 1},        {"M1", 14.496694f, 1},
    {"J1", 15.5854435f, 1},  {"MM", 0.5443747f, 0},   {"SSA", 0.0821373f, 0},
    {"SA", 0.0410686f, 0},   {"MSF", 1.0158958f, 0},  {"MF", 1.0980331f, 0},
    {"RHO1", 13.471515f, 1}, {"Q1", 13.398661f, 1},   {"T2", 29.958933f, 2},
    {"R2", 30.041067f, 2},   {"2Q1", 12.854286f, 1},  {"P1", 14.958931f, 1},
    {"2SM2", 31.015896f, 2}, {"M3", 43.47616f, 3},    {"L2", 29.528479f, 2},
    {"2MK3", 42.92714f, 3},  {"K2", 30.082138f, 2},   {"M8", 115.93642f, 8},
    {"MS4", 58.984104f, 4},
}};

constexpr int nyears = tide_year_last - tide_year_first + 1;

// One year's nodal factors and equilibrium arguments, in table order.
struct YearRow {
  real4 year;
  std::array<real4, ntidecon> f;
  std::array<real4, ntidecon> vu;
};

// A value kept to three decimals, as the tables hold them.
real4 keep_three_decimals(real4 a) {
  return static_cast<real4>(std::nearbyint(static_cast<double>(a) * 1000.0) / 1000.0);
}

// The yearly tables, worked out once (on first use) from the orbital elements
// at 0 h GMT on 1 January of each year, with a run length of zero.
const std::vector<YearRow>& yearly_tables() {
  static const std::vector<YearRow> rows = [] {
    std::vector<YearRow> r(nyears);
    for (int iy = 0; iy < nyears; ++iy) {
      const int year = tide_year_first + iy;
      YearRow& row = r[iy];
      row.year = static_cast<real4>(year);
      TIDEFAC_DEF tf;
      const real4 day = static_cast<real4>(DAYJUL(year, 1, 1));
      NFACS(tf, row.year, day, 0.0f);
      GTERMS(tf, row.year, day, 0.0f, day, 0.0f);
      for (int k = 1; k <= ntidecon; ++k) {
        row.f[k - 1] = keep_three_decimals(tf.fnod(k));
        real4 vu = keep_three_decimals(tf.vu(k));
        if (vu >= 360.0f) vu -= 360.0f;
        row.vu[k - 1] = vu;
      }
      // The nodal factors of M1 and L2 are held at 1.
      row.f[18 - 1] = 1.0f;
      row.f[33 - 1] = 1.0f;
    }
    return r;
  }();
  return rows;
}

std::string padded_name(const char* name) {
  std::string s(name);
  s.resize(tide_name_len, ' ');
  return s;
}

std::string_view trim_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void TIDAL_DATA(int year, Array<std::string>& names, Array<real4>& speeds,
                Array<int>& species, Array<real4>& f, Array<real4>& vu) {
  names.allocate(ntidecon);
  speeds.allocate(ntidecon);
  species.allocate(ntidecon);
  f.allocate(ntidecon);
  vu.allocate(ntidecon);
  for (int k = 1; k <= ntidecon; ++k) {
    names(k) = padded_name(constituents[k - 1].name);
    speeds(k) = constituents[k - 1].speed;
    species(k) = constituents[k - 1].species;
    f(k) = 1.0f;
    vu(k) = 0.0f;
  }
  const real4 ryear = static_cast<real4>(year);
  for (const YearRow& row : yearly_tables()) {
    if (row.year == ryear) {
      for (int k = 1; k <= ntidecon; ++k) {
        f(k) = row.f[k - 1];
        vu(k) = row.vu[k - 1];
      }
    }
  }
}

int tidal_con_index(std::string_view name) {
  const std::string_view want = trim_trailing_blanks(name);
  for (int k = 1; k <= ntidecon; ++k) {
    if (want == constituents[k - 1].name) return k;
  }
  return 0;
}

bool tidal_con_lookup(int year, std::string_view name, TIDALCON_TYPE& con) {
  const int k = tidal_con_index(name);
  if (k == 0) return false;
  Array<std::string> names;
  Array<real4> speeds, f, vu;
  Array<int> species;
  TIDAL_DATA(year, names, speeds, species, f, vu);
  con.index = k;
  con.name = names(k);
  con.speed = speeds(k);
  con.species = species(k);
  con.f = f(k);
  con.vu = vu(k);
  return true;
}

}  // namespace zeb
