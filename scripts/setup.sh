#!/usr/bin/env bash
# Installs everything Torvelin needs to build, run and test on Debian 12, from Debian's packages.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake ninja-build g++ pkg-config
  # Qt 6: window, Quick 3D scene, controls, pictures
  qt6-base-dev qt6-declarative-dev qt6-quick3d-dev qt6-shadertools-dev
  qt6-svg-dev libxkbcommon-dev libgl-dev libvulkan-dev
  qml6-module-quick3d qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-dialogs qml6-module-qtqml-workerscript
  fonts-ipafont-gothic fonts-dejavu-core
  # Qt's own texts (the buttons of its boxes) in Japanese
  qt6-translations-l10n
  # sound output to the desktop's sound server (the program mixes its sounds itself)
  libpulse-dev
  # gamepads (only SDL's game-controller layer; the window stays Qt's)
  libsdl2-dev
  # the command line (CLI11) and the check that an X server answers (libxcb)
  libcli11-dev libxcb1-dev
  # the lesson files' reader (JSON)
  nlohmann-json3-dev
  # installing: the Debian package (cpack runs dpkg-shlibdeps), and the install tests' checks of
  # the menu entry, the AppStream metainfo, the manual pages and the package's programs
  dpkg-dev desktop-file-utils appstream man-db file
  # tests and benchmarks, and the house style and clang-tidy's checks that tests hold the code to
  libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy
  xvfb xauth libgl1-mesa-dri xdotool imagemagick
  # the report card's tests read the PDF back (pdftotext, pdfinfo)
  poppler-utils
  # the learners' record's tests read the CSV back with Python's csv module, a reader of its own
  python3
  # the sound tests run a PulseAudio server of their own and record what the program plays
  pulseaudio pulseaudio-utils sox
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
