/* Preloaded after a sanitizer runtime into programs that do not link it (Ardour's session program and its
   plug-in scanner). A preloaded runtime starts on the first call it intercepts, and in those programs that
   is a malloc made by a library's constructor inside bindtextdomain or newlocale, while glibc holds its
   message-catalogue or locale lock; the runtime's start-up then asks glibc for a message under that same
   lock, which leaves the lock broken and the program hung the next time it is taken. These functions start
   the runtime with a malloc of their own first, then call glibc's.
     cc -shared -fPIC -O1 -o sanitizer_first.so sanitizer_first.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <locale.h>
#include <stdlib.h>

static void startRuntime (void)
{
    void* volatile first = malloc (16); /* volatile: the pair must not be optimised away */
    free (first);
}

char* bindtextdomain (const char* domain, const char* directory)
{
    static char* (*real) (const char*, const char*) = NULL;
    startRuntime();
    if (real == NULL)
        real = (char* (*) (const char*, const char*)) dlsym (RTLD_NEXT, "bindtextdomain");
    return real (domain, directory);
}

locale_t newlocale (int mask, const char* name, locale_t base)
{
    static locale_t (*real) (int, const char*, locale_t) = NULL;
    startRuntime();
    if (real == NULL)
        real = (locale_t (*) (int, const char*, locale_t)) dlsym (RTLD_NEXT, "newlocale");
    return real (mask, name, base);
}

char* setlocale (int category, const char* name)
{
    static char* (*real) (int, const char*) = NULL;
    startRuntime();
    if (real == NULL)
        real = (char* (*) (int, const char*)) dlsym (RTLD_NEXT, "setlocale");
    return real (category, name);
}
