// Settings of the diagnostic module: the debug switch, the log's name and the
// (unused) diagnostic level.
#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"

namespace zeb {

void DIAG_DEFAULT(Model& m) {
  auto& diag = m.diag;
  diag.debug_mode = false;
  diag.msg.clear();
  diag.msg2.clear();
  diag.msg3.clear();
  diag.msg4.clear();
  diag.msg5.clear();
  diag.msg6.clear();
  diag.msg7.clear();
  diag.msg8.clear();
}

bool DIAG_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& diag = m.diag;
  if (card_is(card, {"DEBUG_MODE", "DIAGNOSTIC_MODE"})) {
    int ierr = 0;
    CARD_BOOLEAN(m, cs, diag.debug_mode, ierr);
  } else if (card == "DIAGNOSTIC_FILE") {
    // The name is taken as written: relative to the working directory.
    std::string file = m.run.dgfile;
    if (card_read(cs, as_name(file)) && !file.empty()) m.run.dgfile = file.substr(0, 200);
  } else if (card == "DIAGNOSTIC_LEVEL") {
    card_read(cs, diag.diaglevel);
  } else {
    return false;
  }
  return true;
}

void DIAG_PRINT(Model& m) {
  ReportBlock out(m);
  if (m.diag.debug_mode) {
    out.line("");
    out.line(at_column("Debug Mode:", 40, "ON"));
  }
}

}  // namespace zeb
