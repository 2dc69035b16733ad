// Hot-start settings.
#pragma once

#include <string>

namespace zeb {

struct HOT_DEF {
  bool coldstart = false;
  bool hotout = false;        // hot-start output requested
  bool hotsingle = false;     // single hot start on
  bool hotrecur = false;      // recurring hot start on
  std::string hotsinglefile;
  std::string hotrecurfile;
  float hstarttime = 0.0f;    // time of the hot-start file [h]; -1 on a cold start
  bool hotfluxread = false;   // the hot-start file supplied the face fluxes

  // ---- Read by the save-point writer -------------------------------------------
  float hotbegintime = 0.0f;  // time at which a continued run begins [h]
};

}  // namespace zeb
