#!/usr/bin/env bash
# Installs, with apt-get, every Debian package Blockwerk needs to build and run; with --tests,
# also the programs only the tests run (some of them large). Does nothing when all of them are
# already there, so it is cheap to call from every script.
set -euo pipefail

with_tests=no
[ "${1:-}" = "--tests" ] && with_tests=yes

packages=(
  # build
  cmake g++ make pkg-config libx11-dev
  qtbase5-dev qt3d5-dev qtdeclarative5-dev qtquickcontrols2-5-dev qtdeclarative5-dev-tools
  # the QML modules the documents import at run time
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
  qml-module-qtquick-templates2 qml-module-qtquick-layouts qml-module-qtquick-shapes
  qml-module-qtqml-models2 qml-module-qt3d qml-module-qtquick-scene3d qml-module-qttest
  # the file dialogs: without a desktop's own dialogs they fall back to Qt Quick Controls 1
  qml-module-qtquick-dialogs qml-module-qtquick-controls qml-module-qt-labs-folderlistmodel
  qml-module-qt-labs-settings qml-module-qtquick-privatewidgets
  # the panels' icons are SVG
  libqt5svg5
  # OpenGL in software when there is no GPU
  libgl1-mesa-dri libglx-mesa0
  # headless runs, screenshots and the lint gates
  xvfb xauth xdotool x11-utils imagemagick desktop-file-utils clang-format valgrind
  # the benchmarks
  libbenchmark-dev
  # export: the format libraries (lib3mf reads 3MF back in the tests)
  libassimp-dev lib3mf-dev zlib1g-dev
  # the solid booleans of groups with holes
  libcgal-dev libgmp-dev libmpfr-dev
  # the Debian package (cpack -G DEB) and the install test
  dpkg-dev file libxml2-utils
)

# Only the tests run these: the checks the export tests run on what they write, and the slicer
# that prints the 3MF and STL exports (large: the app's own first command does not wait for it).
test_packages=(
  admesh zzuf nodejs prusa-slicer
)
if [ "$with_tests" = yes ]; then
  packages+=("${test_packages[@]}")
  # npm comes with some builds of nodejs and conflicts with Debian's own npm package there: ask
  # for it only where it is missing.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Khronos glTF Validator, at the version the lock file holds, in the export tests' folder.
[ "$with_tests" = yes ] || exit 0
checks="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/export" && pwd)"
if [ ! -f "$checks/node_modules/gltf-validator/package.json" ]; then
  echo "Installing the glTF Validator into $checks/node_modules"
  npm ci --prefix "$checks" --no-audit --no-fund --loglevel=error
fi
