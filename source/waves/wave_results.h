// The result fields of a spectrum of the inline copy, finished after its
// solution and forcing and before anything reads them (the transfer to the
// flow cells, the output files).
#pragma once

namespace zeb {

struct Model;

// Forms the height hsw of every computational cell and merges the passes:
//   - with backward reflection the direction becomes that of the vector sum
//     of the forward and reflected heights;
//   - a half-plane run: hsw = forward + reflected height;
//   - a full-plane run, second pass: the energies of the two passes add, the
//     first pass's cell turned by half a turn, (nic + 1 - i, njc + 1 - j),
//     its direction turned back by pi, the period energy-weighted;
//   - a full-plane run, first pass: hsw = the forward height;
//   - a full-plane run: the second pass breaks where either pass breaks and
//     its dissipation is the sum of both (the first pass's kept turned);
// then zeroes the first column of the rows listed in "block.dat" and, on a
// grid whose depth does not vary along the leading columns (no current, no
// wind direction, reflection, blocks or fixed structure depths), copies the
// middle row's height, period, direction, breaking (ibk 1) or dissipation
// (ibk 2 and more) and forcing to every row of those columns.
// Writes no file.
void OUTFILE_INLINE(Model& m);

}  // namespace zeb
