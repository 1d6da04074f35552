# Installs the Debian packages that the build, the tests and the show need.
# Sourced by ./test and ./run; does nothing when everything is present.
VELMORA_PACKAGES=(
  cmake make g++ pkg-config clang libclang-rt-14-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libopenal-dev libopenal1
  libjpeg-dev libfreetype-dev libboost-regex-dev zlib1g-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev ffmpeg ccache
)

velmora_setup() {
  local missing=()
  for p in "${VELMORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=sudo; else
      echo "error: packages missing and not running as root: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

velmora_jobs() {
  nproc 2>/dev/null || echo 2
}

# The Windows build and its checks under Wine (./test): the mingw-w64 cross
# compiler, Wine with its 32-bit half, the source package libjpeg is built
# from (deb-src lines), ImageMagick and xdotool for the frame comparison and
# the dialog check, NSIS for the installer.
VELMORA_WINDOWS_PACKAGES=(
  g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
  wine wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 nsis dpkg-dev imagemagick xdotool ccache
)

velmora_setup_windows() {
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=sudo; else
      echo "error: the Windows build needs packages and this is not root" >&2
      return 1
    fi
  fi
  local update=0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    update=1
  fi
  if ! grep -rqs '^Types: deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # Source lines for the same archive and suites as the binary ones.
    local source
    for source in /etc/apt/sources.list.d/*.sources; do
      [ -f "$source" ] || continue
      sed 's/^Types: deb$/Types: deb-src/' "$source" | $sudo tee "${source%.sources}-src.sources" >/dev/null
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | $sudo tee -a /etc/apt/sources.list.d/velmora-src.list >/dev/null
    fi
    update=1
  fi
  local missing=()
  for p in "${VELMORA_WINDOWS_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ] && [ $update -eq 0 ]; then
    return 0
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing packages: ${missing[*]}"
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
