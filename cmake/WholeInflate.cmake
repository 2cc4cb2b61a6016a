# The whole-buffer inflater (libdeflate) reads the embedded pictures several times faster than a streaming zlib
# inflate. It is linked statically where a static build exists, with its symbols kept inside the module, so the
# module needs no further shared library and cannot clash with a host's own copy. Where it is missing (e.g. on
# Windows) the pictures are read through the framework's streaming decompressor, pixel for pixel the same.

option (VANTREL_USE_LIBDEFLATE "Read the embedded pictures with libdeflate where it is installed" ON)

if (VANTREL_USE_LIBDEFLATE)
    find_path (VANTREL_LIBDEFLATE_INCLUDE_DIR libdeflate.h)
    find_library (VANTREL_LIBDEFLATE_LIBRARY NAMES libdeflate.a deflate)
endif()

function (vantrel_link_whole_inflate target)
    if (VANTREL_USE_LIBDEFLATE AND VANTREL_LIBDEFLATE_INCLUDE_DIR AND VANTREL_LIBDEFLATE_LIBRARY)
        message (STATUS "Whole-buffer inflate: ${VANTREL_LIBDEFLATE_LIBRARY}")
        target_include_directories (${target} PRIVATE "${VANTREL_LIBDEFLATE_INCLUDE_DIR}")
        target_compile_definitions (${target} PRIVATE VANTREL_HAS_LIBDEFLATE=1)
        target_link_libraries (${target} PRIVATE "${VANTREL_LIBDEFLATE_LIBRARY}")

        if (VANTREL_LIBDEFLATE_LIBRARY MATCHES "\\.a$" AND NOT APPLE)
            get_filename_component (archive "${VANTREL_LIBDEFLATE_LIBRARY}" NAME)
            target_link_options (${target} INTERFACE "LINKER:--exclude-libs,${archive}")
        endif()
    else()
        message (STATUS "Whole-buffer inflate: not found, pictures are read through the streaming decompressor")
        target_compile_definitions (${target} PRIVATE VANTREL_HAS_LIBDEFLATE=0)
    endif()
endfunction()
