#!/usr/bin/env bash
# Installs the Debian 12 packages Quillane builds, tests and runs with.
# Idempotent and non-interactive; asks for sudo only when not root.
set -euo pipefail

# debian/control's Build-Depends are the packages down to bash-completion,
# less the benchmark's libbenchmark-dev and hyperfine: the Debian package
# builds and runs no benchmark.
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libftdi1-dev libusb-1.0-0-dev
  python3 python3-ftdi python3-usb ftdi-eeprom usbutils  # independent clients the emulated chip is tested with
  sigrok-cli libftdi1-doc              # more of them: sigrok's ftdi-la driver, libftdi's own async example
  libcli11-dev nlohmann-json3-dev      # quillane-cli: its options and its JSON records
  libtomlplusplus-dev libpugixml-dev   # test plans and the emulated chip's bench files; JUnit XML
  libxml2-utils                        # xmllint: JUnit files checked against their schema
  libsqlitecpp-dev libsqlite3-dev libpqxx-dev  # the results store: SQLite on a station, PostgreSQL for a line
  postgresql-15                        # the throwaway server the results store's tests start
  python3-dev pybind11-dev dh-python python3-pytest  # the quillane Python module, its package and its tests
  hyperfine                            # bench/cli_speed.sh
  qt6-base-dev fonts-liberation        # the panel; Liberation Sans stands in for MS Sans Serif
  qt6-charts-dev qt6-svg-dev libqt6opengl6-dev  # the trend window, its SVG export; Qt Charts' CMake files need Qt OpenGL's
  imagemagick                          # the icon's larger sizes; scripts/screenshot.sh
  groff-base appstream desktop-file-utils bash-completion  # the tests of the installed files
  debhelper lintian                    # scripts/build-deb.sh
  xvfb xauth twm xdotool               # scripts/screenshot.sh
  xfonts-base fonts-urw-base35         # the fonts twm draws its title bars with
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
