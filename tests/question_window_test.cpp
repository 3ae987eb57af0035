// The question window in whole games played on the headless machine: the
// three levels' layouts, answers judged and scored, the verdict with its
// colours, sounds, answer and comment, the clock, hints, the gamble, bonus
// questions, long texts, and browsing.
#include "tests/game_screens_fixture.h"

#include "tests/support/db_builder.h"

#include <algorithm>
#include <filesystem>

namespace {

// The sounds' notes as the speaker plays them: (divisor, ticks). A note of
// duration d sounds from the tick that starts it to the one d ticks after
// the next, so d + 1 ticks.
const std::vector<std::pair<int, int>> kRightNotes = {{7000, 2}, {3500, 2}, {1750, 2}};
const std::vector<std::pair<int, int>> kWrongNotes = {{12000, 23}};
const std::vector<std::pair<int, int>> kFanfareNotes = {{3500, 2}, {7000, 2}, {3500, 2}, {1750, 2}, {875, 2}};
const std::vector<std::pair<int, int>> kBeepNotes = {{1000, 2}};

const char *const kNames[] = {"Ada", "Bob", "Cy", "Di"};

// The seconds a clock text ("Time left - 01:05") shows, or -1.
int ClockSeconds(const std::string &text)
{
    int minutes, seconds;
    const size_t at = text.find("Time left - ");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "Time left - %d:%d", &minutes, &seconds) != 2)
        return -1;
    return minutes * 60 + seconds;
}

// The right answer of the question on screen.
std::string RightAnswerText()
{
    const QuestionRecord *q = ShownQuestion().question;
    return q && q->text[8 + q->rightAnswer] ? q->text[8 + q->rightAnswer] : "";
}

// The keys that click a control of the question window.
std::string ClickOn(uint8_t id)
{
    WindowRecord *w = QuestionWindow();
    const ControlRecord *c = w ? CT_FindControl(w->controls, id) : nullptr;
    if (!c)
        return "";
    return "click " + std::to_string(w->left + (c->left + c->right) / 2) + " " +
           std::to_string(w->top + (c->top + c->bottom) / 2);
}

// The text in an edit field of the question window.
std::string EditText(uint8_t id)
{
    const ControlRecord *c = QuestionWindow() ? CT_FindControl(QuestionWindow()->controls, id) : nullptr;
    return c && c->data ? static_cast<const EditRecord *>(c->data)->text : "";
}

// Whether `notes` holds `part` from position `from` on.
bool HasAt(const std::vector<std::pair<int, int>> &notes, size_t from,
           const std::vector<std::pair<int, int>> &part)
{
    return from + part.size() <= notes.size() && std::equal(part.begin(), part.end(), notes.begin() + from);
}

bool OnScreen(const WindowRecord *w)
{
    return w && w->left >= 0 && w->right <= 640 && w->top >= 0 && w->bottom <= 350;
}

}  // namespace

