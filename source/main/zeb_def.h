// Run-wide definitions: the run settings (ZEB_DEF) and the common clock,
// step-control and scheme variables (COMVARBL).  Plain data, read and written
// by name by every subsystem.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zeb {

// One KOVA dataset named by a dataset card (kind 0 lat/lon, 1 scalar, 2 vector).
struct KovaInputEntry {
  std::string file;
  std::string path;
  int kind = 0;
};

// Where a card that no reader knows stood: the card file, its line, and the
// begin card of the block that met it (blank for a card of the card pass).
struct UnknownCardPlace {
  std::string file;
  int line = 0;
  std::string block;   // the begin card of the block it stood in; empty outside blocks
  int blockline = 0;   // the line of that begin card (0: not known)
};

struct ZEB_DEF {
  // Build identity.
  bool progrelease = false;
  float progversion = 0.0f;
  int progmajor = 0, progminor = 0, progrevision = 0, progbuild = 0;
  std::string progdate;
  std::string progplatform;

  // Files and names (the directory keeps its trailing separator).
  std::string flowpath;      // directory of the card file, or blank
  std::string ctlfile;       // card file: flowpath + base name + extension
  std::string casename;      // stem of the run's file names
  std::string mpfile;        // model-parameter KOVA file
  std::string advfile;       // advanced card file
  bool advfileread = false;  // the advanced card file was read
  int schemeprepass = -1;    // solution scheme of the pass before the card reading (-1: no such pass)
  float cardversion = 0.0f;  // card ZEB_VERSION
  std::string wavesimfile, wavepath, wavename;
  std::string dgfile;        // diagnostic log
  int dgunit = 0;

  // Lists built while the card files are read.
  std::vector<KovaInputEntry> kovainput;   // KOVA datasets named by dataset cards
  std::vector<std::string> unknowncards;   // card names nobody recognised, each once, first met first
  std::vector<std::vector<UnknownCardPlace>> unknownplaces;  // where each of them stood
  bool unknownreported = false;            // the report after the card pass has been given
  // A later card pass takes cards of its own (the explicit solver's): the
  // report waits for it, and the cards it takes leave the list.
  bool unknownwait = false;
  int ncardsread = 0;                      // card lines of the card files (comments and blank lines aside)

  // Run mode and coupling settings (defaults: STEERING_DEFAULT).
  int runmode = 0;          // 1 waves, 2 flow, 3 coupled, 4 wave datasets, 5 constant waves
  bool flowon = false;      // a card file was given
  bool waveon = false;      // wave forcing is active
  bool inlinewave = false;  // "inline" was given
  int nsteer = 0;           // wave fields taken so far
  float dtsteer = 0.0f;     // steering interval [s]; -1 unset
  bool tempwaveinterp = true;
  int wavewlmethod = 0, wavevelmethod = 0, wavezbmethod = 0;
  float extrapdist_flwav = 0.0f;  // flow-to-wave extrapolation distance [m]
  int extrapmode_flwav = 0;       // 0 none, 1 given distance, 2 automatic
  float extrapdist_wavfl = 0.0f;  // wave-to-flow extrapolation distance [m]
  int extrapmode_wavfl = 0;
  int nsmooth_stress = 0, nsmooth_brk = 0, nsmooth_diss = 0, nsmooth_per = 0;
  float brkdissmin = 0.0f;        // dissipation threshold of a breaking cell
  std::string wavdatafile;  // the KOVA file of the last wave dataset card
  std::string wavedsetpath_height, wavedsetpath_period, wavedsetpath_dir, wavedsetpath_diss,
      wavedsetpath_rstress;
  // The file each wave dataset card names (the datasets may lie in different files).
  std::string wavedsetfile_height, wavedsetfile_period, wavedsetfile_dir, wavedsetfile_diss,
      wavedsetfile_rstress;
};

