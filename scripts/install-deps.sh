#!/usr/bin/env bash
# Installs, with apt-get, every Debian package Blockwerk needs to build, test and run.
# Does nothing when all of them are already there, so it is cheap to call from every script.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config libx11-dev
  qtbase5-dev qt3d5-dev qtdeclarative5-dev qtquickcontrols2-5-dev qtdeclarative5-dev-tools
  # the QML modules the documents import at run time
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
  qml-module-qtquick-templates2 qml-module-qtquick-layouts qml-module-qtquick-shapes
  qml-module-qtqml-models2 qml-module-qt3d qml-module-qtquick-scene3d qml-module-qttest
  qml-module-qtquick-dialogs qml-module-qt-labs-settings
  # the panels' icons are SVG
  libqt5svg5
  # OpenGL in software when there is no GPU
  libgl1-mesa-dri libglx-mesa0
  # headless runs, screenshots and the lint gates
  xvfb xauth xdotool x11-utils imagemagick desktop-file-utils clang-format valgrind
  # the benchmarks
  libbenchmark-dev
  # the Debian package (cpack -G DEB) and the install test
  dpkg-dev file libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
