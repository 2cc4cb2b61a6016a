#!/usr/bin/env bash
# The Windows checks, after both builds: the module file, the unit tests under Wine (with each neural kernel build's
# output compared with the Linux suite's), renders and reports compared with the Linux module, the editor as the
# Windows host captures it compared with the Linux picture, and Steinberg's validator built for Windows (when
# shared/tools beside the repository has it, as beside a CI clone).
#
# Usage: run_checks.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup/common.sh
source tools/setup/windows.sh

linux_build="$(realpath "$1")"
windows_build="$(realpath "$2")"
bundle_path="Vantrel_artefacts/Release/VST3/KLV-2850 Vantrel.vst3"
windows_bundle="$windows_build/$bundle_path"
windows_host="$windows_build/bin/vantrel-host.exe"
jobs="$(vantrel_build_jobs)"
work="$windows_build/checks"
rm -rf "$work"
mkdir -p "$work"

vantrel_phase "Windows module file" tests/windows/check_module.sh \
    "$windows_bundle/Contents/x86_64-win/KLV-2850 Vantrel.vst3" "$windows_host" \
    "$windows_build/tests/vantrel_tests.exe"

# Each kernel build's output as the Linux suite computes it, for the Windows suite to compare with its own.
VANTREL_KERNEL_OUTPUT_DIR="$work/kernels" "$linux_build/tests/vantrel_tests" \
    --gtest_filter='KernelBuildExchange.*' >"$work/kernels-linux.log" 2>&1 || {
    cat "$work/kernels-linux.log"
    exit 1
}

export VANTREL_KERNEL_REFERENCE_DIR="$work/kernels"
vantrel_phase "Windows unit tests under Wine" tests/windows/run_unit_tests.sh "$windows_build" "$jobs"
unset VANTREL_KERNEL_REFERENCE_DIR

vantrel_fresh_wine_prefix "$windows_build" "$work/prefix-renders"
vantrel_phase "Windows renders against Linux" /usr/bin/python3 tests/windows/compare_renders.py \
    --linux-host "$linux_build/bin/vantrel-host" --linux-bundle "$linux_build/$bundle_path" \
    --windows-host "$windows_host" --windows-bundle "$windows_bundle" --wine-prefix "$work/prefix-renders" \
    --work "$work/renders" --jobs "$jobs"

vantrel_fresh_wine_prefix "$windows_build" "$work/prefix-snapshot"
vantrel_phase "Windows editor snapshots against Linux" tests/windows/check_snapshot.sh "$linux_build" \
    "$windows_build" "$work/prefix-snapshot" "$work/snapshots"

# The shared tools lie beside the repository (beside a CI clone) or one level further up (beside a worktree).
validator="${VANTREL_WINDOWS_VALIDATOR:-}"
for candidate in ../shared/tools/validator.exe ../../shared/tools/validator.exe; do
    if [ -z "$validator" ] && [ -f "$candidate" ]; then
        validator="$candidate"
    fi
done

if [ -n "$validator" ]; then
    vantrel_fresh_wine_prefix "$windows_build" "$work/prefix-validator"
    vantrel_phase "Steinberg's validator on the Windows module" tests/windows/run_validator.sh "$validator" \
        "$windows_bundle" "$work/prefix-validator" "$work/validator.log"
else
    echo "Steinberg's validator for Windows (shared/tools/validator.exe beside the repository) is not there: not run"
fi
