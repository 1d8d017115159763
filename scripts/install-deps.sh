#!/usr/bin/env bash
# Installs the Debian packages that building and testing Orvandelle need.
# Runs apt-get only when something is missing; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  # The font configuration is loaded on a thread at start-up (Qt draws with it).
  libfontconfig-dev
  # The reading log (statistics.sqlite3).
  libsqlite3-dev
  # The help window draws the program's icon from its SVG.
  qt6-svg-dev
  # The start-up harness watches the X server: windows mapped (xcb) and drawn
  # into (the DAMAGE extension).
  libxcb1-dev libxcb-damage0-dev xvfb
  # The install check runs the desktop's validators on the installed files.
  desktop-file-utils appstream
  # Background music: Qt Multimedia on GStreamer, with the plugins for WAV,
  # FLAC and MP3 (good) and Ogg Vorbis (base); the encoders make the tests'
  # MP3, Ogg and FLAC files.
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  lame vorbis-tools flac
  # The fuzz build (scripts/fuzz.sh): clang and its libFuzzer runtime.
  clang libclang-rt-14-dev
  # Books: EPUB and zipped FB2 are zip files (libzip), their documents XML (expat).
  libzip-dev libexpat1-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
