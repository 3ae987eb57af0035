// The new-game dialogs driven by scripts: a two-player game set up from the
// New Game dialog to the game's start, the remembered number of players,
// the questions field, Ok following the subject boxes, the layouts of one,
// two and three columns on the screen, the bounded name, and Load Game.
#include "tests/dialogs_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

class NewGameTest : public DialogsTest {
protected:
    // The number of players the New Game dialog shows selected as it opens.
    static int PlayersShown()
    {
        ControlRecord *group = Control(0, CK_RadioGroup);
        return group ? static_cast<GroupRecord *>(group->data)->selected + 1 : 0;
    }
    static std::string Title() { return Top() && Top()->title ? Top()->title : ""; }
    // The text of a message box on top, or "".
    static std::string MessageShown()
    {
        WindowRecord *w = Top();
        if (!w || w->controls || w->title)
            return "";
        const char *text = nullptr;
        std::memcpy(&text, w->userData + 4, sizeof text);
        return text ? text : "";
    }
};

// Subjects named `name` followed by their number, one question each.
MwdBuilder Subjects(int count, const std::string &name)
{
    MwdBuilder b;
    for (int s = 0; s < count; s++) {
        int q = b.AddQuestion({{0, "Question " + std::to_string(s) + "?"}, {8, "It."}});
        b.AddSubject(name + " " + std::to_string(s + 1), {static_cast<uint16_t>(q)});
    }
    b.AddBrowse("Question", {0});
    return b;
}

TEST_F(NewGameTest, TwoPlayersSetUpFromNewGameToTheGame)
{
    Open(FiveSubjects());
    std::vector<std::string> seen;  // each dialog title once, in order
    bool previousGreyOnFirst = false, previousOnSecond = false;
    std::string artsTitle;
    std::vector<std::pair<int, int>> boxes;  // subject boxes' (left, top)
    onEvent = [&] {
        const std::string t = Title();
        if (seen.empty() || seen.back() != t)
            seen.push_back(t);
        if (t == "Player 1") {
            previousGreyOnFirst = Control(10)->flags & CF_Disabled;
            artsTitle = TitleText(Control(25));
            boxes.clear();
            for (int s = 0; s < 5; s++)
                boxes.emplace_back(Control(static_cast<uint8_t>(25 + s))->left, Control(static_cast<uint8_t>(25 + s))->top);
        }
        if (t == "Player 2")
            previousOnSecond = !(Control(10)->flags & CF_Disabled);
    };
    // 12 questions; player 1 "Ada"; player 2 nameless with Timed play in
    // a custom setup.
    Run("snapshot " + Shot("new.png") + "\nkey Backspace Backspace\ntype 12\nkey Enter\nwait 8\n"
        "snapshot " + Shot("player.png") + "\ntype Ada\nkey Enter\nwait 8\n"
        "key Alt+S\nwait 8\nkey Alt+T\nwait 8\nkey Enter\nwait 8\nkey Enter\nwait 8\n",
        [] { NewGameDialog(); });

    EXPECT_TRUE(PictureMatchesGolden(Shot("new.png"), "new_game.png"));
    EXPECT_TRUE(PictureMatchesGolden(Shot("player.png"), "player_two_columns.png"));
    EXPECT_EQ(seen, (std::vector<std::string>{"New Game", "Player 1", "Player 2", "Custom setup for Player 2",
                                              "Player 2"}));
    EXPECT_TRUE(previousGreyOnFirst);
    EXPECT_TRUE(previousOnSecond);
    EXPECT_EQ(artsTitle, " Arts & Letters ");
    // Two columns: subjects 1 to 3 on the left, 4 and 5 on the right, the
    // rows 15 pixels apart from y 40.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].first, boxes[1].first);
    EXPECT_EQ(boxes[0].first, boxes[2].first);
    EXPECT_EQ(boxes[3].first, boxes[4].first);
    EXPECT_GT(boxes[3].first, boxes[0].first);
    EXPECT_EQ((std::vector<int>{boxes[0].second, boxes[1].second, boxes[2].second, boxes[3].second, boxes[4].second}),
              (std::vector<int>{40, 55, 70, 40, 55}));

    ASSERT_EQ(games.size(), 1u);
    const Game &g = games[0];
    EXPECT_EQ(g.state.numPlayers, 2);
    EXPECT_EQ(g.state.questionsPerPlayer, 12);
    EXPECT_STREQ(g.players[0].name, "Ada");
    EXPECT_STREQ(g.players[1].name, "Player 2");
    // The custom setup changed player 2's options only.
    EXPECT_EQ(g.players[0].options.optimedplay, 0);
    EXPECT_EQ(g.players[1].options.optimedplay, 1);
    EXPECT_EQ(defaultOptions.optimedplay, 0);
    EXPECT_EQ(MN_ModalDepth, 0);
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_EQ(WN_WindowCount, 0);
}

