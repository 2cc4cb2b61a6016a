#!/usr/bin/env bash
# Checks the Windows module file as a host's loader sees it: a 64-bit DLL that exports the three VST3 entry points
# and imports nothing but the system's own DLLs (the GCC runtime is linked in). Also checks the programs that run
# under Wine the same way. Usage: check_module.sh MODULE.vst3 [PROGRAM.exe ...]
set -euo pipefail

objdump=x86_64-w64-mingw32-objdump

# DLLs every Windows installation has (the API sets and the C runtime included).
system_dll='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|imm32|shlwapi|version|winmm|ws2_32|wsock32|wininet|rpcrt4|dwmapi|uxtheme|opengl32|msvcrt|ucrtbase|api-ms-win-.*|setupapi|crypt32|secur32|bcrypt|ntdll|dwrite|d2d1|dxgi|d3d11|windowscodecs|usp10|iphlpapi|psapi|netapi32|userenv|winspool\.drv|winhttp)\.dll$'

status=0

check_imports ()
{
    local file="$1" foreign
    foreign="$("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | grep -Ev "$system_dll" || true)"

    if [ -n "$foreign" ]; then
        echo "FAIL  $(basename "$file") imports DLLs that are not part of Windows: $(echo "$foreign" | tr '\n' ' ')"
        status=1
    else
        echo "ok    $(basename "$file") imports system DLLs only:" \
            "$("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
    fi
}

module="$1"
shift

if ! grep -q 'file format pei-x86-64' <<<"$("$objdump" -f "$module")"; then
    echo "FAIL  $module is not a 64-bit Windows module"
    exit 1
fi

exports="$("$objdump" -p "$module" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p')"

for entry in GetPluginFactory InitDll ExitDll; do
    if ! grep -q "\] $entry\$" <<<"$exports"; then
        echo "FAIL  $(basename "$module") does not export $entry"
        status=1
    fi
done

[ $status -eq 0 ] && echo "ok    $(basename "$module") exports GetPluginFactory, InitDll and ExitDll"

for file in "$module" "$@"; do
    check_imports "$file"
done

exit $status
