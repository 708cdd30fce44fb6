# Debian packages the scripts install; sourced by scripts/run, scripts/test, scripts/bench and
# scripts/screenshot.

BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config patch
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev
    libxrandr-dev libxrender-dev libgl1-mesa-dev libpng-dev libjpeg-dev
)

TEST_PACKAGES=(
    libgtest-dev libgmock-dev
    xvfb xauth x11-utils fonts-dejavu-core
    locales
    # Runs the engines' baseline and AVX2 builds on any x86-64 processor.
    qemu-user
)

# scripts/screenshot: ImageMagick captures the virtual screen; Python makes the window-manager
# atoms through libX11.
SCREENSHOT_PACKAGES=(
    imagemagick python3
)

# The locale under which the tests check that texts keep their decimal point.
TEST_LOCALE=de_DE.UTF-8

BENCH_PACKAGES=(
    libbenchmark-dev
)

# Installs the packages that are not installed yet (as root, or through sudo).
install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Generates a locale (for example de_DE.UTF-8) unless the system already has it.
ensure_locale() {
    local name=$1
    local language=${name%%.*} charset=${name#*.}
    local normalised
    normalised=$(echo "$name" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
    if locale -a | tr '[:upper:]' '[:lower:]' | grep -qx "$normalised"; then
        return 0
    fi
    echo "Generating the locale $name"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo localedef -i "$language" -f "$charset" "$name"
}

# Configures and builds one build folder with Ninja.
build_tree() {
    local source_dir=$1 build_dir=$2
    shift 2
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build_dir"
}
