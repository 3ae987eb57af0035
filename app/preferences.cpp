// The preferences and high-score file, NAME.MWC: default options, default
// subjects and the high-score table, read at start-up and written at exit.
#include "app/entry.h"
#include "game/game.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstring>

namespace {

// Where each block lies in the file.
enum : size_t {
    AT_OPTIONS = 2,
    AT_SUBJECTS = AT_OPTIONS + PLAYER_OPTIONS_BYTES,
    AT_ENTRIES = AT_SUBJECTS + MAX_SUBJECTS,
    AT_NAMES = AT_ENTRIES + LEVELS * HIGH_SCORES_PER_LEVEL * PLAYER_STATS_BYTES,
};
static_assert(AT_NAMES + LEVELS * HIGH_SCORES_PER_LEVEL * NAME_SIZE == PREFERENCES_BYTES);

char preferencesName[sizeof databaseName + 4];

}  // namespace

const char *PreferencesName()
{
    std::snprintf(preferencesName, sizeof preferencesName, "%s.MWC", databaseName);
    return preferencesName;
}

void PackPreferences(uint8_t *out)
{
    PutLE16(out, PREFERENCES_VERSION);
    PackPlayerOptions(defaultOptions, out + AT_OPTIONS);
    std::memcpy(out + AT_SUBJECTS, defaultSubjects, MAX_SUBJECTS);
    for (int i = 0; i < LEVELS * HIGH_SCORES_PER_LEVEL; i++) {
        int level = i / HIGH_SCORES_PER_LEVEL;
        int place = i % HIGH_SCORES_PER_LEVEL;
        PackPlayerStats(highScores.entry[level][place], out + AT_ENTRIES + i * PLAYER_STATS_BYTES);
        std::memcpy(out + AT_NAMES + i * NAME_SIZE, highScores.name[level][place], NAME_SIZE);
    }
}

void UnpackPreferences(const uint8_t *in, size_t size)
{
    // What the file does not reach keeps the value it had: the file's bytes
    // are laid over the current image. Then each record is checked, and one
    // that is out of range takes its built-in defaults instead.
    uint8_t image[PREFERENCES_BYTES];
    PackPreferences(image);
    std::memcpy(image, in, size < PREFERENCES_BYTES ? size : PREFERENCES_BYTES);

    PlayerOptions options;
    UnpackPlayerOptions(image + AT_OPTIONS, options);
    defaultOptions = OptionsInRange(options) ? options : kDefaultOptions;

    bool flagsOk = true;
    for (int s = 0; s < MAX_SUBJECTS; s++)
        flagsOk = flagsOk && image[AT_SUBJECTS + s] <= 1;
    if (flagsOk)
        std::memcpy(defaultSubjects, image + AT_SUBJECTS, MAX_SUBJECTS);
    else
        std::memset(defaultSubjects, 1, MAX_SUBJECTS);

    for (int i = 0; i < LEVELS * HIGH_SCORES_PER_LEVEL; i++) {
        int level = i / HIGH_SCORES_PER_LEVEL;
        int place = i % HIGH_SCORES_PER_LEVEL;
        PlayerStats entry;
        UnpackPlayerStats(image + AT_ENTRIES + i * PLAYER_STATS_BYTES, entry);
        const char *name = reinterpret_cast<const char *>(image + AT_NAMES + i * NAME_SIZE);
        // The date is shown with the month's name.
        if (!NameTerminated(name) || entry.month > 12 || entry.day > 31) {
            SetDefaultHighScore(level, place);
            continue;
        }
        highScores.entry[level][place] = entry;
        std::memcpy(highScores.name[level][place], name, NAME_SIZE);
    }
}

void ReadPreferences()
{
    SetDefaultHighScores();
    std::memset(defaultSubjects, 1, MAX_SUBJECTS);

    if (FILE *f = PC_OpenFile(PreferencesName(), "rb")) {
        uint8_t image[PREFERENCES_BYTES];
        size_t got = PC_ReadFile(f, image, sizeof image);
        PC_CloseFile(f);
        if (got >= 2 && GetLE16(image) == PREFERENCES_VERSION)
            UnpackPreferences(image, got);
    }

    for (Player &p : players)
        std::memcpy(p.subjectOn, defaultSubjects, MAX_SUBJECTS);
    for (auto &level : highScores.entry)
        for (PlayerStats &entry : level)
            entry.newEntry = 0;
}

void WritePreferences()
{
    // The new file replaces the old one only once it is complete; a file
    // that cannot be written loses this run's changes without a message.
    uint8_t image[PREFERENCES_BYTES];
    PackPreferences(image);
    PC_WriteFileAtomic(PreferencesName(), image, sizeof image);
}