struct COMVARBL {
  // Clock and progress.
  double timesec = 0.0;     // current simulation time [s]
  float ctime = 0.0f;       // single-precision copy of timesec [s]
  float timehrs = 0.0f;     // ctime / 3600 [h]
  float tstart = 0.0f;      // start time [s]
  float durationhrs = 0.0f; // run length [h]
  float stimet = 0.0f;      // run length [s]
  float ramp = 0.0f;        // start-up ramp factor, 0 to 1
  float rampdur = 0.0f;     // ramp duration [h]
  int ntime = 0;            // steps taken
  int nprt = 0;             // progress-report interval [steps]
  float elapsedint = 0.0f;  // progress reports only when above 0 [s]
  float ctimelast = 0.0f;   // ctime at the last report [s]
  double clockstart = 0.0, clocklast = 0.0;  // clock at start and last report [s]
  double cpustart = 0.0;    // processor time at the start [s]

  // Time step and scheme.
  double dtime0 = 0.0;      // step of the card HYDRO_TIMESTEP [s]
  std::string dtwhere;      // file and line of that card, for messages
  double dtime = 0.0;       // current step [s]
  float dt = 0.0f;          // current step, single precision [s]
  float dtlast = 0.0f;      // step of the previous step [s]
  int ndtreduce = 0;        // halvings in force
  int nstepsame = 0;        // steps since the step last changed
  bool vartimestep = false;
  bool scalardiverged = false;  // a salinity or temperature solve of the step diverged: compute it again
  float wtsch = 0.0f;       // temporal-scheme weight
  int ntsch = 0;            // order of the time scheme this step, 1 or 2
  float ctsch = 0.0f, ctsch1 = 0.0f, ctsch2 = 0.0f;
  int nfsch = 0;            // solution scheme: 0 implicit, 1 explicit, 2 semi-implicit
  bool predcor = false;
  bool skewcor = false;
  int advscheme = 0;
  int isolver = 0;
  bool flow1d = false;
  int nthreads = 0;

  // Start date.
  int startyear = 0, startmonth = 0, startday = 0, starthour = 0, startmin = 0, startsec = 0;
  double startjul = 0.0;      // day number, 30 December 1899 = 0, with the time of day
  double startjulhrs = 0.0;   // startjul x 24
  double starthrsyear = 0.0;  // hours from the start of the year
  double reftime = 0.0;       // the start as a Julian date

  // Iteration control of the implicit step.
  int niter = 0;
  int maxiter = 0;
  std::array<int, 5> maxitvar{};
  std::array<int, 5> maxitset{};
  std::array<float, 5> rsnorm{};   // normalised residuals: p, u, v, sediment, other
  float resmaxp = 0, resminp = 0, restargetp = 0;
  float resmaxv = 0, resminv = 0, restargetv = 0;
  // Under-relaxation factors by variable slot, relax[slot - 1]: 1 pressure
  // correction, 2 U, 3 V, 4 sediment, 5 salinity and temperature (the factors
  // SOLVE applies), 6 and 7 spare, 8 the pressure relaxation of the correction
  // step, 9 and 10 spare.  relaxvel and relaxpres are kept as the card values
  // of slots 2-3 and 8 for the readers that take them by those names.
  std::array<float, 10> relax{};
  float relaxvel = 0, relaxpres = 0, sorconst = 0, prescorfac = 0;
  float wsemax = 0;       // largest water level, stored as metres times gravity
  float velmax = 0;       // largest velocity [m/s]
  int explicit_order = 0;

  // ---- Run-wide settings read by the hydrodynamic cards ---------------------
  int nmorframp = 0;        // step count of the morphology ramp (set, not read)
  int nspinup = 0;          // spin-up iterations (read, not acted on)
  int nprtiter = 0;         // outer-iteration print interval of the flow step
  int maxiterset = 0;       // HYDRO_MAX_ITERATIONS as given; 0 when no card
  float rsratiop = 0.0f;    // pressure residual-ratio limit
  float rsratiov = 0.0f;    // velocity residual-ratio limit
  std::array<float, 5> rsnorm0{};  // reference residuals of the step, per slot
  int iriemann = 0;         // Riemann solver of the explicit schemes: 1 ROE, 2 HLL, 3 HLLC
  int maxthreads = 0;       // threads the runtime offers; 0 until a thread-count card
  int jday = 0;             // day of the year of the start
  float exp_print_interval = -1.0f;  // progress interval of the explicit solver [s]; below 0: not given
  static constexpr std::array<const char*, 4> riemannnames = {"", "ROE", "HLL", "HLLC"};
};

}  // namespace zeb
