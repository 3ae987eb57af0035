// The game's dialogs in games played on the headless machine: Save Game
// during a question and Load Game afterwards, the question before saving over
// an old game, the Stop and Quit dialogs with their Save button, and closing
// the program's window during a game.
#include "tests/game_screens_fixture.h"

#include <fstream>

namespace {

bool Exists(const std::string &path)
{
    return std::ifstream(path).good();
}

}  // namespace

// Save during Bob's first question, quit, start again and load: Bob's turn
// comes back with a fresh first question, Ada's points kept; the game then
// plays on to its end.
TEST_F(GameScreensTest, SaveQuitAndLoad)
{
    const PlayerOptions o = Options([](PlayerOptions &x) { x.ophumor = 0; });
    SetPlayers({{"Ada", o}, {"Bob", o}});
    const std::string saved = dir_.file("GENERAL.SAV");
    {
        Robot robot({
            OnQuestion(Right()), OnText("Right"),
            OnQuestion(Keys("key Alt+s")),
            OnBack(Keys("key Alt+q"), [&] { EXPECT_TRUE(Exists(saved)); }),
            OnTitle("Quit Mindwick?", "key Alt+o"),
            // Ada's 10 points make a high score: it is shown although the
            // program is quitting.
            OnText("Hey, someone got a high score!"),
            OnHighScores(),
        });
        PlayGame(2, 2, false);
        ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    }
    EXPECT_TRUE(quitRequested);
    ASSERT_TRUE(Exists(saved));
    const std::vector<uint8_t> bytes = ReadBytes(saved);

    Restart(99);
    dir_.write("GENERAL.SAV", bytes);
    ASSERT_TRUE(LoadGame());
    EXPECT_EQ(gameState.currentPlayer, 1);
    EXPECT_EQ(gameState.currentQuestion, 0);
    EXPECT_EQ(players[0].stats.score, 10);
    EXPECT_EQ(players[0].stats.correct, 1);
    EXPECT_EQ(players[1].stats.correct + players[1].stats.missed, 0);
    Robot robot({
        OnQuestion(Right(), [] {
            EXPECT_EQ(std::string(QuestionWindow()->title).rfind("Bob\n", 0), 0u);
            EXPECT_EQ(gameState.currentPlayer, 1);
        }),
        OnText("Right"),
        OnQuestion(Right(), [] { EXPECT_EQ(std::string(QuestionWindow()->title).rfind("Ada\n", 0), 0u); }),
        OnText("Right"), OnQuestion(Wrong()), OnText("Wrong"),
        OnText("Hey, someone got a high score!"), OnHighScores(),
    });
    PlayGame(gameState.numPlayers, gameState.questionsPerPlayer, true);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_EQ(players[0].stats.score, 20);
    EXPECT_EQ(players[1].stats.score, 10);
}

// Saving over an old game asks first; Esc keeps the old file and returns to
// the game. The Stop dialog's Save button with the overwrite declined goes
// back to the game too; its OK button then stops it.
TEST_F(GameScreensTest, OverwriteDeclinedKeepsTheGame)
{
    SetPlayers({{"Ada", Options([](PlayerOptions &x) { x.ophumor = 0; })}});
    const std::string saved = dir_.file("GENERAL.SAV");
    dir_.write("GENERAL.SAV", std::string("an old game"));
    Robot robot({
        OnQuestion(Keys("key Alt+s")),
        OnTitle("Overwrite old saved game?", "key Esc"),
        OnBack(Keys("key Esc")),
        OnTitle("Stop this game?", "key Alt+s"),
        OnTitle("Overwrite old saved game?", "key Esc"),
        OnBack(Keys("key Esc")),
        OnTitle("Stop this game?", "key Alt+o"),
        OnText("That's all folks..."),
        OnHighScores(),
    });
    PlayGame(1, 3, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(players[0].stats.correct + players[0].stats.missed, 0);
    const std::vector<uint8_t> bytes = ReadBytes(saved);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "an old game");
}

// The Stop dialog's Save button, the overwrite accepted: the game is saved
// and ends; Cancel (Esc) first returns to the game.
TEST_F(GameScreensTest, StopWithSave)
{
    SetPlayers({{"Ada", Options([](PlayerOptions &x) { x.ophumor = 0; })}});
    const std::string saved = dir_.file("GENERAL.SAV");
    dir_.write("GENERAL.SAV", std::string("an old game"));
    Robot robot({
        OnQuestion(Keys("key Esc")),
        OnTitle("Stop this game?", "key Esc"),
        OnBack(Keys("key Esc")),
        OnTitle("Stop this game?", "key Alt+s"),
        OnTitle("Overwrite old saved game?", "key Enter"),
        OnText("That's all folks..."),
        OnHighScores(),
    });
    PlayGame(1, 3, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_TRUE(stopRequested);
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(ReadBytes(saved).size(), SavedGameBytes());
}

// Closing the program's window during a question offers the Quit dialog;
// Cancel returns to the question, OK ends the game (no end message, no high
// scores) and leaves the program to quit.
TEST_F(GameScreensTest, ClosingTheWindowOffersToQuit)
{
    SetPlayers({{"Ada", Options([](PlayerOptions &x) { x.ophumor = 0; })}});
    Robot robot({
        OnQuestion(Keys("quit")),
        OnTitle("Quit Mindwick?", "key Esc"),
        OnBack(Keys("quit")),
        OnTitle("Quit Mindwick?", "key Alt+o"),
    });
    PlayGame(1, 3, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(WN_TopWindow(), nullptr);
}
