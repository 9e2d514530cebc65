#!/usr/bin/env bash
# Installs the Debian packages that the build, the data set's generators and the tests need, when
# they are missing. As root it installs; with sudo it uses sudo; otherwise it names the packages.
set -euo pipefail

packages=(
  build-essential cmake pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libvorbisidec-dev
  # The desktop screen saver's state, asked of the X server.
  libx11-dev libxss-dev
  # Data set generators: glyphs from free fonts, the music loop's encoder.
  libfreetype-dev fonts-comfortaa fonts-dejavu-core libvorbis-dev libogg-dev
  # Fuzzing (libFuzzer runs), the blitter benchmark's reference, real-window tests.
  clang libclang-rt-14-dev libpixman-1-dev
  xvfb xauth xdotool imagemagick x11-utils
  # A window manager for the real-window tests of framed windows (the main window, message boxes).
  openbox
  # A headless Wayland compositor, for the crash in the video start on Wayland.
  weston
  # The help file: its compiler, and the library's tools that read it back in the tests.
  fp-utils libchm-bin
  # A sound server of the test's own, and its recorder, for the test of a lost sound device.
  pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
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
