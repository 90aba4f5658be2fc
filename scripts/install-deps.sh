#!/usr/bin/env bash
# Installs the Debian 12 packages Quillet needs to build, run and test.
# Idempotent: packages already present are left alone; apt-get runs only when
# something is missing. Runs as root, or through sudo when available.
set -euo pipefail

packages=(
  # build
  cmake ninja-build clang lld libclang-rt-14-dev g++ ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-svg-dev qt6-image-formats-plugins libqt6svg6
  libsqlite3-dev libsqlitecpp-dev libssl-dev libicu-dev libglib2.0-dev
  qtkeychain-qt6-dev libheif-dev libbenchmark-dev
  libpoppler-qt6-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libcld2-dev libtesseract-dev libzip-dev liblz4-dev
  qt6-websockets-dev qt6-multimedia-dev libsoxr-dev libpulse-dev
  libpocketsphinx-dev libsphinxbase-dev
  # run time
  pocketsphinx-en-us
  tesseract-ocr-eng tesseract-ocr-spa catdoc
  breeze-icon-theme
  # the emoji of the interface's texts (the home screen's welcome) are drawn in colour from this font
  fonts-noto-color-emoji
  qt6-translations-l10n
  libglib2.0-bin
  # tests
  binutils xvfb xauth xclip dbus sqlite3
  pulseaudio pulseaudio-utils sox pocketsphinx pocketsphinx-testdata espeak-ng
  trayer xdotool appstream desktop-file-utils
  # benchmark anchors
  poppler-utils tesseract-ocr
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build and test packages are installed."
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root or install sudo: missing ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi

# A fresh machine's package manager is often busy at first (its own updates at boot): apt-get waits for the
# package lock a while and says so ("Waiting for cache lock"); the list's lock is not covered by that, so a
# refusal for a lock is tried again, saying so, for up to $QUILLET_APT_LOCK_WAIT seconds in all.
lock_wait="${QUILLET_APT_LOCK_WAIT:-900}"
apt_get() {
  local errors status waited=0
  errors="$(mktemp)"
  while :; do
    status=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2> "$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -qE "Could not get lock|Unable to acquire the .*lock|Unable to lock" "$errors" || [ "$waited" -ge "$lock_wait" ]; then
      rm -f "$errors"
      return "$status"
    fi
    echo "Another program is using the package manager; waiting for it to finish (${waited} s of ${lock_wait} s)..." >&2
    sleep 10
    waited=$((waited + 10))
  done
}

echo "Installing: ${missing[*]}"
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
