// The input spectra of the wave model.
//
// Spectrum file, plain form: "nfin ndin", the nfin frequencies [Hz], then one
// record per time: "date wspd wdir fpin wlev" and the energy block (nfin
// frequencies of ndin values, direction fastest) [m2/(Hz rad)].  Nested form:
// "nfin ndin nspt angpar", the frequencies, then nspt records per time, each
// header line "date wspd wdir fpin wlev x y h" read as text.  The second wave
// file of the full-plane mode: "nfin ndin nspt2", the frequencies (not used)
// and records of the nested layout.
//
// A record's date is a plain index below 1e8, otherwise a date split into a
// high part (date / 1e5) and a low part (date mod 1e5).
#pragma once

#include <string>

#include "waves/wave_run_files.h"
#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

void wave_decode_date(double date, int& kdate, int& kdatehi);
// "Wave Input Index =" and the index or date in its fields.
std::string wave_index_text(int& kdate, int kdatehi, int itms, int iidate);

// How the set-up or a pass's reading of the spectra ended.
enum class WaveSpecRead {
  ok,            // a record is read: go on with the preparation of the pass
  seed,          // a second pass without its own spectrum: the wind sea is seeded from the opposite side
  nothing,       // a second pass with nothing to solve: straight to the outputs
  end,           // the spectrum file has ended: the normal end of the run
  damaged,       // the file ended inside a record: the damaged-file end
};

// The spectral input set-up: second wave file, spectrum file header and
// frequencies, the spectral output headers, and in a coupled run restarted
// from a hot start the records of the steps already simulated.
WaveSpecRead wave_spectral_setup(Model& m, const SteeringTag& tag, WaveCopy copy);
// The spectrum of one pass: announces the pass, restores the working
// frequencies, brings level and depth up to date, reads the record.  In the
// nested form every record of the time is read: the first point's spectrum
// into ein, the further points' into enst, their positions and heights into
// xnst, ynst, hnst.
WaveSpecRead wave_read_pass(Model& m, WaveCopy copy);

}  // namespace zeb