// Each level with one player and with four: every player answers the first
// question rightly and the second wrongly, with the right answer shown; the
// verdicts, the sounds, the scores, the end messages and the high scores.
TEST_F(GameScreensTest, LevelsRightThenWrong)
{
    struct Case {
        uint8_t level;
        int players;
        const char *golden;  // the first question, or null
    };
    const Case cases[] = {
        {LEVEL_BEGINNER, 1, "question_beginner.png"},    {LEVEL_BEGINNER, 4, nullptr},
        {LEVEL_INTERMEDIATE, 1, "question_intermediate.png"}, {LEVEL_INTERMEDIATE, 4, nullptr},
        {LEVEL_ADVANCED, 1, "question_advanced.png"},    {LEVEL_ADVANCED, 4, "question_advanced_four.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.players));
        Restart(7);
        std::vector<std::pair<std::string, PlayerOptions>> list;
        for (int i = 0; i < c.players; i++)
            list.emplace_back(kNames[i], Options([&](PlayerOptions &o) {
                                  o.difficulty = c.level;
                                  o.opshowanswer = 1;
                                  o.ophumor = 0;
                              }));
        SetPlayers(list);
        std::vector<std::string> answers;
        std::vector<Step> steps;
        for (int round = 0; round < 2; round++)
            for (int i = 0; i < c.players; i++) {
                const bool first = round == 0 && i == 0;
                steps.push_back(OnQuestion(round == 0 ? Right() : Wrong(), [&, first] {
                    answers.push_back(RightAnswerText());
                    EXPECT_EQ(ShownQuestion().level, c.level);
                    if (first && c.golden) {
                        EXPECT_TRUE(MatchesGolden(c.golden));
                    }
                }));
                steps.push_back(OnText(round == 0 ? "Right - " : "Wrong - "));
            }
        steps.push_back(OnText("Hey, someone got a high score!"));
        steps.push_back(OnHighScores());
        PC_SpeakerLogClear();
        Robot robot(steps);
        PlayGame(c.players, 2, false);
        ASSERT_TRUE(robot.Finished()) << robot.StepsDone();

        for (size_t k = 0; k < answers.size(); k++)
            EXPECT_EQ(robot.Seen()[k], std::string(k < answers.size() / 2 ? "Right - " : "Wrong - ") + answers[k]);
        for (int i = 0; i < c.players; i++) {
            EXPECT_EQ(players[i].stats.correct, 1);
            EXPECT_EQ(players[i].stats.missed, 1);
            EXPECT_EQ(players[i].stats.score, 10);
        }
        // The right notes for each right answer, then the wrong note for each
        // wrong one, and nothing else.
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < c.players; i++)
            expected.insert(expected.end(), kRightNotes.begin(), kRightNotes.end());
        for (int i = 0; i < c.players; i++)
            expected.insert(expected.end(), kWrongNotes.begin(), kWrongNotes.end());
        EXPECT_EQ(Notes(), expected);
        EXPECT_EQ(QuestionWindow(), nullptr);
        EXPECT_EQ(StatusWindow(), nullptr);
        EXPECT_EQ(WN_TopWindow(), nullptr);
    }
}

// The clock in timed play: it counts down once a second, turns red and beeps
// from 5 seconds left only when the limit is above 9 seconds, and a question
// left to run out is "Out of time": wrong, and counted as a time-out. A wall
// clock set back an hour neither adds time nor gives a count above the limit.
TEST_F(GameScreensTest, ClockRunsOut)
{
    struct Case {
        int limit;
        bool setBack;
        int beeps;
    };
    const Case cases[] = {{15, false, 5}, {9, false, 0}, {15, true, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + (c.setBack ? " set back" : ""));
        Restart(3);
        SetPlayers({{"Ada", Options([&](PlayerOptions &o) {
                         o.optimedplay = 1;
                         o.timeLimit = static_cast<int16_t>(c.limit);
                         o.ophumor = 0;
                     })}});
        Robot robot({OnQuestion(Keys("")), OnText("Out of time"), OnText("That's all folks..."), OnHighScores()});
        std::vector<int> shown;  // each second the clock showed
        bool redAboveFive = false, blackAtFive = false, setBack = false;
        robot.Watch([&] {
            if (!QuestionWindow() || !CT_FindControl(QuestionWindow()->controls, 9) || !ShownQuestion().question)
                return;
            const ControlRecord *clock = CT_FindControl(QuestionWindow()->controls, 9);
            const int s = ClockSeconds(ControlText(9));
            // Before its first second the clock reads 00:00.
            if (s < 0 || (shown.empty() && s == 0) || (!shown.empty() && shown.back() == s))
                return;
            shown.push_back(s);
            if (clock->colour == 4 && s > 5)
                redAboveFive = true;
            if (clock->colour != 4 && s <= 5 && c.limit > 9)
                blackAtFive = true;
            if (c.limit <= 9 && clock->colour == 4)
                redAboveFive = true;
            if (c.setBack && !setBack && s == 10) {
                setBack = true;
                PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{20, 9, 0, 0});
            }
        });
        PC_SpeakerLogClear();
        PlayGame(1, 1, false);
        ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
        EXPECT_EQ(players[0].stats.timeouts, 1);
        EXPECT_EQ(players[0].stats.missed, 1);
        EXPECT_EQ(players[0].stats.score, 0);
        EXPECT_FALSE(redAboveFive);
        EXPECT_FALSE(blackAtFive);
        // Every second from the limit down to 0 was shown, in order.
        std::vector<int> expected;
        for (int s = c.limit; s >= 0; s--)
            expected.push_back(s);
        EXPECT_EQ(shown, expected);
        std::vector<std::pair<int, int>> notes;
        for (int i = 0; i < c.beeps; i++)
            notes.insert(notes.end(), kBeepNotes.begin(), kBeepNotes.end());
        notes.insert(notes.end(), kWrongNotes.begin(), kWrongNotes.end());
        EXPECT_EQ(Notes(), notes);
    }
}