TEST_F(NewGameTest, NumberOfPlayersStartsAtTwoThenKeepsTheLastChoice)
{
    Open(FiveSubjects());
    std::vector<int> shown;
    onEvent = [&] {
        if (Title() == "New Game" && shown.size() < 3 && (shown.empty() || PlayersShown() != shown.back()))
            shown.push_back(PlayersShown());
    };
    // Alt+P moves on to 3 Players; Esc in the player dialog cancels.
    for (int i = 0; i < 3; i++) {
        shown.clear();
        Run(i == 0 ? "key Alt+P\nwait 8\nkey Enter\nwait 8\nkey Esc\nwait 8\n" : "key Esc\nwait 8\n",
            [] { NewGameDialog(); });
        EXPECT_EQ(shown.front(), i == 0 ? 2 : 3) << "run " << i;
    }
    EXPECT_TRUE(games.empty());
}

TEST_F(NewGameTest, QuestionsFieldTakesThreeDigitsAndRefusesZero)
{
    Open(FiveSubjects());
    std::vector<std::string> field;  // each change of the text, with "(ok grey)" while OK is disabled
    std::vector<std::string> boxes;
    onEvent = [&] {
        if (Title() == "New Game") {
            ControlRecord *edit = Control(0, CK_Edit);
            std::string now = static_cast<EditRecord *>(edit->data)->text;
            if (Control(1)->flags & CF_Disabled)
                now += " (ok grey)";
            if (field.empty() || field.back() != now)
                field.push_back(now);
        }
        std::string m = MessageShown();
        if (!m.empty() && (boxes.empty() || boxes.back() != m))
            boxes.push_back(m);
    };
    Run("key Backspace Backspace\ntype a1b2c34\nkey Backspace Backspace Backspace\ntype 000\nkey Enter\nwait 8\n"
        "key Enter\nwait 3\nkey Backspace Backspace\ntype 7\nkey Enter\nwait 8\nkey Enter\nwait 8\nkey Enter\nwait 8\n",
        [] { NewGameDialog(); });
    EXPECT_EQ(field, (std::vector<std::string>{"30", "3", " (ok grey)", "1", "12", "123", "12", "1", " (ok grey)",
                                               "0", "00", "000", "00", "0", "07"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"You must enter a non-zero number for the number of questions"}));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].state.questionsPerPlayer, 7);
}

