#pragma once
// Marks a C function that the page calls through the module: kept by
// emscripten's linker, and plain C linkage in the native reference build.
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#define BRINDEX_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define BRINDEX_EXPORT extern "C"
#endif
