// The input-script reader of the headless machine: any text is either read
// or refused with a message naming its line.
#include "platform/pc_devices.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    text.resize(std::strlen(text.c_str()));  // the reader stops at a NUL, as the loader does
    char error[256] = "";
    if (!PC_ScriptLoad(text.c_str(), error, sizeof error) &&
        std::strncmp(error, "MW_SCRIPT line ", 15) != 0) {
        std::fprintf(stderr, "refused without a message naming the line: %s\n", error);
        __builtin_trap();
    }
    PC_ScriptStop();
    return 0;
}
