// Saved games: one game per database, kept in NAME.SAV as the format number,
// the game state, the question markers and the four players.
#include "game/game.h"

#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

char savedName[sizeof databaseName + 4];

// Whether a restored game can be played on with the open database: every
// value the game loop indexes with or trusts must fit it. `used` holds the
// file's markers, one per question of the database.
bool FitsDatabase(const GameState &g, const uint8_t *used, const Player *p)
{
    if (g.numPlayers < 1 || g.numPlayers > MAX_PLAYERS)
        return false;
    if (g.questionsPerPlayer < 1 || g.currentQuestion < 0 || g.currentQuestion >= g.questionsPerPlayer)
        return false;
    if (g.currentPlayer < 0 || g.currentPlayer >= g.numPlayers)
        return false;
    for (unsigned q = 0; q < DB_QuestionCount; q++)
        if (used[q] > 1)
            return false;
    // A subject cannot have more questions left than its list still holds
    // unused; a question listed under several subjects counts in each, as
    // the selection counts it.
    for (int s = 0; s < DB_SubjectCount; s++) {
        const QuestionList &list = DB_Subjects[s];
        int available = 0;
        for (unsigned i = 0; i < list.count; i++)
            if (!used[list.questions[i]])
                available++;
        if (g.questionsLeft[s] < 0 || g.questionsLeft[s] > available)
            return false;
    }
    for (int i = 0; i < MAX_PLAYERS; i++)
        if (!NameTerminated(p[i].name))
            return false;
    for (int i = 0; i < g.numPlayers; i++) {
        if (!OptionsInRange(p[i].options) || p[i].bonusKind > BONUS_ICON)
            return false;
        for (int16_t icon : p[i].iconQuestion)
            if (icon < -1 || icon >= static_cast<int>(DB_QuestionCount))
                return false;
    }
    return true;
}

void RefuseDamaged(const char *name)
{
    GameMessage("Sorry, the saved game \"%s\" is damaged or was not saved from this database.", name);
}

}  // namespace

const char *SavedGameName()
{
    std::snprintf(savedName, sizeof savedName, "%s.SAV", databaseName);
    return savedName;
}

size_t SavedGameBytes()
{
    return 2 + GAME_STATE_BYTES + DB_QuestionCount + MAX_PLAYERS * PLAYER_BYTES;
}

bool SaveGame()
{
    const char *name = SavedGameName();
    if (FILE *old = PC_OpenFile(name, "rb")) {
        PC_CloseFile(old);
        if (!gameScreens.confirmOverwrite())
            return false;
    }

    // The whole file is built first and then replaces the old one in one
    // step, so a failed write never leaves a damaged saved game behind.
    // The image is the file being written, not a record of the game: it
    // does not come from the game's memory.
    std::vector<uint8_t> image(SavedGameBytes());
    WindowRecord *window = WN_NewTextWindow("Saving", 0, 0);
    WN_ShowWindow(window, 1);
    uint8_t *p = image.data();
    PutLE16(p, SAVED_GAME_FORMAT);
    p += 2;
    PackGameState(gameState, p);
    p += GAME_STATE_BYTES;
    if (questionUsed)
        std::memcpy(p, questionUsed, DB_QuestionCount);
    else
        std::memset(p, 0, DB_QuestionCount);
    p += DB_QuestionCount;
    for (const Player &pl : players) {
        PackPlayer(pl, p);
        p += PLAYER_BYTES;
    }
    bool written = PC_WriteFileAtomic(name, image.data(), image.size());
    WN_CloseWindow(window);
    if (!written) {
        GameMessage("Couldn't open \"%s\" to write to it.", name);
        return false;
    }
    return true;
}

bool LoadGame()
{
    const char *name = SavedGameName();
    FILE *f = PC_OpenFile(name, "rb");
    if (!f) {
        GameMessage("Sorry, but I couldn't find the saved game named \"%s\".", name);
        return false;
    }
    WindowRecord *window = WN_NewTextWindow("Loading", 0, 0);
    WN_ShowWindow(window, 1);

    uint8_t head[2 + GAME_STATE_BYTES];
    uint8_t stored[MAX_PLAYERS * PLAYER_BYTES];
    size_t got = PC_ReadFile(f, head, sizeof head);
    if (got >= 2 && GetLE16(head) != SAVED_GAME_FORMAT) {
        PC_CloseFile(f);
        WN_CloseWindow(window);
        GameMessage("Sorry, this saved game was from a different version of Mindwick.");
        return false;
    }
    auto *used = static_cast<uint8_t *>(LB_Alloc(DB_QuestionCount));
    if (!used) {
        PC_CloseFile(f);
        LB_Quit("LoadGame: Not enough memory for used array");
    }
    // The file must hold exactly one game for this database.
    bool whole = got == sizeof head && PC_ReadFile(f, used, DB_QuestionCount) == DB_QuestionCount &&
                 PC_ReadFile(f, stored, sizeof stored) == sizeof stored && PC_ReadByte(f) == EOF;
    PC_CloseFile(f);
    WN_CloseWindow(window);

    GameState g{};
    Player p[MAX_PLAYERS]{};
    if (whole) {
        UnpackGameState(head + 2, g);
        for (int i = 0; i < MAX_PLAYERS; i++)
            UnpackPlayer(stored + i * PLAYER_BYTES, p[i]);
    }
    if (!whole || !FitsDatabase(g, used, p)) {
        LB_Free(used);
        RefuseDamaged(name);
        return false;
    }

    gameState = g;
    FreeQuestionMarkers();
    questionUsed = used;
    for (int i = 0; i < MAX_PLAYERS; i++)
        players[i] = p[i];
    return true;
}