// Five right answers in a row: the fanfare and its message, then a score
// bonus question worth 20 with "<<Score Bonus>>" in its header.
TEST_F(GameScreensTest, FiveRightGiveAScoreBonus)
{
    SetPlayers({{"Ada", Options([](PlayerOptions &o) { o.ophumor = 0; })}});
    std::vector<Step> steps;
    for (int i = 0; i < 5; i++) {
        steps.push_back(OnQuestion(Right()));
        steps.push_back(OnText("Right"));
    }
    // The player reads the message while the fanfare plays.
    steps.push_back(OnText("You got five questions correct in a row! Time for a bonus question...", "key Enter",
                           nullptr, 15));
    steps.push_back(OnQuestion(Right(), [] {
        const std::string title = QuestionWindow()->title;
        EXPECT_EQ(title, "Ada\n<<Score Bonus>>\n" + std::string(DB_Subjects[ShownQuestion().question->subject].name));
        EXPECT_TRUE(MatchesGolden("question_score_bonus.png"));
    }));
    steps.push_back(OnText("Right"));
    steps.push_back(OnText("Hey, someone got a high score!"));
    steps.push_back(OnHighScores());
    PC_SpeakerLogClear();
    Robot robot(steps);
    PlayGame(1, 5, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_EQ(players[0].stats.correct, 5);
    EXPECT_EQ(players[0].stats.bonuses, 1);
    EXPECT_EQ(players[0].stats.score, 70);
    EXPECT_EQ(players[0].stats.seqcorrect, 6);
    // Five right answers' notes, then the fanfare.
    EXPECT_TRUE(HasAt(Notes(), 5 * kRightNotes.size(), kFanfareNotes)) << testing::PrintToString(Notes());
}

// A hint shown in a message box, with and without its 5-point penalty; four
// players, the second of whom takes a hint and misses: with the penalty the
// status window shows a negative score.
TEST_F(GameScreensTest, HintsWithAndWithoutPenalty)
{
    for (const bool penalty : {true, false}) {
        SCOPED_TRACE(penalty ? "penalty" : "no penalty");
        Restart(5, MwdSampleDatabase(40, 4));
        std::vector<std::pair<std::string, PlayerOptions>> list;
        for (const char *name : kNames)
            list.emplace_back(name, Options([&](PlayerOptions &o) {
                                  o.ophintpenalty = penalty;
                                  o.ophumor = 0;
                              }));
        SetPlayers(list);
        std::string hint;
        Robot robot({
            OnQuestion(Right()), OnText("Right"),
            OnQuestion(Keys("key Alt+h"), [&] { hint = ShownQuestion().question->text[1]; }),
            OnText("Think of", "key Enter", [&] { EXPECT_EQ(TextOf(WN_TopWindow()), hint); }),
            OnBack(Wrong()), OnText("Wrong"),
            OnQuestion(Keys("key Alt+h")), OnText("Think of"), OnBack(Right()), OnText("Right"),
            OnQuestion(Right()), OnText("Right"),
            OnQuestion(Right(), [&] {
                if (penalty) {
                    EXPECT_TRUE(MatchesGolden("status_four_players.png"));
                }
            }),
            OnText("Right"), OnQuestion(Right()), OnText("Right"), OnQuestion(Right()), OnText("Right"),
            OnQuestion(Right()), OnText("Right"), OnText("Hey, someone got a high score!"), OnHighScores(),
        });
        PlayGame(4, 2, false);
        ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
        EXPECT_EQ(players[1].stats.hints, 1);
        EXPECT_EQ(players[1].stats.score, penalty ? -5 + 10 : 10);
        EXPECT_EQ(players[2].stats.hints, 1);
        EXPECT_EQ(players[2].stats.score, penalty ? 15 : 20);
        EXPECT_EQ(players[0].stats.hints, 0);
        EXPECT_EQ(players[0].stats.score, 20);
    }
}

namespace {

bool Disabled(uint8_t id)
{
    const ControlRecord *c = QuestionWindow() ? CT_FindControl(QuestionWindow()->controls, id) : nullptr;
    return !c || (c->flags & CF_Disabled);
}

// Whether the header's corner (the 16 x 16 square where the icon goes, on
// the visible page) shows `icon`, pixel for pixel.
bool IconInHeader(const PlanarImage *icon)
{
    const WindowRecord *w = QuestionWindow();
    DR_SetFont(0);
    const int x = (w->right + 10 - 20) / 8 * 8;  // the frame is 10 pixels wide; images go on whole bytes
    const int y = w->top - 10 - DR_CurrentFont->height + 2;
    const uint8_t *data = DR_ImageData(icon);
    for (int row = 0; row < 16; row++)
        for (int col = 0; col < 16; col++) {
            int colour = 0;
            for (int p = 0; p < 4; p++)
                colour |= ((data[p * 32 + row * 2 + col / 8] >> (7 - col % 8)) & 1) << p;
            if (PagePixel(DR_VisiblePage, x + col, y + row) != colour)
                return false;
        }
    return true;
}

}  // namespace

// The icon bonus: a Beginner player with an icon file of one icon; the first
// question shows the icon and cannot replay anything; the second shows it
// too and offers the first again, asked in a nested question at the Advanced
// level with "<<Icon Bonus>>" in its header; missing it costs 20 only with
// the penalty option, getting it right gives 20 and a bonus. Afterwards the
// second question comes back with the icon bonus spent, and in timed play
// its clock has waited while the bonus was asked.
TEST_F(GameScreensTest, IconBonusReplaysTheQuestionLastShownWithTheIcon)
{
    struct Case {
        bool penalty;
        bool right;  // the bonus question answered rightly
        bool timed;
        int score;
        const char *offered;  // goldens, or null
        const char *asked;
    };
    const Case cases[] = {
        {true, false, true, 10 - 20 + 10, "question_icon_offered.png", "question_icon_bonus.png"},
        {false, false, false, 10 + 0 + 10, nullptr, nullptr},
        {true, true, false, 10 + 20 + 10, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.penalty ? "penalty" : "no penalty") + (c.right ? ", right" : ", wrong"));
        Restart(11);
        LoadIcons(FirstIconOnly());
        ASSERT_EQ(iconCount, 1);
        SetPlayers({{"Ada", Options([&](PlayerOptions &o) {
                         o.difficulty = LEVEL_BEGINNER;
                         o.opiconbonus = 1;
                         o.opiconpenalty = c.penalty;
                         o.optimedplay = c.timed;
                         o.timeLimit = 60;
                         o.ophumor = 0;
                     })}});
        int16_t first = -1, second = -1;
        int before = -1, after = -1;
        std::string subject;
        Robot robot({
            OnQuestion(Right(), [&] {
                first = ShownQuestion().number;
                EXPECT_EQ(ShownQuestion().icon, 0);
                EXPECT_TRUE(IconInHeader(icons[0]));
                EXPECT_TRUE(Disabled(8)) << "nothing to replay yet";
            }),
            OnText("Right"),
            // The clock has run a few seconds when the player takes the bonus.
            OnQuestion([] { return ClickOn(8); },
                       [&] {
                           second = ShownQuestion().number;
                           subject = DB_Subjects[ShownQuestion().question->subject].name;
                           EXPECT_EQ(ShownQuestion().icon, 0);
                           EXPECT_EQ(players[0].iconQuestion[0], first);
                           EXPECT_FALSE(Disabled(8));
                           EXPECT_TRUE(IconInHeader(icons[0]));
                           before = ClockSeconds(ControlText(9));
                           if (c.offered) {
                               EXPECT_TRUE(MatchesGolden(c.offered));
                           }
                       },
                       c.timed ? 60 : 0),
            // Ten seconds go by in the bonus question.
            OnQuestion(c.right ? Right() : Wrong(),
                       [&] {
                           EXPECT_EQ(ShownQuestion().number, first);
                           EXPECT_EQ(ShownQuestion().level, LEVEL_ADVANCED);
                           EXPECT_EQ(ShownQuestion().icon, -1);
                           EXPECT_EQ(std::string(QuestionWindow()->title),
                                     "Ada\n<<Icon Bonus>>\n" +
                                         std::string(DB_Subjects[ShownQuestion().question->subject].name));
                           EXPECT_TRUE(Disabled(8));
                           EXPECT_TRUE(Disabled(6));
                           EXPECT_EQ(players[0].bonusKind, BONUS_ICON);
                           if (c.asked) {
                               EXPECT_TRUE(MatchesGolden(c.asked));
                           }
                       },
                       182),
            OnText(c.right ? "Right" : "Wrong"),
            // The second question again, once its clock has been redrawn.
            OnQuestion(Right(),
                       [&] {
                           EXPECT_EQ(ShownQuestion().number, second);
                           EXPECT_EQ(ShownQuestion().level, LEVEL_BEGINNER);
                           EXPECT_EQ(std::string(QuestionWindow()->title), "Ada\n\n" + subject);
                           EXPECT_TRUE(Disabled(8)) << "the bonus is spent";
                           EXPECT_TRUE(IconInHeader(icons[0]));
                           after = ClockSeconds(ControlText(9));
                       },
                       c.timed ? 20 : 0),
            OnText("Right"),
            OnText(c.score > 0 ? "Hey, someone got a high score!" : "That's all folks..."),
            OnHighScores(),
        });
        PlayGame(1, 2, false);
        ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
        const PlayerStats &s = players[0].stats;
        EXPECT_EQ(s.score, c.score);
        EXPECT_EQ(s.correct, 2);
        EXPECT_EQ(s.bonuses, c.right ? 1 : 0);
        EXPECT_EQ(s.missed, c.right ? 0 : 1);
        EXPECT_EQ(s.seqcorrect, c.right ? 3 : 1);
        EXPECT_EQ(players[0].bonusKind, BONUS_NONE);
        // The icon now recalls the second question.
        EXPECT_EQ(players[0].iconQuestion[0], second);
        if (c.timed) {
            // About a second and a half of the question's own time passed
            // between the two readings; the ten seconds and more of the bonus
            // question did not count.
            EXPECT_GT(before, 0);
            EXPECT_LE(after, before);
            EXPECT_GE(after, before - 3);
        }
    }
}

