#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the whole test suite under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

vantrel_install_packages
vantrel_build build -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=ON

cd build
xvfb-run -a ctest --output-on-failure --parallel "$(nproc)" "$@"
