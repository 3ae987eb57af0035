// Saved games: the stored form, loading it back, and refusing files that do
// not fit the open database.
#include "app/entry.h"
#include "game/game.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "tests/game_support.h"
#include "tests/support/support.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// Gives `count` consecutive question numbers from `from` upward, e.g. Range(600, 400) yields 600
// to 999, so each fake subject gets its own block of questions.
std::vector<uint16_t> Range(uint16_t from, uint16_t count)
{
    std::vector<uint16_t> v(count);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// The game data as they would be saved, for comparing states.
std::vector<uint8_t> Snapshot()
{
    // Packs the state, then one marker byte per question, then every player's block into one
    // buffer, so two snapshots compare equal only when all of these match.
    std::vector<uint8_t> image(GAME_STATE_BYTES + DB_QuestionCount + MAX_PLAYERS * PLAYER_BYTES);
    PackGameState(gameState, image.data());
    // With no marker array allocated, the marker bytes stay zero rather than being read from null.
    if (questionUsed)
        std::memcpy(image.data() + GAME_STATE_BYTES, questionUsed, DB_QuestionCount);
    for (int i = 0; i < MAX_PLAYERS; i++)
        PackPlayer(players[i], image.data() + GAME_STATE_BYTES + DB_QuestionCount + i * PLAYER_BYTES);
    return image;
}

// Filled by the message screen; cleared before each load so a test can require exactly one refusal
// text.
std::vector<std::string> messages;

class SavedGames : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        messages.clear();
        gameScreens.message = [](const char *text) { messages.emplace_back(text); };
        // Puts the database name inside the temporary folder, so saving writes QUIZ.SAV there.
        SetDatabaseName(dir.file("QUIZ").c_str());
        for (int i = 0; i < MAX_PLAYERS; i++) {
            players[i].options = kDefaultOptions;
            std::memset(players[i].subjectOn, 1, MAX_SUBJECTS);
            // Every player is named "P" plus their number; RoundTrip relies on player 4 being
            // "P4".
            std::snprintf(players[i].name, NAME_SIZE, "P%d", i + 1);
        }
    }
    // A game of two players in progress: some questions used, some scores.
    void GameInProgress()
    {
        InitGame(2, 10);
        for (int16_t q : {0, 3, 5}) {
            // Cleared before each score so all three count as plain right answers worth 10.
            players[0].bonusKind = 0;
            ScoreQuestion(0, q, true, false, false, 10, 0);
        }
        // These fields are set by hand because scoring never touches them, so the round trip also
        // covers them.
        players[1].iconQuestion[7] = 8;
        players[1].pvar[2] = -9;
        gameState.var[0] = 17;
        gameState.currentPlayer = 1;
        gameState.currentQuestion = 2;
    }
    TempDir dir;
};

}  // namespace

TEST_F(SavedGames, RoundTrip)
{
    FakeSubjects db({Range(0, 600), Range(600, 400)});
    GameInProgress();
    ASSERT_TRUE(SaveGame());
    std::vector<uint8_t> file = ReadBytes(dir.file("QUIZ.SAV"));
    // Two header bytes, 161 of state, one marker for each of the 600 + 400 questions, and 1960 for
    // the players.
    ASSERT_EQ(file.size(), 2u + 161 + 1000 + 1960);
    EXPECT_EQ(file[0], 6);
    EXPECT_EQ(file[1], 0);
    // Markers start after the header and state, so this is question 5, scored above; question 4
    // was never asked.
    EXPECT_EQ(file[2 + 161 + 5], 1);
    EXPECT_EQ(file[2 + 161 + 4], 0);
    std::vector<uint8_t> saved = Snapshot();

    // Play on, then go back to the saved game.
    ScoreQuestion(1, 7, true, false, false, 10, 0);
    gameState.currentPlayer = 0;
    std::strcpy(players[3].name, "Later");
    // Loading undoes the later play: question 7 is unmarked again, subject 0 has 600 - 3 = 597
    // left, and player 4's name is "P4" again.
    ASSERT_TRUE(LoadGame());
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(questionUsed[3], 1);
    EXPECT_EQ(questionUsed[7], 0);
    EXPECT_EQ(gameState.questionsLeft[0], 597);
    EXPECT_STREQ(players[3].name, "P4");
}

