#!/bin/sh
# Writes bed.h5 of the sediment case from the bed file of sediment_init (the
# same 10 by 6 basin grid): the KOVA dataset groups D16, D50 and D84 as they
# are there, D90 (5 to 10.9 mm, coarser than D84) and Hard (hard-bottom
# depths, 5 to 10.9 m) copies of Length, and the cell strings North and
# Source, each the north string with a series "Sediment" for all classes
# together (the first class's series there; the case has more classes than
# the three series).  Stored contiguous in the newest format to keep the file
# small.  usage: make_bed.sh (in this directory)
set -e
src=../sediment_init/bed.h5
rm -f bed.h5 bed_raw.h5
copy() { h5copy -p -i "$src" -o bed_raw.h5 -s "$1" -d "$2"; }
copy "/File Type" "/File Type"
copy "/File Version" "/File Version"
for d in D16 D50 D84; do copy /Datasets/$d /Datasets/$d; done
copy /Datasets/Length /Datasets/D90
copy /Datasets/Length /Datasets/Hard
copy /Strings/North /Strings/North
copy /Strings/North /Strings/Source
copy /Strings/North/Sediment_1 /Strings/North/Sediment
copy /Strings/North/Sediment_1 /Strings/Source/Sediment
h5repack -L -l CONTI bed_raw.h5 bed.h5
rm -f bed_raw.h5
