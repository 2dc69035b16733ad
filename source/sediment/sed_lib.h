// Sediment routines shared inside the subsystem: the input records of size
// classes and bed layers and their card blocks, and the settings the card
// reader resolves once every card file has been read.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct Model;
struct CardStream;

// Makes sedclass hold exactly nsed records: the first ones stay, new ones get
// the record defaults.
void SEDCLASS_RESIZE(Model& m);
// Makes bedlay hold exactly nlay records (nlay 0 becomes 1 first).
void BEDLAY_RESIZE(Model& m);
// Reads a SEDIMENT_SIZE_CLASS_BEGIN block (the stream is after its first
// line): adds one size class, then sorts the classes by diameter.
void SEDCLASS_BLOCK(Model& m, CardStream& cs);
// Reads a BED_LAYER_BEGIN block (the stream is after its first line).
void BEDLAY_BLOCK(Model& m, CardStream& cs);

// The slot (1..13) of percentile p in iper, 0 when p is not offered.
int sed_percentile_slot(const Model& m, int p);

// After every card file: the settings that depend on cards of other readers
// (the bed-change start after the hydrodynamic ramp).
void sed_resolve_after_cards(Model& m);

// The most size classes and bed layers the cards may ask for.
inline constexpr int kSedMaxClasses = 100;
inline constexpr int kSedMaxLayers = 100;

// "  File: <path>, line <n>" for the card line just read.
std::string sed_card_where(const CardStream& cs);
// A value that the card cannot take: stops the run naming the card, the file,
// the line and why.
[[noreturn]] void sed_card_error(Model& m, CardStream& cs, std::string_view card, const std::string& why);

}  // namespace zeb
