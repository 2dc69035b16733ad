/*
 * Reads the optional reflection coefficient fields and checks the headers of the optional mud and
 * friction files against the depth grid. It needs niw, njw and dxcell already set, so the depth
 * file has to be read first. A missing optional file changes a flag and the run goes on, while a
 * reflection or friction file that is there but does not fit the grid stops the run with its name
 * and line.
 */
#include "waves/wave_fields.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/model.h"
#include "input/series_checks.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// Does not return, so callers go on without testing for failure again. The line number is held at
// 1 or more.
[[noreturn]] void field_error(Model& m, const std::string& title, const WaveInput& f, const std::string& what) {
  wave_stop(m, title, "  File: " + f.name(), "  Line: " + std::to_string(std::max(1L, f.line_number())), "  " + what);
}

// A reflection coefficient field into plane.
void read_reflection(Model& m, const std::string& file, WPlane& plane, const char* wrong) {
  auto& w = m.waveglobal;
  WaveInput f;
  std::string problem;
  if (!f.open(file, &problem)) field_error(m, wrong, f, "The file " + problem + ".");
  int ni = 0, nj = 0;
  float dx = 0.0f;
  if (f.read(ni, nj, dx) != WaveRead::ok) field_error(m, wrong, f, "The header does not give ni, nj and dx.");
  // The width is compared exactly, with no tolerance.
  if (ni != w.niw || nj != w.njw || dx != w.dxcell)
    field_error(m, wrong, f, "Its header differs from the depth file's " + std::to_string(w.niw) + " " +
                                 std::to_string(w.njw) + " and cell width.");
  std::vector<float> row(w.niw);
  // Rows come top first: with njw = 3 the first block read is row 3, and its row[0] goes to
  // plane(1, 3).
  for (int j = w.njw; j >= 1; --j) {
    // Each row whole and alone, and every coefficient a fraction.
    const WaveBlockRead got = f.read_block(row.data(), w.niw);
    if (std::string fault = wave_block_fault(got, w.niw, "row " + std::to_string(j)); !fault.empty())
      field_error(m, wrong, f, fault);
    for (int i = 1; i <= w.niw; ++i) {
      // Written as a negated range test so that a value that is not a number is refused too.
      if (!(row[i - 1] >= 0.0f && row[i - 1] <= 1.0f))
        field_error(m, wrong, f,
                    "The coefficient of column " + std::to_string(i) + " of row " + std::to_string(j) +
                        " lies beyond 0 to 1: " + in_number_text(row[i - 1]));
      plane(i, j) = row[i - 1];
    }
  }
}

}  // namespace

void wave_read_field_files(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  const bool log = m.run.runmode == 3 && copy == WaveCopy::inline_copy;

  if (w.iark == 0) w.ark = 0.0f;
  if (w.iark == 2) {
    if (EXISTFILE(w.freffile)) {
      wave_say(m, " *** FrflFile Found ***", log);
      wave_say(m, "     Read forward reflection coef file", log);
      wave_blank(m, log);
      read_reflection(m, w.freffile, w.arkfld, "Wrong forward reflection field file");
    } else {
      // Without the file, option 2 falls back to 1 and arkfld is not filled here.
      w.iark = 1;
    }
  }
  if (w.iarkr == 0) w.arkr = 0.0f;
  if (w.iarkr == 2) {
    if (EXISTFILE(w.breffile)) {
      wave_say(m, " *** BrflFile FOUND ***", log);
      wave_say(m, "     Read backward reflection coef file", log);
      wave_blank(m, log);
      read_reflection(m, w.breffile, w.arkrfld, "Wrong backward reflection field file");
    } else {
      w.iarkr = 1;
    }
  }

  // The flag records only that the file exists; imud decides below whether it is opened.
  w.lmud = EXISTFILE(w.mudfile) ? 1 : 0;
  bool mud = false;
  if (w.lmud && w.imud <= 0) {
    wave_blank(m, log);
    wave_say(m, " *** MudFile Found ***", log);
    wave_blank(m, log);
    WaveInput f;
    int ni = 0, nj = 0;
    float dx = 0.0f;
    if (f.open(w.mudfile) && f.read(ni, nj, dx) == WaveRead::ok) {
      if (ni != w.niw || nj != w.njw || dx != w.dxcell)
        field_error(m, "Wrong mud field file", f, "Its header differs from the depth file's.");
      mud = true;
    }
  }
  // Reached with imud above 0, with no file, or with one that cannot be opened or whose header
  // cannot be read; only a header that disagrees with the grid stops the run.
  if (!mud) w.imud = 1;

  w.lfric = EXISTFILE(w.fricfile) ? 1 : 0;
  // With ibf 0 the file is not opened, so a bad header goes unnoticed, though lfric is still set.
  if (w.ibf != 0 && w.lfric) {
    wave_blank(m);
    wave_say(m, " *** FricFile FOUND ***");
    wave_say(m, "     Read friction coef file");
    wave_blank(m);
    WaveInput f;
    std::string problem;
    if (!f.open(w.fricfile, &problem)) field_error(m, "Wrong friction field file", f, "The file " + problem + ".");
    int ni = 0, nj = 0;
    if (f.read(ni, nj) != WaveRead::ok) field_error(m, "Wrong friction field file", f, "The header does not give ni and nj.");
    if (ni != w.niw || nj != w.njw) field_error(m, "Wrong friction field file", f, "Its header differs from the depth file's.");
  }
}

}  // namespace zeb
