// The game's records, their stored forms, and the set-up of a new game:
// question markers, subject weights and the checks on the question supply.
#include "game/game.h"

#include "system/lb.h"

#include <cstring>
#include <initializer_list>

const PlayerOptions kDefaultOptions = {
    LEVEL_INTERMEDIATE, 30, 10,
    0,  // oppointselect
    0,  // optimedplay
    1,  // opsound
    1,  // oprandomize
    0,  // opshowanswer
    1,  // ophumor
    1,  // ophints
    1,  // ophintpenalty
    0,  // oprepeatwrong
    1,  // opiconbonus
    1,  // opiconpenalty
};

Player players[MAX_PLAYERS];
GameState gameState;
// One byte per database question, allocated zeroed by InitGame and released by
// FreeQuestionMarkers; it is null whenever no game is set up.
uint8_t *questionUsed = nullptr;
HighScoreTable highScores;
PlayerOptions defaultOptions = kDefaultOptions;
// Each listed subject starts switched on; the fuzz check expects every player's subjectOn to equal
// this array after preferences are read.
uint8_t defaultSubjects[MAX_SUBJECTS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
bool stopRequested = false;
bool quitRequested = false;

namespace {

// Fills the table before anything can read it.
struct HighScoreDefaults {
    // The constructor runs during static initialisation of this file, so highScores holds default
    // entries before any code here reads it.
    HighScoreDefaults() { SetDefaultHighScores(); }
} highScoreDefaults;

// Sequential little-endian access to a stored record.
struct Writer {
    // Advances past each value written; the caller must supply room for the whole record, since
    // nothing here checks bounds.
    uint8_t *p;
    void u8(uint8_t v) { *p++ = v; }
    void i16(int16_t v)
    {
        PutLE16(p, v);
        p += 2;
    }
    void bytes(const void *src, size_t n)
    {
        std::memcpy(p, src, n);
        p += n;
    }
};

// Reads in the same order and widths as Writer, so an Unpack routine reads exactly what the
// matching Pack routine wrote.
struct Reader {
    const uint8_t *p;
    uint8_t u8() { return *p++; }
    int16_t i16()
    {
        int16_t v = GetLE16(p);
        p += 2;
        return v;
    }
    void bytes(void *dst, size_t n)
    {
        std::memcpy(dst, p, n);
        p += n;
    }
};

// A stored flag is accepted only as 0 or 1.
bool IsFlag(uint8_t v)
{
    return v <= 1;
}

}  // namespace

void SetDefaultHighScore(int level, int place)
{
    // The stats and the whole name are zeroed before the name is copied, so the bytes after the
    // NUL are zero and the packed image is the same each time.
    std::memset(&highScores.entry[level][place], 0, sizeof(PlayerStats));
    highScores.entry[level][place].score = 1;
    std::memset(highScores.name[level][place], 0, NAME_SIZE);
    std::strcpy(highScores.name[level][place], "Mindwick!");
}

void SetDefaultHighScores()
{
    for (int level = 0; level < LEVELS; level++)
        for (int place = 0; place < HIGH_SCORES_PER_LEVEL; place++)
            SetDefaultHighScore(level, place);
}

// Writes 16 bytes: the difficulty as one byte, two 16-bit values, then the eleven flags as one
// byte each, in the order of the list below, which UnpackPlayerOptions repeats.
void PackPlayerOptions(const PlayerOptions &o, uint8_t *out)
{
    Writer w{out};
    w.u8(o.difficulty);
    w.i16(o.timeLimit);
    w.i16(o.gamblePoints);
    for (uint8_t flag : {o.oppointselect, o.optimedplay, o.opsound, o.oprandomize, o.opshowanswer,
                         o.ophumor, o.ophints, o.ophintpenalty, o.oprepeatwrong, o.opiconbonus,
                         o.opiconpenalty})
        w.u8(flag);
}

void UnpackPlayerOptions(const uint8_t *in, PlayerOptions &o)
{
    // Takes the bytes as they are, with no range checks; OptionsInRange judges the result.
    Reader r{in};
    o.difficulty = r.u8();
    o.timeLimit = r.i16();
    o.gamblePoints = r.i16();
    for (uint8_t *flag : {&o.oppointselect, &o.optimedplay, &o.opsound, &o.oprandomize,
                          &o.opshowanswer, &o.ophumor, &o.ophints, &o.ophintpenalty,
                          &o.oprepeatwrong, &o.opiconbonus, &o.opiconpenalty})
        *flag = r.u8();
}

void PackPlayerStats(const PlayerStats &s, uint8_t *out)
{
    // Writes 36 bytes: newEntry, a 16-bit year, day and month bytes, thirteen 16-bit counters (26
    // bytes) and five single-byte current counts.
    Writer w{out};
    w.u8(s.newEntry);
    w.i16(s.year);
    w.u8(s.day);
    w.u8(s.month);
    for (int16_t v : {s.question, s.score, s.correct, s.seqcorrect, s.prevcorrect, s.missed,
                      s.seqmissed, s.timeouts, s.seqtimeouts, s.hints, s.seqhints, s.bonuses,
                      s.seqbonuses})
        w.i16(v);
    for (uint8_t v : {s.curcorrect, s.curmissed, s.curtimeout, s.curhint, s.curbonus})
        w.u8(v);
}

void UnpackPlayerStats(const uint8_t *in, PlayerStats &s)
{
    Reader r{in};
    s.newEntry = r.u8();
    s.year = r.i16();
    s.day = r.u8();
    s.month = r.u8();
    for (int16_t *v : {&s.question, &s.score, &s.correct, &s.seqcorrect, &s.prevcorrect,
                       &s.missed, &s.seqmissed, &s.timeouts, &s.seqtimeouts, &s.hints,
                       &s.seqhints, &s.bonuses, &s.seqbonuses})
        *v = r.i16();
    for (uint8_t *v : {&s.curcorrect, &s.curmissed, &s.curtimeout, &s.curhint, &s.curbonus})
        *v = r.u8();
}

void PackPlayer(const Player &p, uint8_t *out)
{
    Writer w{out};
    w.bytes(p.name, NAME_SIZE);
    PackPlayerOptions(p.options, w.p);
    // The nested packer does not report how far it wrote, so the cursor moves by the constant,
    // which must equal the 16 bytes PackPlayerOptions writes; the same holds for
    // PLAYER_STATS_BYTES and the 36 bytes of PackPlayerStats.
    w.p += PLAYER_OPTIONS_BYTES;
    w.u8(p.active);
    w.bytes(p.subjectOn, MAX_SUBJECTS);
    for (int16_t v : p.subjectWeight)
        w.i16(v);
    PackPlayerStats(p.stats, w.p);
    w.p += PLAYER_STATS_BYTES;
    w.u8(p.bonusKind);
    for (int16_t v : p.iconQuestion)
        w.i16(v);
    for (int16_t v : p.pvar)
        w.i16(v);
}

void UnpackPlayer(const uint8_t *in, Player &p)
{
    // Follows PackPlayer field for field; any change to one layout must be made in both.
    Reader r{in};
    r.bytes(p.name, NAME_SIZE);
    UnpackPlayerOptions(r.p, p.options);
    r.p += PLAYER_OPTIONS_BYTES;
    p.active = r.u8();
    r.bytes(p.subjectOn, MAX_SUBJECTS);
    for (int16_t &v : p.subjectWeight)
        v = r.i16();
    UnpackPlayerStats(r.p, p.stats);
    r.p += PLAYER_STATS_BYTES;
    p.bonusKind = r.u8();
    for (int16_t &v : p.iconQuestion)
        v = r.i16();
    for (int16_t &v : p.pvar)
        v = r.i16();
}

void PackGameState(const GameState &g, uint8_t *out)
{
    Writer w{out};
    // Four 16-bit values, the weightByShare byte, then the two per-subject arrays, four zero bytes
    // and the kept variables.
    w.i16(g.numPlayers);
    w.i16(g.questionsPerPlayer);
    w.i16(g.currentPlayer);
    w.i16(g.currentQuestion);
    w.u8(g.weightByShare);
    for (int16_t v : g.questionsLeft)
        w.i16(v);
    for (int16_t v : g.nextInOrder)
        w.i16(v);
    for (int i = 0; i < 4; i++)
        w.u8(0);  // where the marker reference was kept: no meaning in a file
    for (int16_t v : g.var)
        w.i16(v);
}

void UnpackGameState(const uint8_t *in, GameState &g)
{
    Reader r{in};
    g.numPlayers = r.i16();
    g.questionsPerPlayer = r.i16();
    g.currentPlayer = r.i16();
    g.currentQuestion = r.i16();
    g.weightByShare = r.u8();
    for (int16_t &v : g.questionsLeft)
        v = r.i16();
    for (int16_t &v : g.nextInOrder)
        v = r.i16();
    // The four bytes PackGameState writes as zeros are skipped, so whatever a file holds there is
    // ignored.
    r.p += 4;
    for (int16_t &v : g.var)
        v = r.i16();
}

bool OptionsInRange(const PlayerOptions &o)
{
    // The time limit and the gamble are shown in three-digit fields; the
    // setup dialog takes time limits from 5 seconds, gambles run 1 to 100.
    if (o.difficulty > LEVEL_ADVANCED || o.timeLimit < 5 || o.timeLimit > 999 ||
        o.gamblePoints < 1 || o.gamblePoints > 100)
        return false;
    // Every one of the eleven flags must be 0 or 1 as well.
    for (uint8_t flag : {o.oppointselect, o.optimedplay, o.opsound, o.oprandomize, o.opshowanswer,
                         o.ophumor, o.ophints, o.ophintpenalty, o.oprepeatwrong, o.opiconbonus,
                         o.opiconpenalty})
        if (!IsFlag(flag))
            return false;
    return true;
}

bool NameTerminated(const char *name)
{
    // True when a NUL lies within the first NAME_SIZE bytes; exactly that many bytes are examined,
    // so the array must be at least that long.
    return std::memchr(name, '\0', NAME_SIZE) != nullptr;
}

// ---------------------------------------------------------------------------

int QuestionDemand(int questionsPerPlayer)
{
    // Integer division: 10 questions need 12, 14 need 16, and 4 need only 4.
    return questionsPerPlayer + questionsPerPlayer / 5;
}

// Charges each player's full demand to every subject that player has on, as if all of that
// player's questions came from it. With 2 players at 10 questions (demand 12) sharing a
// 20-question subject, the totals are 12 and then 24 > 20, so the result is true.
bool SharedSubjectsShort()
{
    unsigned total[MAX_SUBJECTS] = {};
    unsigned demand = static_cast<unsigned>(QuestionDemand(gameState.questionsPerPlayer));
    for (int p = 0; p < gameState.numPlayers; p++) {
        for (int s = 0; s < DB_SubjectCount; s++) {
            if (!players[p].subjectOn[s])
                continue;
            total[s] += demand;
            if (total[s] > DB_Subjects[s].count)
                return true;
        }
    }
    return false;
}

// True when every player's subject choices match player 0's over the database's subjects; with one
// player or none it is true.
bool SameSubjectsForAll()
{
    for (int p = 1; p < gameState.numPlayers; p++)
        for (int s = 0; s < DB_SubjectCount; s++)
            if (players[p].subjectOn[s] != players[0].subjectOn[s])
                return false;
    return true;
}

// Two tests. First, each player's own subjects must hold that player's demand. Then the subjects
// on for anyone are counted once each, because the loop breaks at the first player who has it, and
// compared with the demand of all players. Two players at demand 12 who both have only a
// 20-question subject pass the first test but fail the second, since 24 > 20.
bool QuestionsMightRunOut()
{
    long demand = QuestionDemand(gameState.questionsPerPlayer);
    for (int p = 0; p < gameState.numPlayers; p++) {
        long sum = 0;
        for (int s = 0; s < DB_SubjectCount; s++)
            if (players[p].subjectOn[s])
                sum += DB_Subjects[s].count;
        if (sum < demand)
            return true;
    }
    long supply = 0;
    for (int s = 0; s < DB_SubjectCount; s++) {
        for (int p = 0; p < gameState.numPlayers; p++) {
            if (players[p].subjectOn[s]) {
                supply += DB_Subjects[s].count;
                break;
            }
        }
    }
    return demand * gameState.numPlayers > supply;
}

// Gives each player cumulative weights over the subjects that player has on; the last one reaches
// about 32767. Entries for subjects that are off are not written and keep their old values.
void CalcSubjectWeights()
{
    int users[MAX_SUBJECTS] = {};
    for (int s = 0; s < DB_SubjectCount; s++)
        for (int p = 0; p < gameState.numPlayers; p++)
            if (players[p].subjectOn[s])
                users[s]++;

    for (int p = 0; p < gameState.numPlayers; p++) {
        Player &pl = players[p];
        int total = 0;
        for (int s = 0; s < DB_SubjectCount; s++)
            if (pl.subjectOn[s])
                total += gameState.weightByShare ? users[s] : 1;
        double acc = 0.0;
        for (int s = 0; s < DB_SubjectCount; s++) {
            if (!pl.subjectOn[s])
                continue;
            // users[s] can equal total only when s is the player's only subject on, since each
            // other subject on adds at least 1 to total.
            if (gameState.weightByShare && users[s] == total) {
                pl.subjectWeight[s] = 32767;
                break;
            }
            // With weightByShare the share is users[s]/total. A player with subject A (2 users)
            // and subject B (1 user) has total 3 and gets weights of about 21844 and 32767.
            // Without it, 3 subjects on give 10922, 21844 and 32767.
            float share = gameState.weightByShare
                              ? static_cast<float>(1.0 - static_cast<double>(total - users[s]) / total)
                              : 1.0f / static_cast<float>(total);
            acc += share * 32767.0;
            // The steps add up to 32767 within a rounding error of the
            // single-precision shares; never beyond what a weight can hold.
            pl.subjectWeight[s] = static_cast<int16_t>(acc < 32767.0 ? acc : 32767.0);
        }
    }
}

void InitGame(int numPlayers, int questionsPerPlayer)
{
    // Zeroing also clears weightByShare, so it is set below only when this game needs it.
    std::memset(&gameState, 0, sizeof gameState);
    gameState.numPlayers = static_cast<int16_t>(numPlayers);
    gameState.questionsPerPlayer = static_cast<int16_t>(questionsPerPlayer);
    for (int s = 0; s < DB_SubjectCount; s++)
        gameState.questionsLeft[s] = static_cast<int16_t>(DB_Subjects[s].count);

    FreeQuestionMarkers();
    // Any earlier markers are freed first, so a new game never keeps the previous game's array.
    questionUsed = static_cast<uint8_t *>(LB_Calloc(DB_QuestionCount));
    if (!questionUsed)
        LB_Quit("InitGame: Not enough memory for question markers");

    for (int p = 0; p < numPlayers; p++) {
        players[p].active = 1;
        for (int16_t &icon : players[p].iconQuestion)
            icon = -1;
    }
    // Needs numPlayers, questionsPerPlayer and the players' subjects already set, and must come
    // before CalcSubjectWeights, which reads weightByShare.
    if (SharedSubjectsShort() && !SameSubjectsForAll())
        gameState.weightByShare = 1;
    if (QuestionsMightRunOut())
        GameMessage("Note: You might run out of questions during the game.");
    CalcSubjectWeights();
}

void FreeQuestionMarkers()
{
    LB_Free(questionUsed);
    // Left null so a later call, or InitGame's own call, does not free the array twice.
    questionUsed = nullptr;
}