TEST_F(NewGameTest, OkFollowsTheSubjectBoxes)
{
    Open(FiveSubjects());
    // Player 1 starts with no subject ticked: Ok stays enabled until a box
    // is toggled.
    std::memset(players[0].subjectOn, 0, sizeof players[0].subjectOn);
    std::vector<std::string> states;  // "title: ok" or "title: grey" at each change
    onEvent = [&] {
        const std::string t = Title();
        if (t.rfind("Player", 0) != 0)
            return;
        std::string now = t + ((Control(1)->flags & CF_Disabled) ? ": grey" : ": ok");
        if (states.empty() || states.back() != now)
            states.push_back(now);
    };
    // Player 1: tick and untick box 1 (Ok grey), tick box 2, Ok. Player 2:
    // untick all five (grey), Previous Player: player 1 has a subject, so
    // Ok comes back; Cancel.
    std::string untickAll = "key Tab Tab\n";
    for (int s = 0; s < 5; s++)
        untickAll += "key Space\nwait 8\nkey Tab\n";
    Run("key Enter\nwait 8\n"
        "key Tab Tab\nkey Space\nwait 8\nkey Space\nwait 8\nkey Tab\nkey Space\nwait 8\nkey Enter\nwait 8\n" +
            untickAll + "key Alt+P\nwait 8\nkey Esc\nwait 8\n",
        [] { NewGameDialog(); });
    EXPECT_EQ(states, (std::vector<std::string>{"Player 1: ok", "Player 1: grey", "Player 1: ok", "Player 2: ok",
                                                "Player 2: grey", "Player 1: ok"}));
    EXPECT_TRUE(games.empty());
    // Ok took player 1's subjects; Previous Player took player 2's.
    EXPECT_EQ(std::vector<int>(players[0].subjectOn, players[0].subjectOn + 5), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(players[1].subjectOn, players[1].subjectOn + 5), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(NewGameTest, PlayerDialogFitsTheScreenWithAnyNumberOfSubjects)
{
    struct Case {
        int subjects;
        std::string name;
        int columns;
        const char *golden;
    } cases[] = {
        {3, "Subject", 1, "player_one_column.png"},
        {4, std::string(70, 'W'), 1, nullptr},
        {12, "History of the", 2, nullptr},
        {26, std::string(40, 'M'), 2, nullptr},
        {31, "A very long subject name about many things", 3, "player_three_columns.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subjects);
        if (LB_Started)
            LB_Shutdown();
        Start();
        EV_SetEventHook(Watch);
        for (Player &p : players)
            std::memcpy(p.subjectOn, defaultSubjects, sizeof p.subjectOn);
        Open(Subjects(c.subjects, c.name));
        DR_SetFont(0);
        const int h = DR_CurrentFont->height;

        // Look at the layout, and find where the last box and Ok are.
        WindowRecord frame{};
        std::vector<ControlRecord> controls;
        onEvent = [&] {
            if (Title() != "Player 1" || !controls.empty())
                return;
            frame = *Top();
            for (ControlRecord *k = Top()->controls; k; k = k->next)
                controls.push_back(*k);
        };
        Run("", [] { PlayerSetupDialog(1); });
        ASSERT_FALSE(controls.empty());
        // The whole frame lies between the menu bar and the status line.
        EXPECT_GE(frame.top - 10 - h - 1, h);
        EXPECT_LE(frame.bottom + 11, 350 - h - 2);
        EXPECT_GE(frame.left - 11, 0);
        EXPECT_LE(frame.right + 11, 640);
        std::vector<const ControlRecord *> boxes;
        for (const ControlRecord &k : controls) {
            EXPECT_GE(k.left, 0) << TitleText(&k);
            EXPECT_GE(k.top, 0) << TitleText(&k);
            EXPECT_LE(k.right, frame.right - frame.left) << TitleText(&k);
            EXPECT_LE(k.bottom, frame.bottom - frame.top) << TitleText(&k);
            if (k.id >= 25)
                boxes.push_back(&k);
        }
        ASSERT_EQ(static_cast<int>(boxes.size()), c.subjects);
        std::vector<int> lefts;
        for (const ControlRecord *k : boxes)
            if (std::find(lefts.begin(), lefts.end(), k->left) == lefts.end())
                lefts.push_back(k->left);
        EXPECT_EQ(static_cast<int>(lefts.size()), c.columns);
        // Columns do not overlap.
        for (size_t i = 1; i < boxes.size(); i++) {
            if (boxes[i]->left != boxes[i - 1]->left) {
                EXPECT_GE(boxes[i]->left, boxes[i - 1]->right);
            }
        }

        // The last box and Ok can be clicked: the last subject is unticked
        // and the player accepted.
        const ControlRecord *last = boxes.back();
        const ControlRecord *ok = nullptr;
        for (const ControlRecord &k : controls)
            if (k.id == 1)
                ok = &k;
        ASSERT_NE(ok, nullptr);
        auto at = [&](const ControlRecord *k) {
            return std::to_string(frame.left + k->left + 6) + " " + std::to_string(frame.top + k->top + 8);
        };
        std::string script = "wait 10\nclick " + at(last) + "\nwait 3\n";
        if (c.golden)
            script += "snapshot " + Shot("layout.png") + "\n";
        script += "click " + at(ok) + "\nwait 3\n";
        bool accepted = false;
        onEvent = nullptr;
        Run(script, [&] { accepted = PlayerSetupDialog(1); });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(players[0].subjectOn[c.subjects - 1], 0);
        EXPECT_EQ(players[0].subjectOn[0], 1);
        if (c.golden) {
            EXPECT_TRUE(PictureMatchesGolden(Shot("layout.png"), c.golden));
        }
    }
}

TEST_F(NewGameTest, NameHoldsAtMost127CharactersAndTheCustomTitleIsBounded)
{
    Open(FiveSubjects());
    const std::string longest(127, 'W');
    std::string customTitle;
    int maxLength = 0;
    bool loaded = false;
    onEvent = [&] {
        const std::string t = Title();
        if (t == "Player 1" && !loaded) {
            // A 127-character name, as long as the record holds.
            loaded = true;
            maxLength = static_cast<EditRecord *>(Control(4)->data)->maxLength;
            std::snprintf(players[0].name, sizeof players[0].name, "%s", longest.c_str());
            ShowPlayerSetup(Top(), 0);
        }
        if (t.rfind("Custom", 0) == 0)
            customTitle = t;
    };
    Run("key Alt+S\nwait 8\nkey Esc\nwait 8\nkey Enter\nwait 8\nkey Esc\nwait 8\n", [] { PlayerSetupDialog(2); });
    EXPECT_EQ(maxLength, 127);
    EXPECT_EQ(customTitle, "Custom setup for " + longest);
    EXPECT_EQ(std::string(players[0].name), longest);

    // Typing stops where the field is full.
    loaded = true;
    Run("type " + std::string(140, 'i') + "\nkey Enter\nwait 8\n", [] { PlayerSetupDialog(1); });
    const size_t typed = std::strlen(players[0].name);
    EXPECT_GT(typed, 5u);
    EXPECT_LE(typed, 127u);
    DR_SetFont(0);
    EXPECT_LT(DR_MeasureString(players[0].name) + 2, 100);
}

TEST_F(NewGameTest, LoadGamePlaysTheSavedGameOnOrSaysItIsMissing)
{
    Open(FiveSubjects());
    Run("", [] { ResumeSavedGame(); });
    EXPECT_TRUE(games.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Sorry, but I couldn't find the saved game named \"" + dir.file("QUIZ.SAV") + "\".");

    // A game of three players saved during player 2's third question.
    InitGame(3, 7);
    gameState.currentPlayer = 1;
    gameState.currentQuestion = 2;
    for (int i = 0; i < 3; i++) {
        std::snprintf(players[i].name, sizeof players[i].name, "Saved %d", i + 1);
        players[i].options = defaultOptions;
    }
    players[1].stats.score = 40;
    ASSERT_TRUE(SaveGame());
    FreeQuestionMarkers();
    std::memset(players, 0, sizeof players);
    std::memset(&gameState, 0, sizeof gameState);

    messages.clear();
    Run("", [] { ResumeSavedGame(); });
    ASSERT_EQ(games.size(), 1u) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(games[0].state.numPlayers, 3);
    EXPECT_EQ(games[0].state.questionsPerPlayer, 7);
    EXPECT_EQ(games[0].state.currentPlayer, 1);
    EXPECT_EQ(games[0].state.currentQuestion, 2);
    EXPECT_STREQ(games[0].players[1].name, "Saved 2");
    EXPECT_EQ(games[0].players[1].stats.score, 40);
}

}  // namespace
