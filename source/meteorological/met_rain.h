// Rainfall and evaporation: their cards, the hourly series and its records.
//
// Rates are in metres of water per hour.  Either constant rates from the
// cards RAIN_VALUE / EVAPORATION_VALUE, or an hourly series: a text file of a
// header line, then per hour the rain and evaporation rates, free format.
// The series is read whole at set-up; the flow step takes its records in
// order, one per whole hour elapsed (met_rainevap_next).
#pragma once

#include <string_view>

namespace zeb {

struct Model;
struct CardStream;

// The rain and evaporation cards (and their synonyms): true when the name is
// one of them, after reading its line again.
bool met_rain_cards(Model& m, CardStream& cs, std::string_view card);

// Set-up: with a series named, reads it whole and takes the first hour's
// rates; with constant rates only, no file is read.  A series that cannot be
// read, or has no record, stops the run with a message naming the file.
void met_rain_init(Model& m);

// The next hourly record into rain_rate and evap_rate; false, with the rates
// unchanged, when the series has no record left (or there is no series).
bool met_rainevap_next(Model& m);

}  // namespace zeb
