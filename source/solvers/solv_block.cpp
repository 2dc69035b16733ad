// SOLV_BLOCK: a block of solver cards read into one solver-setting record.
//
//   MATRIX_SOLVER | SOLVER_TYPE  name      solver index (first equal name)
//   RELAXATION                  real      relaxation factor
//   SUCCESSIVE_OVER_RELAXATION_CONSTANT | SOR_CONSTANT | SOR  real
//   ITERATIONS                  integer   iteration count (and its copy)
//   SOLVER_END | END                      ends the block
// Lines whose first word begins with "!" or "#" are comments; other words
// are skipped.  At most 10 lines are read; the end of the file ends the block.
#include <string>

#include "core/card_stream.h"
#include "core/model.h"
#include "solvers/solv_settings.h"

namespace zeb {

void SOLV_BLOCK(Model&, CardStream& cs, SOLVREC_TYPE& rec) {
  for (int line = 1; line <= 10; ++line) {
    std::string word;
    if (!cs.next_card(word)) return;
    if (!word.empty() && (word[0] == '!' || word[0] == '#')) continue;
    std::string name;
    if (word == "MATRIX_SOLVER" || word == "SOLVER_TYPE") {
      cs.backspace();
      std::string value;
      cs.read_list(name, value);
      if (value.size() > CardStream::kCardNameLength) value.resize(CardStream::kCardNameLength);
      const int index = solv_index_of_name(value);
      if (index >= 0) rec.isolver = index;
    } else if (word == "RELAXATION") {
      cs.backspace();
      cs.read_list(name, rec.relax);
    } else if (word == "SUCCESSIVE_OVER_RELAXATION_CONSTANT" || word == "SOR_CONSTANT" || word == "SOR") {
      cs.backspace();
      cs.read_list(name, rec.sorconst);
    } else if (word == "ITERATIONS") {
      cs.backspace();
      cs.read_list(name, rec.maxit);
      rec.maxitcopy = rec.maxit;
    } else if (word == "SOLVER_END" || word == "END") {
      return;
    }
  }
}

}  // namespace zeb
