// The pause during a game played on the headless machine: the "Paused"
// window over the question window with its falling dots, the clock stopped
// meanwhile, mouse buttons ignored, a key ending it; and the status window's
// numbers.
#include "tests/game_screens_fixture.h"

namespace {

int ClockLeft()
{
    int minutes = 0, seconds = 0;
    const std::string text = ControlText(9);
    const size_t at = text.find("Time left - ");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "Time left - %d:%d", &minutes, &seconds) != 2)
        return -1;
    return minutes * 60 + seconds;
}

// Pixels of `colour` on the visible page inside the rectangle.
int CountColour(int left, int top, int right, int bottom, uint8_t colour)
{
    int n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            n += PagePixel(DR_VisiblePage, x, y) == colour;
    return n;
}

}  // namespace

// A pause of 7 seconds in timed play: the seconds left are the same after it,
// a click meanwhile does nothing, a key ends it, and the dots fall on the
// visible page inside the pause window, which covers the question window
// exactly.
TEST_F(GameScreensTest, PauseStopsTheClock)
{
    SetPlayers({{"Ada", Options([](PlayerOptions &o) {
                     o.optimedplay = 1;
                     o.timeLimit = 30;
                     o.ophumor = 0;
                 })}});
    int before = -1, after = -1, dots = 0;
    uint8_t hiddenDuring = 0;
    Robot robot({
        // Let the clock run down a few seconds first.
        OnQuestion(Keys("wait 60")),
        OnBack(Keys("key Alt+p"), [&] { before = ClockLeft(); }),
        OnTitle("Paused", "wait 64\nclick 320 120\nwait 64", [&] {
            WindowRecord *pause = WN_TopWindow();
            WindowRecord *question = QuestionWindow();
            EXPECT_EQ(pause->left, question->left);
            EXPECT_EQ(pause->top, question->top);
            EXPECT_EQ(pause->right, question->right);
            EXPECT_EQ(pause->bottom, question->bottom);
            hiddenDuring = DR_PointerHideCount;
        }),
        OnTitle("Paused", "key Space", [&] {
            const WindowRecord *w = WN_TopWindow();
            dots = CountColour(w->left, w->top, w->right, w->bottom, 15);
            EXPECT_TRUE(MatchesGolden("pause_dots.png"));
        }),
        OnBack(Right(), [&] { after = ClockLeft(); }),
        OnText("Right"),
        OnText("Hey, someone got a high score!"),
        OnHighScores(),
    });
    PlayGame(1, 1, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_GT(before, 20);
    EXPECT_EQ(after, before);
    EXPECT_GT(dots, 20);
    EXPECT_EQ(hiddenDuring, 1);
    EXPECT_EQ(DR_PointerHideCount, 0);
}
