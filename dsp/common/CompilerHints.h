#pragma once

// How the audio path asks the compiler to place a function. A rare or slow path stays out of line, so the common
// one that calls it keeps its values in registers and pays none of its set-up; a small step whose call would cost
// more than its work is always inlined. Other compilers take the plain forms.
#if defined(__GNUC__)
#define VANTREL_OUT_OF_LINE __attribute__ ((noinline))
#define VANTREL_RARELY_CALLED __attribute__ ((noinline, cold))
#define VANTREL_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define VANTREL_OUT_OF_LINE
#define VANTREL_RARELY_CALLED
#define VANTREL_ALWAYS_INLINE inline
#endif
