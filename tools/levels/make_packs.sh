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
made=$(mktemp)
trap 'rm -f "$made"' EXIT

# group FILE SIZE COUNT SEED [extra generate options]: appends one run of levels to a pack.
# No level repeats one made before in any pack, turned, mirrored or recoloured (--avoid).
# Levels are ordered by grade (the techniques a player needs; `check --stats` prints it);
# size groups are laid out in pages of 20 (the level selection's page) that rise in a
# sawtooth, and each group keeps to a grade range that starts about where the group before
# it ends, so difficulty does not fall back at a change of size, and each pack's range lies
# above the one before it in the pack list.
group() {
  file=$1 size=$2 count=$3 seed=$4
  shift 4
  "$tool" generate --size "$size" --count "$count" --seed "$seed" --threads "$threads" --avoid "$made" "$@" \
    >>"$out/$file.wld"
  cat "$out/$file.wld" >"$made.pack" && sort -u "$made" "$made.pack" >"$made.all" && mv "$made.all" "$made"
  rm -f "$made.pack"
}
paged() { group "$@" --page 20; }

rm -f "$out/meadow.wld" "$out/classic.wld" "$out/tunnels.wld" "$out/grand.wld" \
  "$out/expanse.wld" "$out/frontier.wld" "$out/summit.wld"

# Meadow (open). Its first page teaches on 5x5 boards with two to four ropes, one idea a few
# levels at a time, chosen by the grader: corners and edges that force a rope on (three ropes
# first, then four), a rope lying alongside itself, a region that only one rope can fill, a
# one-step trial, and a last few that ask for two or more. Then 5x5 and 6x6 boards that rise.
group meadow 5x5 3 51 --ropes 3-3 --grade 0-0 --blocks 0 --longest 10
group meadow 5x5 3 52 --ropes 4-4 --grade 0-0 --blocks 0
group meadow 5x5 3 53 --ropes 2-4 --grade 0-0 --blocks 1-4
group meadow 5x5 4 54 --ropes 3-4 --grade 1-3 --blocks 0
group meadow 5x5 4 55 --ropes 2-4 --grade 4-8 --blocks 6
group meadow 5x5 3 56 --ropes 3-4 --grade 9-40 --blocks 6
paged meadow 5x5 40 501 --grade 1-9
paged meadow 6x6 60 601 --grade 10-24
# Classic (locked): 7x7 to 9x9.
paged classic 7x7 60 701 --grade 8-30
paged classic 8x8 60 801 --grade 20-60
paged classic 9x9 60 901 --grade 40-120
# Tunnels (locked): a tunnel hides the line of the rope that passes under it and changes
# nothing else (the rules and the one solution are those of the board without tunnels).
paged tunnels 6x6 40 611 --tunnels 1 --grade 20-50
paged tunnels 7x7 40 711 --tunnels 2 --grade 40-90
paged tunnels 8x8 40 811 --tunnels 3 --grade 80-160
# Grand (locked): the largest boards judged by the SAT check, with up to every one of the
# sixteen colours.
paged grand 10x10 60 1001 --ropes 11-14 --grade 100-200
paged grand 10x12 40 1201 --ropes 14-16 --grade 200-300
paged grand 11x11 60 1101 --ropes 13-16 --grade 300-450
paged grand 12x11 20 1211 --ropes 14-16 --grade 450-900
paged grand 12x12 20 1212 --ropes 14-16 --grade 900-2000
# Expanse, Frontier and Summit (locked): 13x13, 14x14 and 15x15 with 14 to 16 ropes. Beyond
# 12x12 every candidate is judged by the direct search bounded to 200 branch points (the
# generator's default for boards over 144 cells, named here so the packs do not move with it).
# Ropes stay short enough to share the board (at most 15 % of it, and fewer than 25 cells on
# 15x15), with at most two square blocks of one rope a level.
paged expanse 13x13 120 1301 --ropes 14-16 --effort 200 --longest 22 --blocks 2 --grade 400-1800
paged frontier 14x14 120 1401 --ropes 14-16 --effort 200 --longest 23 --blocks 2 --grade 700-2400
paged summit 15x15 120 1501 --ropes 14-16 --effort 200 --longest 24 --blocks 2 --grade 800-6000

wc -l "$out"/*.wld
