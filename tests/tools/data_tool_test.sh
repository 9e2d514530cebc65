#!/usr/bin/env bash
# The data tool end to end: a container from text, an archive from a list, and the extractor giving
# back the same bytes; unsafe entry names stay outside the output folder.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export ASAN_OPTIONS=detect_leaks=0

mkdir -p src/sub
printf 'ScorePerPiece 10\nNumLives0 2\n' > tuning.txt
"$tool" cdata tuning.txt src/KIVRA_0.DAC tuning
head -c 3000 /dev/urandom > src/sub/blob.bin
printf 'plain text\r\n' > src/readme.txt
cd src
printf 'KIVRA_0.DAC\nsub/blob.bin\n; a comment line\nreadme.txt   \n' > ../list.txt
"$tool" pack ../game.dat ../list.txt > ../pack.log
cd ..
grep -q 'Adding sub/blob.bin' pack.log

"$tool" extract game.dat out > extract.log
cmp src/KIVRA_0.DAC out/KIVRA_0.DAC
cmp src/sub/blob.bin out/sub/blob.bin
cmp src/readme.txt out/readme.txt
# A second extraction leaves existing files alone.
"$tool" extract game.dat out | grep -q 'already exist : SKIPPING'

# An archive whose list names a path outside the output folder.
mkdir -p deep/inner
printf 'escape' > deep/escape.txt
(cd deep/inner && printf '../escape.txt\n' > list.txt && "$tool" pack ../../bad.dat list.txt > /dev/null)
"$tool" extract bad.dat safe > bad.log || true
grep -q 'Unsafe name' bad.log
test ! -e escape.txt

# show-save and show-scores print what a file holds and refuse what is not such a file.
head -c 1100672 /dev/zero > zero.sav
"$tool" show-save zero.sav > show.log
grep -q '^score 0$' show.log
grep -q '^offered no$' show.log
head -c 100 /dev/zero > short.sav
if "$tool" show-save short.sav 2> show.log; then exit 1; fi
grep -q 'is not 1100672 bytes long' show.log
head -c 96164 /dev/zero > zero.sco
if "$tool" show-scores zero.sco 2> show.log; then exit 1; fi
grep -q 'is not a score file' show.log

# Wrong use is refused with the usage text.
if "$tool" bogus 2> usage.log; then exit 1; fi
grep -q 'usage:' usage.log
echo "data tool: all checks passed"
