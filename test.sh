#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the whole test suite: the Linux suite under Xvfb, then
# the Windows checks (the module cross-built with MinGW-w64 into build-windows/ and run under Wine, compared with
# the Linux build). --linux-only skips the Windows checks for a quick local run; other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

windows=1
ctest_args=()
for arg in "$@"; do
    if [ "$arg" = "--linux-only" ]; then
        windows=0
    else
        ctest_args+=("$arg")
    fi
done

vantrel_phase "Linux packages" vantrel_install_packages
vantrel_phase "Linux build" vantrel_build build -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=ON
# One X server for the whole suite, on xvfb-run's default screen. -noreset: a bare server resets whenever its last
# client leaves, and a test process connecting during that reset would lose its connection before its test began.
(cd build && vantrel_phase "Linux tests" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --output-on-failure --parallel "$(nproc)" ${ctest_args[@]+"${ctest_args[@]}"})

if [ $windows -eq 1 ]; then
    source tools/setup/windows.sh
    vantrel_phase "Windows packages" vantrel_install_windows_packages
    vantrel_phase "Windows image libraries" vantrel_build_windows_image_libraries build-windows
    vantrel_phase "Windows build" vantrel_build_windows build-windows -DVANTREL_BUILD_TESTS=ON \
        --targets Vantrel_VST3 VantrelHost vantrel_tests
    tests/windows/run_checks.sh build build-windows
fi
