#!/usr/bin/env bash
# Installs the Debian packages that the given purposes need, when they are missing:
#   playing       the game, its data set and its help file (scripts/play.sh)
#   testing       the sanitizer build and its tests (scripts/test.sh)
#   fuzzing       the libFuzzer harnesses (scripts/fuzz.sh)
#   benchmarking  the benchmarks (bench/) and their scripts
# Each purpose needs the playing set as well: every build makes the data set. As root it installs;
# with sudo it uses sudo; otherwise it names the packages and the command to install them.
# Usage: deps.sh PURPOSE...
set -euo pipefail

# One package a line, each list under the purpose that needs it.
playing=(
  build-essential
  cmake
  pkg-config
  libsdl2-dev
  zlib1g-dev
  libpng-dev
  libjpeg62-turbo-dev
  libvorbisidec-dev
  # The desktop screen saver's state, asked of the X server.
  libx11-dev
  libxss-dev
  # Data set generators: glyphs from free fonts, the music loop's encoder.
  libfreetype-dev
  fonts-comfortaa
  fonts-dejavu-core
  libvorbis-dev
  libogg-dev
  # The help file's compiler.
  fp-utils
)
testing=(
  # The test builds' build tool: it spends less of its own time on a build than make.
  ninja-build
  libgtest-dev
  libgmock-dev
  # The second build, with clang under ThreadSanitizer (scripts/test_clang_threads.sh).
  clang
  libclang-rt-14-dev
  # The LLVM linker: it links the large sanitizer builds several times faster.
  lld
  # Real-window tests: an X server, input, screenshots, window properties.
  xvfb
  xauth
  xdotool
  imagemagick
  x11-utils
  # A window manager for the real-window tests of framed windows (the main window, message boxes).
  openbox
  # The help file's library tools, which read it back.
  libchm-bin
  # A headless Wayland compositor, for the crash in the video start on Wayland.
  weston
  # A sound server of the test's own, and its recorder, for the test of a lost sound device.
  pulseaudio
  pulseaudio-utils
)
fuzzing=(
  clang
  libclang-rt-14-dev
)
benchmarking=(
  libbenchmark-dev
  # The blitter benchmark's reference.
  libpixman-1-dev
  # scripts/present_bench.sh: the game in a real window.
  xvfb
  xauth
  xdotool
  imagemagick
)

[ $# -gt 0 ] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
packages=("${playing[@]}")
for purpose in "$@"; do
  case $purpose in
    playing) ;;
    testing) packages+=("${testing[@]}") ;;
    fuzzing) packages+=("${fuzzing[@]}") ;;
    benchmarking) packages+=("${benchmarking[@]}") ;;
    *) echo "deps.sh: no purpose '$purpose' (playing, testing, fuzzing, benchmarking)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo_cmd=(sudo)
else
  echo "These Debian packages are missing and this user cannot install them:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them as root with: apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
