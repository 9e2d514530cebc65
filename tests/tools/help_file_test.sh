#!/usr/bin/env bash
# The help file as the build made it: beside the program, a compiled help file that holds every
# page of data/help byte for byte, read back with the help-file library's own extractor.
set -euo pipefail
built=$1
sources=$2
command -v extract_chmLib > /dev/null || { echo "extract_chmLib (libchm-bin, scripts/deps.sh) is missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -f "$built/kivra.chm" ] || { echo "no kivra.chm beside the program in $built"; exit 1; }
extract_chmLib "$built/kivra.chm" "$work/out" > "$work/extract.log"
pages=0
for page in "$sources"/*.html "$sources"/*.css "$sources"/*.hhc; do
  name=$(basename "$page")
  [ -f "$work/out/$name" ] || { echo "$name is not in the help file"; exit 1; }
  cmp "$page" "$work/out/$name"
  pages=$((pages + 1))
done
# The project names the start page and the table of contents the viewer shows.
grep -q 'Default topic=index.html' "$sources/kivra.hhp"
[ "$pages" -ge 7 ] || { echo "only $pages pages found"; exit 1; }
# Every page links only to pages that are in the file.
for link in $(grep -oh 'href="[^"#]*"' "$sources"/*.html | sed 's/href="\(.*\)"/\1/' | sort -u); do
  [ -f "$work/out/$link" ] || { echo "a page links to $link, which is not in the help file"; exit 1; }
done
echo "help file holds all $pages pages"
