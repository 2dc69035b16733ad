// Run mode and the coupling (steering) settings between the flow model and
// the wave model, with the constant-wave settings.
#pragma once

#include <string_view>

namespace zeb {

struct Model;
struct CardStream;

void STEERING_DEFAULT(Model& m);
// Reads a coupling card again from the stream when the name is one; ignores
// every other name (there is no claim).
void STEERING_CARDS(Model& m, CardStream& cs, std::string_view card);

void WAVE_DEFAULT(Model& m);
bool WAVE_CARDS(Model& m, CardStream& cs, std::string_view card);
void WAVE_PRINT(Model& m);

}  // namespace zeb