// A game saved during an icon bonus (the program's window closed, Save in
// the Quit dialog) resumes with an ordinary question for the same player:
// the replay belonged to the question that was on screen.
TEST_F(GameScreensTest, SavedDuringAnIconBonusResumesWithAnOrdinaryQuestion)
{
    LoadIcons(FirstIconOnly());
    const PlayerOptions o = Options([](PlayerOptions &x) {
        x.difficulty = LEVEL_BEGINNER;
        x.ophumor = 0;
    });
    SetPlayers({{"Ada", o}});
    {
        Robot robot({
            OnQuestion(Right()), OnText("Right"),
            OnQuestion([] { return ClickOn(8); }),
            OnQuestion(Keys("quit"), [] { EXPECT_EQ(players[0].bonusKind, BONUS_ICON); }),
            OnTitle("Quit Mindwick?", "key Alt+s"),
            OnText("Hey, someone got a high score!"), OnHighScores(),
        });
        PlayGame(1, 2, false);
        ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    }
    ASSERT_TRUE(std::filesystem::exists(dir_.file("GENERAL.SAV")));
    const std::vector<uint8_t> bytes = ReadBytes(dir_.file("GENERAL.SAV"));

    Restart(12);
    LoadIcons(FirstIconOnly());
    dir_.write("GENERAL.SAV", bytes);
    ASSERT_TRUE(LoadGame());
    EXPECT_EQ(gameState.currentQuestion, 1);
    Robot robot({
        OnQuestion(Right(), [] {
            EXPECT_EQ(ShownQuestion().level, LEVEL_BEGINNER);
            EXPECT_EQ(std::string(QuestionWindow()->title).rfind("Ada\n\n", 0), 0u) << QuestionWindow()->title;
            EXPECT_EQ(ShownQuestion().icon, 0);
        }),
        OnText("Right"), OnText("Hey, someone got a high score!"), OnHighScores(),
    });
    PlayGame(gameState.numPlayers, gameState.questionsPerPlayer, true);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_EQ(players[0].stats.score, 20);
    EXPECT_EQ(players[0].stats.correct, 2);
    EXPECT_EQ(players[0].stats.bonuses, 0);
}

