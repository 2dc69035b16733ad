// Boundary identification shared by the boundary cards.
#pragma once

#include <string_view>

namespace zeb {

// The number of one boundary in a boundary-ID file from the third value of a
// boundary-ID card: 1 when blank; a text of one to three characters is the
// number itself; otherwise the integer after the last '#', or between the last
// '(' and the ')' after it; a '/' met first (from the end) leaves 1.
void BNDPATH2ID(std::string_view bndpath, int& id);

}  // namespace zeb
