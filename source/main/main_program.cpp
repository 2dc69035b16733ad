// The program's entry: build identity, coupling defaults, command line,
// banner, and one driver for the whole run.
#include "main/main_program.h"

#include <hdf5.h>
#include <omp.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/run_lock.h"
#include "core/run_stopped.h"
#include "geospatial/geo_setup.h"
#include "main/subsystems.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/reports.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

void set_build_identity(ZEB_DEF& run) {
  run.progrelease = true;
  run.progversion = 5.2f;
  run.progrevision = 9;
  run.progbuild = 0;
  run.progdate = "09/30/2021";
#if defined(_WIN32)
  run.progplatform = "Windows";
#elif defined(__APPLE__)
  run.progplatform = "macOS";
#else
  run.progplatform = "Linux";
#endif
  int ndec = 2;
  SPLIT_REAL_TO_INTEGERS(run.progversion, ndec, run.progmajor, run.progminor);
}

// A run takes the lock of its folder's outputs (beside the diagnostic log,
// which is beside the card file) before it writes anything; a second run in
// the folder stops on the screen alone, leaving the first run's log as it is.
void lock_run_folder(const ZEB_DEF& run, RunLock& lock) {
  std::string dir, name, ext;
  FILEPARTS(run.dgfile, dir, name, ext);
  const std::string path = dir + kRunLockName;
  const std::string input = run.runmode == 1 ? run.wavesimfile : run.ctlfile;
  std::string holder;
  if (lock.acquire(path, "input file " + input, holder)) return;
  const std::string folder = dir.empty() ? std::string(".") : dir;
  console_line("");
  console_line(" ERROR: Another run is writing the outputs of this folder: " + folder);
  console_line("  Held by " + holder);
  console_line("  Lock file: " + path);
  console_line("  This run (" + input + ") does not start: run it when the other has ended, or in a folder of its own.");
  throw RunStopped("Another run is writing the outputs of this folder: " + folder, 1);
}

}  // namespace

void SOLUTION_SCHEME_OPTION(Model& m) {
  GEO_DEFAULT(m);
  FLOW_DEFAULT(m);
  CardStream cs;
  if (cs.open(m.run.ctlfile, CardStream::Kind::cards)) {
    std::string card;
    while (cs.next_card(card)) {
      if (card.substr(0, 14) == "END_PARAMETERS") break;
      if (card.empty() || card[0] == '!' || card[0] == '#') continue;
      // The cards of a boundary block are its own (a parent sub-block names
      // the parent's GRID_FILE): skip the block with its sub-blocks.
      if (card == "BOUNDARY_BEGIN") {
        for (int depth = 1; depth > 0 && cs.next_card(card);) {
          if (card == "END" || (card.size() > 4 && card.compare(card.size() - 4, 4, "_END") == 0)) --depth;
          else if (card.size() > 6 && card.compare(card.size() - 6, 6, "_BEGIN") == 0) ++depth;
        }
        continue;
      }
      if (!GEO_CARDS(m, cs, card, false)) FLOW_CARDS(m, cs, card, false);
    }
    cs.close();
  }
  geo_select_grid_type(m);  // a telescoping file beside the card file, unless a mesh is named
  // The card pass resets the scheme to its default and meets the card only
  // where it stands; readers that depend on the scheme ask this one.
  m.run.schemeprepass = m.com.nfsch;
}

void ZEB2D_MAIN(Model& m, int argc, char** argv) {
  auto& run = m.run;
  // Until a driver has read and checked every input, no file of an earlier
  // run is changed (core/setup_files.h).
  m.setup.begin();
  set_build_identity(run);
  STEERING_DEFAULT(m);
  std::vector<std::string> args(argv, argv + argc);
  if (asks_for_usage(args)) {
    for (const auto& l : command_line_usage()) console_line(l);
    setup_complete(m);
    return;
  }
  GET_COM_ARG(m, args);
  RunLock lock;  // held to the end of the run, whatever ends it
  lock_run_folder(run, lock);
  PRINT_HEADER(m);

  if (run.runmode == 1) {
    SIM_START_PRINT(m);
    run.dtsteer = 3.0f;
    m.com.ctime = 0.0f;
    m.hot.coldstart = true;
    // The wave model writes its own lines into the log, held open meanwhile.
    m.log.hold(run.dgfile);
    if (run.inlinewave) ZEB_WAVE_INLINE(m);
    else ZEB_WAVE(m);
    m.log.release();
    setup_complete(m);
    SIM_END_PRINT(m);
    return;
  }

  SOLUTION_SCHEME_OPTION(m);
  if (m.com.nfsch != 0 && m.com.nfsch != 1) {
    console_line("error in determnining flow mode (EXP or IMP)");
    console_line("solution scheme option nfsch = " + list_directed(m.com.nfsch));
    std::string word;
    FINDCARD(m.run.ctlfile, "SOLUTION_SCHEME", word);
    DIAG_PRINT_ERROR(m, "Invalid value for card: SOLUTION_SCHEME", "  File: " + m.run.ctlfile, "  Value: " + word,
                     "  The solution scheme must be EXPLICIT or IMPLICIT.");
  }
  if (m.com.nfsch == 1) ZEB_FLOW_EXP_GRIDTYPE(m);
  else ZEB_FLOW(m);
  setup_complete(m);
}

int zeb2d_main(int argc, char** argv) {
  // Every file is closed by the program itself, before it stops too; HDF5's
  // own clean-up at the exit would close again a file whose close failed on
  // a full disk, and crash there (output/out_kova_stop.h).
  H5dont_atexit();
  auto m = std::make_unique<Model>();
  int status = 0;
  try {
    ZEB2D_MAIN(*m, argc - 1, argv + 1);
  } catch (const RunStopped& stop) {
    status = stop.status;
  } catch (const std::bad_alloc&) {
    console_line(" ERROR: Out of memory.");
    status = 2;
  } catch (const std::exception& e) {
    console_line(std::string(" ERROR: ") + e.what());
    status = 2;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace zeb
