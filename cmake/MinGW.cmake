# What a cross build for 64-bit Windows with MinGW-w64 adds (nothing on other platforms):
# - the GCC runtime (libstdc++, libgcc, winpthread) linked statically, so the module and the programs import
#   nothing but the system's own DLLs and a host needs no MinGW runtime beside them;
# - objects with more sections than the default COFF limit (the framework's large unity sources);
# - vector moves that need no alignment: the Windows x64 stack is only 16-byte aligned, and GCC for Windows
#   cannot realign it, yet may address a 32- or 64-byte stack slot (a spill or a local of the AVX2 and AVX-512
#   kernels) with an aligned move, which faults at run time; the assembler encodes every aligned move as an
#   unaligned one (just as fast on aligned data), so no change to a kernel can bring that fault back;
# - the image libraries the framework's graphics module reads PNG and JPEG with. Debian's framework sources
#   leave out their bundled copies, so they come from static builds for MinGW (tools/setup/windows.sh makes
#   them from Debian's source packages) and Debian's zlib for MinGW;
# - the JSON library's headers without the build machine's own: its package names /usr/include, where the build
#   machine's C library headers would shadow MinGW's.

if (NOT MINGW)
    function (vantrel_link_framework_image_libraries target)
    endfunction()

    return()
endif()

target_compile_options (vantrel_project_flags INTERFACE -Wa,-mbig-obj -Wa,-muse-unaligned-vector-move)
target_link_options (vantrel_project_flags INTERFACE -static)

set (VANTREL_MINGW_LIBRARY_PREFIX "" CACHE PATH "Where the static libpng and libjpeg built for MinGW-w64 are installed")

foreach (file include/png.h include/jpeglib.h include/jpegint.h lib/libpng16.a lib/libjpeg.a)
    if (NOT EXISTS "${VANTREL_MINGW_LIBRARY_PREFIX}/${file}")
        message (FATAL_ERROR "VANTREL_MINGW_LIBRARY_PREFIX (\"${VANTREL_MINGW_LIBRARY_PREFIX}\") lacks ${file}: "
                             "build the image libraries with tools/setup/windows.sh (./run.sh --windows does)")
    endif()
endforeach()

set (cross_includes "${CMAKE_BINARY_DIR}/cross-includes")
file (MAKE_DIRECTORY "${cross_includes}")
get_target_property (json_includes nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
find_path (VANTREL_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS ${json_includes} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
           REQUIRED)
file (CREATE_LINK "${VANTREL_JSON_INCLUDE_DIR}/nlohmann" "${cross_includes}/nlohmann" SYMBOLIC)
set_target_properties (nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${cross_includes}")

find_library (VANTREL_MINGW_ZLIB NAMES libz.a REQUIRED)

add_library (vantrel_framework_image_libraries INTERFACE)
target_include_directories (vantrel_framework_image_libraries INTERFACE "${VANTREL_MINGW_LIBRARY_PREFIX}/include")
target_link_libraries (vantrel_framework_image_libraries INTERFACE
    "${VANTREL_MINGW_LIBRARY_PREFIX}/lib/libpng16.a" "${VANTREL_MINGW_LIBRARY_PREFIX}/lib/libjpeg.a"
    "${VANTREL_MINGW_ZLIB}")

# Every target that compiles the framework's graphics module (the plug-in library, the host).
function (vantrel_link_framework_image_libraries target)
    target_link_libraries (${target} PRIVATE vantrel_framework_image_libraries)
endfunction()
