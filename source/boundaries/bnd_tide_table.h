// What the boundary card readers take from the tidal constituent table: the
// names and speeds of the 37 constituents, and their nodal factors f and
// equilibrium arguments V0+u for a year.  The table itself lives with the
// tidal library; these are its declarations as the readers use them.
#pragma once

#include <string>
#include <string_view>

#include "core/array.h"
#include "core/prec_def.h"

namespace zeb {

// The whole table for one calendar year, each output allocated 1..37 in table
// order: names (blank-padded to 6), speeds [deg/h], species, nodal factors f
// and equilibrium arguments V0+u [deg].  Outside 1850..2050: f = 1, vu = 0.
void TIDAL_DATA(int year, Array<std::string>& names, Array<real4>& speeds, Array<int>& species, Array<real4>& f,
                Array<real4>& vu);

// Index 1..37 of a constituent name in the table (trailing blanks do not
// count, case does), 0 when it is not there.
int tidal_con_index(std::string_view name);

}  // namespace zeb
