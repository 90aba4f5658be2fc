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

echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
