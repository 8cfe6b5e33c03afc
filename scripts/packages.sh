#!/usr/bin/env bash
# The one list of Debian packages the workstation, its tests and its tools need.
# Sourced by run.sh and test.sh; installs only what is missing.
FIELDPOST_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-ibase libgl-dev
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libcurl4-openssl-dev zlib1g-dev libssl-dev openssl
  libcups2-dev cups cups-client cups-bsd
  libzint-dev
  qt6-webengine-dev
  fonts-liberation2 poppler-utils libzxing-dev
  libbenchmark-dev liblua5.4-dev clang libclang-rt-14-dev valgrind clang-format
  xvfb xauth
)

install_missing_packages() {
  local missing=()
  local p
  for p in "${FIELDPOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
