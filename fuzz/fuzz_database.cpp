// Opens arbitrary bytes as a question database and reads everything in it:
// every question, every resource. A malformed file must end with a message
// and exit code 1, never a crash. When the question area fits in memory the
// questions are read once from the cached copy and once from the file with
// the same memory left over, and the two runs must agree exactly, failures
// included.
#include "database/database.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string databaseDir;   // a temporary folder holding the database
std::string fuzzDatabase;  // the temporary file, without ".MWD"
char messageBuffer[4096];   // the program's fatal messages land here

void RemoveFiles()
{
    std::remove((fuzzDatabase + ".MWD").c_str());
    rmdir(databaseDir.c_str());
}

void Setup()
{
    if (!fuzzDatabase.empty())
        return;
    char pattern[] = "/dev/shm/mwfuzz.XXXXXX";
    char fallback[] = "/tmp/mwfuzz.XXXXXX";
    const char *dir = mkdtemp(pattern);
    if (!dir)
        dir = mkdtemp(fallback);
    if (!dir)
        std::abort();
    databaseDir = dir;
    fuzzDatabase = databaseDir + "/FUZZ";
    std::atexit(RemoveFiles);
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    // The messages go to memory: they are compared between runs and would
    // only flood the fuzzer's output. (The C library lets stderr be replaced.)
    stderr = fmemopen(messageBuffer, sizeof messageBuffer, "w");
    if (!stderr)
        std::abort();
}

std::string TakeMessage()
{
    std::fflush(stderr);
    std::string message(messageBuffer);
    std::rewind(stderr);
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    LB_Quitting = false;
    return message;
}

struct Run {
    std::vector<std::string> outcomes;
    bool cached = false;
    uint32_t cacheCost = 0;
};

void ResetAll()
{
    DB_CloseDatabase();
    LB_FreeAll();
    LB_Quitting = false;
}

void ReadResources()
{
    std::vector<std::string> names;
    DB_ResourceNames([](const char *name, uint16_t, void *user) {
        static_cast<std::vector<std::string> *>(user)->push_back(name);
    }, &names);
    for (const std::string &name : names) {
        char *text = DB_ReadResource(name.c_str());
        if (!text)
            __builtin_trap();  // a name the walk found must be found by a lookup
        LB_Free(text);
    }
    // A name no resource can have: the whole block is scanned.
    if (DB_ReadResource("\x01\x02\x03\x04\x05"))
        __builtin_trap();
}

// Opens the database, caches it when asked, and reads every question until
// the first failure.
Run ReadEverything(bool cache, uint32_t budget, bool resources)
{
    Run run;
    ResetAll();
    LB_SetMemoryBudget(budget);
    try {
        DB_OpenDatabase(fuzzDatabase.c_str());
    } catch (const PC_ExitRequest &) {
        run.outcomes.push_back("open: " + TakeMessage());
        ResetAll();
        return run;
    }
    if (cache) {
        try {
            DB_CacheDatabase();
            run.cached = DB_Cache != nullptr;
            run.cacheCost = LB_BlockCost(DB_QuestionAreaLength);
        } catch (const PC_ExitRequest &) {
            // A question area the file does not hold: read it from the file.
            TakeMessage();
        }
    }
    for (int n = 0; n < DB_QuestionCount; n++) {
        try {
            QuestionRecord *q = DB_ReadQuestion(n);
            std::string text = std::to_string(q->qci) + "/" + std::to_string(q->answerCount) + "/" +
                               std::to_string(q->subject);
            for (const char *slot : q->text) {
                text += '|';
                text += slot ? slot : "-";
            }
            run.outcomes.push_back(text);
            DB_FreeQuestion(q);
        } catch (const PC_ExitRequest &) {
            run.outcomes.push_back("read: " + TakeMessage());
            break;
        }
    }
    if (resources) {
        try {
            ReadResources();
        } catch (const PC_ExitRequest &) {
            TakeMessage();
        }
    }
    ResetAll();
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup();
    std::string file = fuzzDatabase + ".MWD";
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out)
        std::abort();
    if (size && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);

    Run first = ReadEverything(true, LB_DEFAULT_MEMORY, true);
    if (first.cached) {
        // The same reads from the file, with the memory the cache took
        // taken away, must give the same texts and the same failures.
        Run fromFile = ReadEverything(false, LB_DEFAULT_MEMORY - first.cacheCost, false);
        if (fromFile.outcomes != first.outcomes)
            __builtin_trap();
    }
    return 0;
}
