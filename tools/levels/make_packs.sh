#!/bin/sh
# Regenerates the shipped level packs from fixed seeds. The output does not depend on
# the thread count, so the files come out byte for byte the same on every machine.
# usage: tools/levels/make_packs.sh BUILD_DIR [THREADS]
set -eu
build=${1:?usage: make_packs.sh BUILD_DIR [THREADS]}
threads=${2:-4}
tool="$build/tools/levels/strandix-levels"
here=$(cd "$(dirname "$0")/../.." && pwd)
out="$here/assets/worlds"
mkdir -p "$out"

# group FILE SIZE COUNT SEED [extra generate options]: appends one size group to a pack.
# From the second group of a pack on, half the levels need a real decision (--decisions 50).
group() {
  file=$1 size=$2 count=$3 seed=$4
  shift 4
  "$tool" generate --size "$size" --count "$count" --seed "$seed" --threads "$threads" "$@" >>"$out/$file.wld"
}

rm -f "$out/meadow.wld" "$out/classic.wld" "$out/tunnels.wld" "$out/grand.wld" \
  "$out/expanse.wld" "$out/frontier.wld" "$out/summit.wld"

# Meadow (open): gentle 5x5 and 6x6 boards. Its first level is chosen by hand: the first board
# a player meets (six ropes of three to six cells), which the end-to-end tests and
# docs/screens/tour.script play cell by cell.
echo "5,5,0,0,0;10,5,0,1,2,7;4,3,8,13;6,11,16;9,14,19,24;12,17,18;15,20,21,22,23" >"$out/meadow.wld"
group meadow 5x5 59 501
group meadow 6x6 60 601 --decisions 50
# Classic (locked): 7x7 to 9x9.
group classic 7x7 60 701
group classic 8x8 60 801 --decisions 50
group classic 9x9 60 901 --decisions 50
# Tunnels (locked): boards with tunnel cells that hide the rope's turns beneath them.
group tunnels 6x6 40 611 --tunnels 1
group tunnels 7x7 40 711 --tunnels 2 --decisions 50
group tunnels 8x8 40 811 --tunnels 3 --decisions 50
# Grand (locked): the largest boards, with up to every one of the sixteen colours.
group grand 10x10 60 1001 --ropes 11-14
group grand 10x12 40 1201 --ropes 14-16 --decisions 50
group grand 11x11 60 1101 --ropes 13-16 --decisions 50
group grand 12x11 20 1211 --ropes 14-16 --decisions 50
group grand 12x12 20 1212 --ropes 14-16 --decisions 50
# Expanse, Frontier and Summit (locked): 13x13, 14x14 and 15x15 with 14 to 16 ropes. Beyond
# 12x12 every candidate is judged by the direct search bounded to 200 branch points (the
# generator's default for boards over 144 cells, named here so the packs do not move with it).
group expanse 13x13 120 1301 --ropes 14-16 --effort 200 --decisions 50
group frontier 14x14 120 1401 --ropes 14-16 --effort 200 --decisions 50
group summit 15x15 120 1501 --ropes 14-16 --effort 200 --decisions 50

wc -l "$out"/*.wld
