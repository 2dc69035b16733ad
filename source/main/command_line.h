// The command line, the console prompts and the run's derived file names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct Model;

// Classifies the arguments (or asks at the console when there are none) and
// sets the run mode, the input files, the coupling settings of arguments 3 to
// 6 and the derived names ctlfile, flowpath, casename, mpfile, dgfile, telfile.
void GET_COM_ARG(Model& m, const std::vector<std::string>& args);
// The older variant, called by nothing in the model: "INLINE" only in upper
// case, no "tools" or legacy project files, missing files stop through
// DIAG_PRINT_ERROR, and the grid file defaults to <case>_grid.h5 beside the
// card file (the grid card is not looked up); the telescoping file is always
// <case>.tel there.
void GET_COM_ARG_V2(Model& m, const std::vector<std::string>& args);

// True when the first argument asks for the usage ("--help" or "-h"): the
// program then prints command_line_usage() and ends, reading nothing and
// leaving any diagnostic log as it was.
bool asks_for_usage(const std::vector<std::string>& args);
std::vector<std::string> command_line_usage();

// True when a line of the text file begins with the token card; value then
// holds the rest of that line (without the card name and the blanks around it).
bool FINDCARD(const std::string& file, std::string_view card, std::string& value);

}  // namespace zeb
