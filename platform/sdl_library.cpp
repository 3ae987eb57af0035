// Loading the SDL library on first use (see platform/sdl_internal.h): the
// table of its functions, filled by name from the shared library.
#define MW_SDL_REAL_NAMES
#include "platform/sdl_internal.h"

#include <cstdio>
#include <dlfcn.h>

SdlLibrary SDLL_Library;

namespace {

// The outcome of the first load attempt; every later SDLL_Load call returns it without trying
// again.
enum { NOT_TRIED, LOADED, FAILED } state = NOT_TRIED;
char error[256];

}  // namespace

bool SDLL_Load()
{
    if (state != NOT_TRIED)
        return state == LOADED;
    // Marked failed before trying, so each early return below leaves a failure that is never
    // retried.
    state = FAILED;
    void *library = nullptr;
    // The versioned name is tried first and the plain name second; the first one that opens is
    // used.
    for (const char *name : {"libSDL2-2.0.so.0", "libSDL2.so"})
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr)
            break;
    if (!library) {
        const char *why = dlerror();
        std::snprintf(error, sizeof error, "the SDL2 library could not be loaded (%s)", why ? why : "not found");
        return false;
    }
    // Every function is still looked up after one is missing, but the error names only the first
    // missing one.
    bool complete = true;
#define MW_SDL_FIND(name)                                                                           \
    SDLL_Library.name = reinterpret_cast<decltype(SDLL_Library.name)>(dlsym(library, #name));       \
    if (!SDLL_Library.name && complete) {                                                           \
        std::snprintf(error, sizeof error, "the SDL2 library has no function %s (too old?)", #name); \
        complete = false;                                                                           \
    }
    MW_SDL_FUNCTIONS(MW_SDL_FIND)
#undef MW_SDL_FIND
    if (complete)
        state = LOADED;
    // When a function is missing, the state stays FAILED even though the table may hold some found
    // pointers.
    return complete;
}

bool SDLL_Loaded()
{
    return state == LOADED;
}

const char *SDLL_Error()
{
    return error;
}
