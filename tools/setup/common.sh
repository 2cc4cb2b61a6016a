# Shared by run.sh and test.sh: the Debian packages the build needs, and the build itself.

VANTREL_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source nlohmann-json3-dev libgtest-dev libbenchmark-dev libdeflate-dev
    libcurl4-openssl-dev libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxtst-dev libxdamage-dev
    xvfb xauth alsa-utils
)

vantrel_install_packages ()
{
    vantrel_install_package_list "${VANTREL_PACKAGES[@]}"
}

# Installs those of the named Debian packages that are missing.
vantrel_install_package_list ()
{
    local missing=()
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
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

# Runs a command as one named phase of a run and says how long it took (a failing command ends the run).
vantrel_phase ()
{
    local name="$1"
    shift
    local start=$SECONDS
    echo "== $name"
    "$@"
    echo "== $name: done in $((SECONDS - start)) s"
}

# Parallel compile jobs: every core, or VANTREL_BUILD_JOBS where the machine is shared.
vantrel_build_jobs ()
{
    echo "${VANTREL_BUILD_JOBS:-$(nproc)}"
}

vantrel_build ()
{
    local build_dir="$1"
    shift
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build_dir" --parallel "$(vantrel_build_jobs)"
}
