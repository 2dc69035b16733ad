// The bed at the dummy cells behind the faces of the boundary strings.
#pragma once

namespace zeb {

struct Model;

// zb and dzb (when the sediment step has it) of each boundary-string cell
// copied to the dummy cell behind its boundary face.
void BNDZB(Model& m);

}  // namespace zeb