// Without icons, or with the option off, no icon is chosen or shown and the
// icon bonus is never offered.
TEST_F(GameScreensTest, IconBonusNotOfferedWithoutIconsOrOption)
{
    for (const bool withIcons : {false, true}) {
        SCOPED_TRACE(withIcons ? "icons, option off" : "no icons");
        Restart(11);
        if (withIcons)
            LoadIcons(FirstIconOnly());
        SetPlayers({{"Ada", Options([&](PlayerOptions &o) {
                         o.difficulty = LEVEL_BEGINNER;
                         o.opiconbonus = !withIcons;
                         o.ophumor = 0;
                     })}});
        auto look = [] {
            EXPECT_EQ(ShownQuestion().icon, -1);
            EXPECT_TRUE(Disabled(8));
            // The subject ends 8 pixels from the header's right end (the
            // frame's outer edge, 10 pixels out), where an icon would be: the
            // title strip's grey from there.
            const WindowRecord *w = QuestionWindow();
            DR_SetFont(0);
            for (int x = w->right + 10 - 8; x < w->right + 10 - 2; x++)
                for (int y = w->top - 10 - DR_CurrentFont->height + 2; y < w->top - 10; y++)
                    ASSERT_EQ(PagePixel(DR_VisiblePage, x, y), 7) << x << "," << y;
        };
        Robot robot({OnQuestion(Right(), look), OnText("Right"), OnQuestion(Right(), look), OnText("Right"),
                     OnText("Hey, someone got a high score!"), OnHighScores()});
        PlayGame(1, 2, false);
        ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
        for (const int16_t q : players[0].iconQuestion)
            EXPECT_EQ(q, -1);
    }
}

