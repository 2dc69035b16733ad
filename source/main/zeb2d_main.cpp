// zeb2d: the coupled depth-averaged coastal process model.
#include "main/main_program.h"

int main(int argc, char** argv) { return zeb::zeb2d_main(argc, argv); }
