// The word list of ADVELIM.TXT and the normal form of answers. The input is
// the word list, a NUL byte, then answer texts separated by NUL bytes.
#include "fuzz/fuzz_folder.h"
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool Setup()
{
    std::string path = FuzzFolder("mw_fuzz_answers_");
    if (chdir(path.c_str()) != 0)
        std::abort();
    setenv("MW_DATADIR", path.c_str(), 1);
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    return true;
}

void CheckNormal(const char *text, size_t size)
{
    std::string buf(text);
    buf.resize(std::max(buf.size() + 1, size));
    NormalizeAnswer(buf.data(), size);
    size_t len = std::strlen(buf.c_str());
    if (len >= size || len >= NORMAL_BUFFER)
        std::abort();
    for (size_t i = 0; i < len; i++) {
        unsigned char c = static_cast<unsigned char>(buf[i]);
        // No white space, punctuation or lower case survives.
        if (c == ' ' || (c >= '\t' && c <= '\r') || (c >= 'a' && c <= 'z') ||
            (c > ' ' && c < 127 && !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = Setup();
    (void)ready;
    const char *begin = reinterpret_cast<const char *>(data);
    const char *end = begin + size;
    const char *split = static_cast<const char *>(std::memchr(begin, '\0', size));
    if (!split)
        split = end;

    if (FILE *f = std::fopen("ADVELIM.TXT", "wb")) {
        std::fwrite(begin, 1, static_cast<size_t>(split - begin), f);
        std::fclose(f);
    }
    try {
        ReadElimination();
    } catch (const PC_ExitRequest &) {
        // A list of 32 K or more is refused: the program would end here.
        LB_Quitting = false;
        FreeElimination();
        LB_FreeAll();
        return 0;
    }

    std::string answers(split < end ? split + 1 : end, end);
    answers.push_back('\0');
    for (const char *text = answers.c_str(); text < answers.c_str() + answers.size(); text += std::strlen(text) + 1) {
        CheckNormal(text, NORMAL_BUFFER);
        CheckNormal(text, 1 + std::strlen(text) % 17);
        char right[NORMAL_BUFFER];
        std::snprintf(right, sizeof right, "%s", text);
        QuestionRecord q{};
        q.text[8] = right;
        q.answerCount = 1;
        if (!MatchTypedAnswer(&q, text))
            std::abort();
    }
    FreeElimination();
    LB_FreeAll();
    return 0;
}
