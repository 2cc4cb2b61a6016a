# Shared by run.sh --windows and test.sh: the 64-bit Windows build, cross-compiled with MinGW-w64 and run
# under Wine. Source common.sh first.
#
# Debian's framework sources leave out the framework's bundled libpng and libjpeg, and Debian packages neither
# for MinGW, so both are built once, as static libraries, from Debian's own source packages into a cache inside
# the Windows build folder (BUILD/deps). zlib for MinGW is Debian's libz-mingw-w64-dev.

VANTREL_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64
    wine wine64 dpkg-dev python3
)

VANTREL_WINDOWS_TOOLCHAIN="cmake/toolchains/mingw-w64-x86_64.cmake"

vantrel_install_windows_packages ()
{
    vantrel_install_package_list "${VANTREL_WINDOWS_PACKAGES[@]}"
}

# apt-get source needs source entries; add them for the same Debian archive the binary entries name.
vantrel_enable_debian_sources ()
{
    local known
    known="$(apt-cache showsrc libpng1.6 libjpeg-turbo 2>/dev/null || true)"

    if grep -q '^Package: libpng1.6' <<<"$known" && grep -q '^Package: libjpeg-turbo' <<<"$known"; then
        return 0
    fi

    local list="/etc/apt/sources.list.d/vantrel-debian-sources"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi

    echo "Adding source entries for Debian's archive ($list.*)"

    if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
        # deb822 stanzas of the Debian archive itself (not its security archive), as source entries.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*\/debian\/?([ \t\n]|$)/ {
                 sub (/Types:[^\n]*/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/*.sources | $sudo tee "$list.sources" >/dev/null
    fi

    if [ -f /etc/apt/sources.list ]; then
        sed -n 's|^deb \(.*/debian/\? .*\)$|deb-src \1|p' /etc/apt/sources.list | $sudo tee "$list.list" >/dev/null
    fi

    $sudo apt-get update -qq
}

# Builds libpng and libjpeg-turbo for MinGW into BUILD/deps/install once; later calls find them there.
vantrel_build_windows_image_libraries ()
{
    local deps
    deps="$(realpath -m "$1/deps")"
    local prefix="$deps/install"
    local toolchain
    toolchain="$(realpath "$VANTREL_WINDOWS_TOOLCHAIN")"

    if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpegint.h" ]; then
        return 0
    fi

    vantrel_enable_debian_sources
    echo "Building libpng and libjpeg-turbo for MinGW-w64 from Debian's sources into $deps"
    rm -rf "$deps"
    mkdir -p "$deps/src" "$prefix/include" "$prefix/lib"
    (cd "$deps/src" && apt-get source -qq libpng1.6 libjpeg-turbo >/dev/null 2>"$deps/src/apt-get-source.log") || {
        cat "$deps/src/apt-get-source.log" >&2
        return 1
    }

    local png jpeg
    png="$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
    jpeg="$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"
    local zlib="/usr/x86_64-w64-mingw32/lib/libz.a"
    local jobs
    jobs="$(vantrel_build_jobs)"

    # Only the static libraries: no programs, tests or shared libraries. JPEG's SIMD code would need NASM;
    # nothing here decodes JPEG on a hot path.
    cmake -S "$png" -B "$deps/build/png" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY="$zlib" >/dev/null
    cmake --build "$deps/build/png" --parallel "$jobs" --target png_static >/dev/null

    cmake -S "$jpeg" -B "$deps/build/jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -Wno-dev >/dev/null
    cmake --build "$deps/build/jpeg" --parallel "$jobs" --target jpeg-static >/dev/null

    cp "$png/png.h" "$png/pngconf.h" "$deps/build/png/pnglibconf.h" "$prefix/include/"
    cp "$deps/build/png/libpng16.a" "$prefix/lib/"

    # The framework's JPEG reader defines JPEG_INTERNALS, which also wants jpegint.h (not installed by the
    # library's own install step), and includes the headers inside a namespace of its own after the Windows
    # headers, then names that namespace's boolean. The MinGW jconfig.h leaves boolean out when the Windows
    # headers have declared it; here it always declares it, as the same unsigned char.
    cp "$jpeg/jpeglib.h" "$jpeg/jmorecfg.h" "$jpeg/jerror.h" "$jpeg/jpegint.h" "$prefix/include/"
    sed -e '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' \
        "$deps/build/jpeg/jconfig.h" >"$prefix/include/jconfig.h"
    grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"
    cp "$deps/build/jpeg/libjpeg.a" "$prefix/lib/"
}

# Configures and builds the Windows build in BUILD (Release) with the extra CMake arguments given; the
# targets to build follow "--targets".
vantrel_build_windows ()
{
    local build_dir="$1"
    shift
    local cmake_args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--targets" ]; do
        cmake_args+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    targets=("$@")

    vantrel_build_windows_image_libraries "$build_dir"

    local juce_dir
    juce_dir="$(dirname "$(find /usr/lib -path '*/cmake/JUCE-*/JUCEConfig.cmake' -print -quit)")"

    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$VANTREL_WINDOWS_TOOLCHAIN" \
        -DJUCE_DIR="$juce_dir" -Dnlohmann_json_DIR=/usr/share/cmake/nlohmann_json \
        -DVANTREL_MINGW_LIBRARY_PREFIX="$(realpath -m "$build_dir/deps/install")" \
        -DVANTREL_BUILD_BENCH=OFF "${cmake_args[@]}"
    cmake --build "$build_dir" --parallel "$(vantrel_build_jobs)" ${targets[@]+--target "${targets[@]}"}
}

# A Wine prefix that no program has run in, made once per build folder (BUILD/wine-template); every prefix the
# build uses is a hard-linked copy of it, made in a moment (Wine replaces the files it changes rather than writing
# into them, so the copies stay apart).
vantrel_wine_template ()
{
    local template
    template="$(realpath -m "$1/wine-template")"

    if [ ! -f "$template/system.reg" ]; then
        rm -rf "$template"
        env -u DISPLAY WINEPREFIX="$template" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i \
            >/dev/null 2>&1
        WINEPREFIX="$template" wineserver -w
    fi

    echo "$template"
}

# Makes DEST a fresh Wine prefix (a copy of the template of the build folder BUILD).
vantrel_fresh_wine_prefix ()
{
    local template
    template="$(vantrel_wine_template "$1")"
    rm -rf "$2"
    mkdir -p "$(dirname "$2")"
    cp -al "$template" "$2" 2>/dev/null || cp -a "$template" "$2"
}

# Runs a Windows program under Wine, headless (rendering needs no display), in the Wine prefix of the build folder
# BUILD (BUILD/wine, made on first use). Wine's own messages are left out.
vantrel_wine ()
{
    local build_dir="$1"
    shift
    local prefix
    prefix="$(realpath -m "$build_dir/wine")"

    if [ ! -f "$prefix/system.reg" ]; then
        vantrel_fresh_wine_prefix "$build_dir" "$prefix"
    fi

    env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=" wine "$@"
}
