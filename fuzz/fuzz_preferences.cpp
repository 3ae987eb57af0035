// The preferences file as it comes from disk: any bytes are read without
// harm, and what is taken in is always within range and written back as read.
#include "app/entry.h"
#include "fuzz/fuzz_folder.h"
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string Folder() { return FuzzFolder("mw_fuzz_prefs_"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = Folder();
    SetDatabaseName((folder + "/QUIZ").c_str());
    if (FILE *f = std::fopen((folder + "/QUIZ.MWC").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    defaultOptions = kDefaultOptions;
    ReadPreferences();

    if (!OptionsInRange(defaultOptions))
        std::abort();
    for (int level = 0; level < LEVELS; level++) {
        for (int place = 0; place < HIGH_SCORES_PER_LEVEL; place++) {
            const PlayerStats &e = highScores.entry[level][place];
            if (!NameTerminated(highScores.name[level][place]) || e.month > 12 || e.newEntry)
                std::abort();
        }
    }
    for (const Player &p : players)
        if (std::memcmp(p.subjectOn, defaultSubjects, MAX_SUBJECTS) != 0)
            std::abort();

    // What was taken in comes back unchanged through the stored form.
    uint8_t image[PREFERENCES_BYTES];
    uint8_t again[PREFERENCES_BYTES];
    PackPreferences(image);
    UnpackPreferences(image, sizeof image);
    PackPreferences(again);
    if (std::memcmp(image, again, sizeof image) != 0)
        std::abort();
    return 0;
}