TEST_F(SavedGames, RefusedFilesChangeNothing)
{
    // Subjects of 6 and 4 questions keep the marker block to 10 bytes, so offsets into the players
    // are easy to work out.
    FakeSubjects db({Range(0, 6), Range(6, 4)});
    GameInProgress();
    // One fewer left than the list holds; the good file still loads with this, while the case
    // raising it to 5 is refused.
    gameState.questionsLeft[1] = 3;  // the list holds 4
    ASSERT_TRUE(SaveGame());
    const std::vector<uint8_t> good = ReadBytes(dir.file("QUIZ.SAV"));
    // The state follows the two leading bytes, the markers follow the 161 state bytes, and the
    // players follow the 10 markers.
    const size_t kState = 2, kMarks = 2 + 161, kPlayers = 2 + 161 + 10;
    struct Case {
        const char *what;
        size_t offset;  // a byte to change, or a new length when `cut`
        uint8_t value;
        bool cut;
    } cases[] = {
        {"other format", 0, 5, false},
        {"empty", 0, 0, true},
        {"one byte", 1, 0, true},
        {"short by one", good.size() - 1, 0, true},
        {"one byte too many", good.size() + 1, 0, true},
        {"no players", kState + 0, 0, false},
        {"five players", kState + 0, 5, false},
        {"questions per player 0", kState + 2, 0, false},
        {"current player past the last", kState + 4, 2, false},
        {"current question past the last", kState + 6, 10, false},
        {"a marker that is not a flag", kMarks + 5, 2, false},
        {"more questions left than the list holds", kState + 9 + 2, 5, false},
        {"questions left below 0", kState + 9 + 3, 0xFF, false},
        {"more markers than questions left allow", kMarks + 1, 1, false},
        {"level above 2", kPlayers + PLAYER_BYTES + 128, 3, false},
        {"name without its end", kPlayers + 3 * PLAYER_BYTES + 2, 0, false},
        {"gamble of 0", kPlayers + 128 + 3, 0, false},
        {"bonus kind 3", kPlayers + 277, 3, false},
        {"icon question past the last", kPlayers + PLAYER_BYTES + 278 + 2 * 7, 10, false},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.cut) {
            bad.resize(c.offset);
        } else if (std::strcmp(c.what, "name without its end") == 0) {
            std::memset(bad.data() + kPlayers + 3 * PLAYER_BYTES, 'x', NAME_SIZE);
        } else {
            bad[c.offset] = c.value;
        }
        dir.write("QUIZ.SAV", bad);
        // A refused load must leave the game as it was, checked by comparing snapshots.
        std::vector<uint8_t> before = Snapshot();
        messages.clear();
        EXPECT_FALSE(LoadGame()) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
        // Only a changed byte 0 gets the version text; the "empty" cut also has offset 0 but
        // counts as damaged.
        const std::string refused = c.offset == 0 && !c.cut
                                        ? "Sorry, this saved game was from a different version of Mindwick."
                                        : "Sorry, the saved game \"" + dir.file("QUIZ.SAV") +
                                              "\" is damaged or was not saved from this database.";
        EXPECT_EQ(messages, std::vector<std::string>{refused}) << c.what;
    }
    dir.write("QUIZ.SAV", good);
    messages.clear();
    EXPECT_TRUE(LoadGame());
    EXPECT_TRUE(messages.empty());

    // With the file gone, loading fails with the not-found message instead.
    std::filesystem::remove(dir.file("QUIZ.SAV"));
    EXPECT_FALSE(LoadGame());
    EXPECT_EQ(messages.back(), "Sorry, but I couldn't find the saved game named \"" + dir.file("QUIZ.SAV") + "\".");
}

TEST_F(SavedGames, AFailedSaveKeepsTheOldFile)
{
    FakeSubjects db({Range(0, 20)});
    GameInProgress();
    ASSERT_TRUE(SaveGame());
    const std::vector<uint8_t> old = ReadBytes(dir.file("QUIZ.SAV"));
    // Play after the save, so a later save that succeeds differs from the old file.
    ScoreQuestion(0, 11, true, false, false, 10, 0);
    messages.clear();
    {
        // The limit lasts only for this block; the failed save must leave the old file byte for
        // byte.
        FileSizeLimit full(10);
        EXPECT_FALSE(SaveGame());
    }
    EXPECT_EQ(ReadBytes(dir.file("QUIZ.SAV")), old);
    EXPECT_EQ(messages, std::vector<std::string>{"Couldn't open \"" + dir.file("QUIZ.SAV") + "\" to write to it."});

    // Over an old game only when the user agrees.
    static int questions;
    questions = 0;
    gameScreens.confirmOverwrite = [] { return ++questions > 1; };
    EXPECT_FALSE(SaveGame());
    EXPECT_EQ(ReadBytes(dir.file("QUIZ.SAV")), old);
    EXPECT_TRUE(SaveGame());
    EXPECT_EQ(questions, 2);
    EXPECT_NE(ReadBytes(dir.file("QUIZ.SAV")), old);
    std::filesystem::remove(dir.file("QUIZ.SAV"));
    // No file to replace, so the counter shows the user was not asked.
    EXPECT_TRUE(SaveGame());
    EXPECT_EQ(questions, 2);  // nothing to replace: not asked
}

TEST_F(SavedGames, NoMemoryForTheMarkers)
{
    FakeSubjects db({Range(0, 20)});
    GameInProgress();
    ASSERT_TRUE(SaveGame());
    EXPECT_EQ(FatalMessage([] {
                  // Makes an allocation fail so loading reaches its fatal path; reset below so the
                  // other tests allocate normally.
                  LB_FailAllocation(1);
                  LoadGame();
              }),
              "LoadGame: Not enough memory for used array");
    LB_FailAllocation(0);
}