// The gamble: 0 points gives the message and a gamble of 10, which the next
// question's field offers again; a gamble of 30 won adds 30.
TEST_F(GameScreensTest, GambleOutOfRangeIsTen)
{
    SetPlayers({{"Ada", Options([](PlayerOptions &o) {
                     o.oppointselect = 1;
                     o.ophumor = 0;
                 })}});
    std::string offered;
    Robot robot({
        OnQuestion([] { return ClickOn(5) + "\nkey End Backspace Backspace Backspace\ntype 0\n" +
                               ClickOn(static_cast<uint8_t>(17 + (ShownQuestion().question->rightAnswer + 1) %
                                                                      ShownQuestion().question->answerCount)); }),
        OnText("Sorry, you may only gamble between 1 and 100 points. Resetting to 10 points."),
        OnText("Wrong"),
        OnQuestion([] { return ClickOn(5) + "\nkey End Backspace Backspace Backspace\ntype 30\n" +
                               ClickOn(static_cast<uint8_t>(17 + ShownQuestion().question->rightAnswer)); },
                   [&] { offered = EditText(5); }),
        OnText("Right"), OnText("Hey, someone got a high score!"), OnHighScores(),
    });
    PlayGame(1, 2, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_EQ(players[0].stats.score, -10 + 30);
    EXPECT_EQ(players[0].options.gamblePoints, 30);
    EXPECT_EQ(offered, "10");
}

// The verdict with a humour comment: the window widened to hold it, the
// comment under the verdict, the colours of a wrong answer after the blink.
TEST_F(GameScreensTest, VerdictWithComment)
{
    SetPlayers({{"Ada", Options([](PlayerOptions &o) { o.opshowanswer = 1; })}});
    std::vector<Step> steps;
    bool shot = false;
    for (int i = 0; i < 8; i++) {
        steps.push_back(OnQuestion(Wrong()));
        steps.push_back(OnText("Wrong", "key Enter", [&] {
            WindowRecord *top = WN_TopWindow();
            if (shot || LabelOf(top).empty())
                return;
            shot = true;
            EXPECT_EQ(top->background, 12);
            EXPECT_EQ(top->bevel, 4);
            EXPECT_TRUE(OnScreen(top));
            EXPECT_TRUE(MatchesGolden("verdict_comment.png"));
        }));
    }
    steps.push_back(OnText("That's all folks..."));
    steps.push_back(OnHighScores());
    Robot robot(steps);
    PlayGame(1, 8, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_TRUE(shot) << "no comment in eight wrong answers";
}

// Texts wider than the screen: a 127-character answer typed (narrow letters
// fit; no more than 127 are taken), its "Wrong - " verdict, a long hint and reference, each window cut
// to fit the screen.
TEST_F(GameScreensTest, LongTextsStayOnTheScreen)
{
    const std::string answer(127, 'W');
    const std::string hint = "A hint that goes on " + std::string(300, 'h');
    MwdBuilder b;
    const int q = b.AddQuestion({{0, "What is it?"}, {1, hint}, {2, "See " + std::string(200, 'r')}, {8, answer}});
    b.AddSubject(std::string(120, 'S'), {static_cast<uint16_t>(q)});
    b.AddBrowse("it", {static_cast<uint16_t>(q)});
    Restart(1, b.Build());
    SetPlayers({{std::string(127, 'N'), Options([](PlayerOptions &o) {
                     o.difficulty = LEVEL_ADVANCED;
                     o.opshowanswer = 1;
                     o.ophumor = 0;
                     o.optimedplay = 1;
                     o.oppointselect = 1;
                 })}});
    std::string typed;
    Robot robot({
        OnQuestion(Keys("key Alt+h")),
        OnText("A hint", "key Enter", [] { EXPECT_TRUE(OnScreen(WN_TopWindow())); }),
        OnBack(Keys("key Alt+r")),
        OnText("See", "key Enter", [] { EXPECT_TRUE(OnScreen(WN_TopWindow())); }),
        OnBack([] { return ClickOn(4) + "\ntype \"" + std::string(200, 'i') + "\""; }),
        OnBack(Keys("key Enter"), [&] {
            typed = EditText(4);
        }),
        OnText("Wrong - WWW", "key Enter", [] {
            EXPECT_TRUE(OnScreen(WN_TopWindow()));
            EXPECT_TRUE(MatchesGolden("verdict_long_answer.png"));
        }),
        OnText("That's all folks..."),
        OnHighScores(),
    });
    PlayGame(1, 1, false);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_EQ(typed, std::string(127, 'i'));
}

// Browsing: Next moves on only while there is a next question (the button is
// disabled at the last one and its key does nothing), Previous goes back,
// and an answer moves on; nothing is scored.
TEST_F(GameScreensTest, BrowseStopsAtTheEnds)
{
    Restart(1, MwdSampleDatabase(3, 1));
    browseEntry = &DB_BrowseIndex[0];
    browsePosition = 0;
    ASSERT_EQ(browseEntry->count, 3);
    std::vector<int> seen;
    auto note = [&] { seen.push_back(browsePosition); };
    Robot robot({
        OnQuestion(Keys("key Alt+p"), [&] {
            note();
            EXPECT_TRUE(CT_FindControl(QuestionWindow()->controls, 10)->flags & CF_Disabled);
            EXPECT_EQ(std::string(QuestionWindow()->title).rfind("Browsing on \"Question\" (1 of 3)", 0), 0u);
        }),
        OnBack(Keys("key Alt+n")),
        OnQuestion(Keys("key Alt+n"), note),
        OnQuestion(Keys("key Alt+n"), [&] {
            note();
            EXPECT_TRUE(CT_FindControl(QuestionWindow()->controls, 11)->flags & CF_Disabled);
        }),
        OnBack(Keys("key Alt+p")),
        OnQuestion(Right(), note),
        OnText("Right"),
        OnQuestion(Right(), note),
        OnText("Right"),
    });
    DoQuestion(0, true, -1, &defaultOptions);
    ASSERT_TRUE(robot.Finished()) << robot.StepsDone();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 1, 2}));
    EXPECT_EQ(QuestionWindow(), nullptr);
}
