# Compiler settings for the project's own code. JUCE's module sources keep their
# own flags; these apply to targets that link vantrel_project_flags.

add_library (vantrel_project_flags INTERFACE)

if (MSVC)
    # /utf-8: the sources are UTF-8 without a byte-order mark, and the help texts hold Japanese.
    target_compile_options (vantrel_project_flags INTERFACE /W4 /permissive- /utf-8)
else()
    target_compile_options (vantrel_project_flags INTERFACE
        -Wall -Wextra -Wshadow -Wno-unused-parameter -Wno-missing-field-initializers
        -fno-fast-math -fno-finite-math-only)
endif()

if (VANTREL_SANITIZE)
    target_compile_options (vantrel_project_flags INTERFACE
        -fsanitize=${VANTREL_SANITIZE} -fno-omit-frame-pointer)
    target_link_options (vantrel_project_flags INTERFACE -fsanitize=${VANTREL_SANITIZE})
endif()

# Sources named *_avx2.cpp and *_avx512.cpp hold one instruction-set build each
# and are the only places where those instructions may appear; the plug-in picks
# one at run time from the processor's features. They are compiled without
# floating-point contraction, so only the multiply-adds the code asks for are
# fused and each build's rounding is what its source says.
function (vantrel_apply_isa_flags sources)
    foreach (source IN LISTS sources)
        if (source MATCHES "_avx2\\.cpp$")
            if (MSVC)
                set_source_files_properties ("${source}" PROPERTIES COMPILE_OPTIONS "/arch:AVX2")
            else()
                set_source_files_properties ("${source}" PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma;-ffp-contract=off")
            endif()
        elseif (source MATCHES "_avx512\\.cpp$")
            if (MSVC)
                set_source_files_properties ("${source}" PROPERTIES COMPILE_OPTIONS "/arch:AVX512")
            else()
                set_source_files_properties ("${source}" PROPERTIES COMPILE_OPTIONS
                    "-mavx512f;-mavx512dq;-mavx512bw;-mavx512vl;-mavx2;-mfma;-ffp-contract=off")
            endif()
        endif()
    endforeach()
endfunction()
