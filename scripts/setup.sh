#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config python3
  liblua5.3-dev zlib1g-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev
  libutfcpp-dev libpcre2-dev libzxing-dev libzip-dev libpugixml-dev
  libstb-dev libfreetype-dev libharfbuzz-dev fonts-dejavu-core fonts-wqy-microhei libsdl2-dev libcpp-httplib-dev
  libprotobuf-dev protobuf-compiler libmpg123-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsimdjson-dev libdeflate-dev libsoundtouch-dev libmp3lame-dev nginx xvfb
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "setup: installing ${missing[*]}"
install() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
# Empty package lists, or an install that fails for want of them, ask for one update.
if ! ls /var/lib/apt/lists/*_Packages* >/dev/null 2>&1 || ! install; then
  $SUDO apt-get update
  install
fi
