// Fixed-column fields of a text line, the way formatted reads with I and F
// edit descriptors take them: columns are 1-based and inclusive; the part of
// the field beyond the end of a short line counts as blank; blanks around
// the number are ignored; an all-blank field is zero.  A real field without
// a decimal point carries `implied` decimals (F6.4 reads "2500" as 0.25).
#pragma once

#include <string_view>

namespace zeb {

// false when the field holds something other than one integer.
bool fixed_int(std::string_view line, int first, int last, int& value);
// false when the field holds something other than one finite real.
bool fixed_real(std::string_view line, int first, int last, int implied, double& value);
bool fixed_real(std::string_view line, int first, int last, int implied, float& value);

}  // namespace zeb
