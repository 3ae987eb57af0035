// The game's records: players, their options and statistics, the game in
// progress and the high-score table. Their stored forms (preferences file and
// saved game) are packed little-endian layouts, written and read field by
// field by the Pack/Unpack functions below; the in-memory structs only keep
// the field names and widths.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAX_PLAYERS = 4;
constexpr int MAX_SUBJECTS = 32;
constexpr int MAX_ICONS = 96;
constexpr int HUMOR_KEPT_VARS = 10;
constexpr int NAME_SIZE = 128;
constexpr int LEVELS = 3;
constexpr int HIGH_SCORES_PER_LEVEL = 3;

// Sizes of the stored records.
constexpr size_t PLAYER_OPTIONS_BYTES = 16;
constexpr size_t PLAYER_STATS_BYTES = 36;
constexpr size_t PLAYER_BYTES = 490;
constexpr size_t GAME_STATE_BYTES = 161;

// Levels of play.
constexpr uint8_t LEVEL_BEGINNER = 0;
constexpr uint8_t LEVEL_INTERMEDIATE = 1;
constexpr uint8_t LEVEL_ADVANCED = 2;
// Kinds of question being asked.
constexpr uint8_t BONUS_NONE = 0;
constexpr uint8_t BONUS_SCORE = 1;
constexpr uint8_t BONUS_ICON = 2;

struct PlayerOptions {
    uint8_t difficulty;
    int16_t timeLimit;
    int16_t gamblePoints;
    uint8_t oppointselect;
    uint8_t optimedplay;
    uint8_t opsound;
    uint8_t oprandomize;
    uint8_t opshowanswer;
    uint8_t ophumor;
    uint8_t ophints;
    uint8_t ophintpenalty;
    uint8_t oprepeatwrong;
    uint8_t opiconbonus;
    uint8_t opiconpenalty;
};

struct PlayerStats {
    uint8_t newEntry;  // high-score entries only
    int16_t year;
    uint8_t day;
    uint8_t month;
    int16_t question;
    int16_t score;
    int16_t correct;
    int16_t seqcorrect;
    int16_t prevcorrect;
    int16_t missed;
    int16_t seqmissed;
    int16_t timeouts;
    int16_t seqtimeouts;
    int16_t hints;
    int16_t seqhints;
    int16_t bonuses;
    int16_t seqbonuses;
    uint8_t curcorrect;
    uint8_t curmissed;
    uint8_t curtimeout;
    uint8_t curhint;
    uint8_t curbonus;
};

struct Player {
    char name[NAME_SIZE];
    PlayerOptions options;
    uint8_t active;
    uint8_t subjectOn[MAX_SUBJECTS];
    int16_t subjectWeight[MAX_SUBJECTS];
    PlayerStats stats;
    uint8_t bonusKind;
    int16_t iconQuestion[MAX_ICONS];
    int16_t pvar[HUMOR_KEPT_VARS];
};

// The stored record has a 4-byte slot after nextInOrder where the marker
// reference lived; the markers themselves are `questionUsed`.
struct GameState {
    int16_t numPlayers;
    int16_t questionsPerPlayer;
    int16_t currentPlayer;
    int16_t currentQuestion;
    uint8_t weightByShare;
    int16_t questionsLeft[MAX_SUBJECTS];
    int16_t nextInOrder[MAX_SUBJECTS];
    int16_t var[HUMOR_KEPT_VARS];
};

struct HighScoreTable {
    PlayerStats entry[LEVELS][HIGH_SCORES_PER_LEVEL];
    char name[LEVELS][HIGH_SCORES_PER_LEVEL][NAME_SIZE];
};

// The one set of game data.
extern Player players[MAX_PLAYERS];
extern GameState gameState;
extern uint8_t *questionUsed;  // one byte per question while a game exists
extern HighScoreTable highScores;
extern PlayerOptions defaultOptions;
extern uint8_t defaultSubjects[MAX_SUBJECTS];
extern bool stopRequested;
extern bool quitRequested;

// The built-in default options: Intermediate, 30 seconds, 10 points, sound,
// random order, humour, hints with penalty, icon bonus with penalty.
extern const PlayerOptions kDefaultOptions;
// Fills the high-score table with its built-in entries: "Mindwick!", 1 point.
void SetDefaultHighScores();
void SetDefaultHighScore(int level, int place);

// Stored forms. Pack writes exactly the record's size; Unpack reads it.
void PackPlayerOptions(const PlayerOptions &o, uint8_t *out);
void UnpackPlayerOptions(const uint8_t *in, PlayerOptions &o);
void PackPlayerStats(const PlayerStats &s, uint8_t *out);
void UnpackPlayerStats(const uint8_t *in, PlayerStats &s);
void PackPlayer(const Player &p, uint8_t *out);
void UnpackPlayer(const uint8_t *in, Player &p);
void PackGameState(const GameState &g, uint8_t *out);
void UnpackGameState(const uint8_t *in, GameState &g);

// Range checks for records read from files: values the program would index
// with or show in fixed-width fields.
bool OptionsInRange(const PlayerOptions &o);
bool NameTerminated(const char *name);

// Little-endian byte access for the stored forms.
inline void PutLE16(uint8_t *p, int16_t v)
{
    p[0] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
    p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
inline int16_t GetLE16(const uint8_t *p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
