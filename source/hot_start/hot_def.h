// Hot start: how the run starts (cold, or from a stored state in an
// initial-condition file) and the hot-start files it leaves for later runs.
//
// Times are hours unless stated.  A start time not above -1e-20 means that no
// start time is known.  Defaults: HOT_DEFAULT; cards: HOT_CARDS; summary:
// HOT_PRINT; reading: HOT_READ; start state: HOT_INIT; writing: HOT_WRITE.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct HOT_DEF {
  bool coldstart = true;      // no initial-condition file is read
  float ictime = -999.0f;     // start time of a continued run [h]: card, else the stored time
  std::string icfile;         // initial-condition file (KOVA ".h5" or DEK super file ".sup")
  std::string icpath;         // group path in a KOVA initial-condition file; names follow directly
  bool hotsedequil = false;   // no concentrations were read: HOT_INIT sets them to equilibrium
  bool hotpresread = false;   // water pressure was read: HOT_INIT keeps the pressure of dry cells
  bool hotwseread = false;    // water level was read: a pressure read later leaves it alone
  bool hotvelread = false;    // velocities were read
  bool hotwetread = false;    // wet/dry flags were read
  bool hotfluxread = false;   // face fluxes were read: the set-up keeps them
  bool hotout = false;        // hot-start output requested: the time loop calls HOT_WRITE
  bool hotrecur = false;      // recurring hot start on
  float hotinterval = 0.0f;   // recurring interval [h]
  bool hotsingle = false;     // single hot start on
  float hotsingletime = 0.0f; // time of the single hot start [h]
  float hstarttime = -1.0f;   // last time already in the run's water-level solution file [h]; -1 none
  std::string hotsinglefile;  // single hot-start file
  std::string hotsinglepath;  // group path inside it
  std::string hotrecurfile;   // recurring hot-start file
  std::string hotrecurpath;   // group path inside it
  float hotbegintime = 0.0f;  // time at which a hot-started run begins [h]
  std::string hotsinglestem;  // stem of the single hot-start names
  std::string hotrecurstem;   // stem of the recurring hot-start names

  // ---- Bookkeeping of this implementation ------------------------------------
  // INITIAL_CONDITION_DATE_TIME: the date as a day number (30 December 1899 =
  // 0), turned into ictime once the whole card pass has given the run's start.
  bool icdategiven = false;
  double icdayno = 0.0;
  // The single hot start is written once, at the first step that reaches its
  // time; the recurring one at each step that crosses a multiple of the interval.
  bool hotsingledone = false;
  // What the file gave of the state carried between steps, kept from the
  // reading until the start state is complete (hot_restore_carried).
  bool hotheldread = false;    // Held_Water_Depth was read
  Array<float> hotheld;        // (ncellsD) the water held [m]
  bool hotbtkread = false;     // the total-load correction factors were read
  bool hotsidedoubled = false;   // the velocities beside gates and weirs were read doubled
  std::vector<int> hotgateopen;  // tide-gate cells open (1) or closed (0); empty: not read
  Array<float> hotdpx, hotdpy;  // (ncellsD) pressure gradient of the step's last iteration; empty: not read
  // Per field of the dummy cells a hot start keeps (hot_carry.cpp), the
  // values of cells ncells+1 ... ncellsD; empty: not read.
  std::vector<std::vector<float>> hotdummy;
  // The cross-shore strings' balance velocities, string by string; empty: not read.
  std::vector<float> hotxsu, hotxsv;
  Array<int> hotwet;           // (ncellsD) wet/dry flags of the step the state closes, from the file
                               // where it keeps them, else from the restored levels (HOT_INIT)
  Array<float> hoteta;         // (ncellsD) the water levels as read, before any wet/dry rule (-999 kept);
                               // the explicit solver starts from them
};

}  // namespace zeb
