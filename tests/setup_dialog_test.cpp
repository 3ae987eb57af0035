// The setup dialog driven by scripts: its picture, the Tab order through
// both columns, the level's hotkey, Timed play and the seconds field, the
// time limits it keeps or stores, the grey icon boxes, accept and cancel.
#include "tests/dialogs_fixture.h"

#include <cstring>

namespace {

class SetupDialogTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        options = kDefaultOptions;
        iconCount = 0;
    }
    void TearDown() override
    {
        iconCount = 0;
        DialogsTest::TearDown();
    }

    // The dialog on `options` as the Setup command runs it.
    void RunSetup(const std::string &script)
    {
        Run(script, [&] {
            MN_SetModal(1);
            DoSetupDialog(&options, "Default Setup");
            MN_SetModal(0);
        });
    }

    // The screen position (middle of its box) of control `id` in the
    // dialog, from a run that only looks.
    std::string BoxAt(uint8_t id)
    {
        int x = 0, y = 0;
        onEvent = [&] {
            if (ControlRecord *c = Control(id)) {
                x = Top()->left + c->left + 6;
                y = Top()->top + c->top + 8;
            }
        };
        PlayerOptions kept = options;
        RunSetup("");
        options = kept;
        onEvent = nullptr;
        return std::to_string(x) + " " + std::to_string(y);
    }

    PlayerOptions options{};
};

bool SameOptions(const PlayerOptions &a, const PlayerOptions &b)
{
    uint8_t pa[PLAYER_OPTIONS_BYTES], pb[PLAYER_OPTIONS_BYTES];
    PackPlayerOptions(a, pa);
    PackPlayerOptions(b, pb);
    return std::memcmp(pa, pb, sizeof pa) == 0;
}

TEST_F(SetupDialogTest, DefaultSetupAsItOpensAndCancelChangesNothing)
{
    // Toggle what can be toggled, change the level, then Esc.
    RunSetup("snapshot " + Shot("setup.png") +
             "\nkey Alt+L\nwait 8\nkey Alt+N\nwait 8\nkey Alt+T\nwait 8\ntype 45\nkey Alt+H\nwait 8\nkey Esc\nwait 8\n");
    EXPECT_TRUE(PictureMatchesGolden(Shot("setup.png"), "setup_dialog.png"));
    EXPECT_TRUE(SameOptions(options, kDefaultOptions));
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_EQ(WN_WindowCount, 0);
}

TEST_F(SetupDialogTest, TabGoesFromOkThroughTheLeftThenTheRightColumnSkippingGreyControls)
{
    // Ids in focus order; 100 is the level group, 104 the seconds field.
    struct Case {
        bool timed, hints;
        int icons;
        std::vector<int> order;
    } cases[] = {
        // Without icons and timed play: no seconds field, no icon boxes.
        {false, true, 0, {1, 2, 100, 25, 30, 29, 28, 27, 26, 31, 32, 33, 1}},
        // Timed play adds the field after its box; no hints drops Hint penalty.
        {true, false, 0, {1, 2, 100, 25, 30, 29, 28, 27, 26, 104, 31, 33, 1}},
        // With icons both icon boxes take part (the penalty while the bonus is on).
        {false, true, 4, {1, 2, 100, 25, 30, 29, 28, 27, 26, 31, 32, 33, 34, 35, 1}},
    };
    for (const Case &c : cases) {
        options = kDefaultOptions;
        options.optimedplay = c.timed;
        options.ophints = c.hints;
        iconCount = static_cast<int16_t>(c.icons);
        std::vector<int> seen;
        onEvent = [&] {
            int f = Focused();
            if (seen.empty() || seen.back() != f)
                seen.push_back(f);
        };
        std::string script;
        for (size_t i = 1; i < c.order.size(); i++)
            script += "key Tab\n";
        RunSetup(script);
        EXPECT_EQ(seen, c.order) << "timed " << c.timed << " hints " << c.hints << " icons " << c.icons;
    }
}

TEST_F(SetupDialogTest, AltLMovesTheLevelOnWrappingAndEnterAccepts)
{
    for (uint8_t level : {LEVEL_BEGINNER, LEVEL_INTERMEDIATE, LEVEL_ADVANCED}) {
        options.difficulty = level;
        RunSetup("key Alt+L\nwait 8\nkey Enter\nwait 8\n");
        EXPECT_EQ(options.difficulty, (level + 1) % 3) << int(level);
    }
}

TEST_F(SetupDialogTest, TimedPlayEnablesTheSecondsFieldAtOnce)
{
    options.optimedplay = 0;
    std::vector<std::pair<bool, bool>> fieldGrey;  // (timed box on, field grey) at every change
    onEvent = [&] {
        ControlRecord *box = Control(26), *field = Control(4, CK_Edit);
        if (!box || !field)
            return;
        std::pair<bool, bool> now{(box->flags & CF_On) != 0, (field->flags & CF_Disabled) != 0};
        if (fieldGrey.empty() || fieldGrey.back() != now)
            fieldGrey.push_back(now);
    };
    // Digits typed while the field is grey are ignored; once Timed play is
    // ticked they go into the field without clicking it.
    RunSetup("type 7\nkey Alt+T\nwait 8\nsnapshot " + Shot("timed.png") +
             "\nkey Backspace Backspace\ntype 45\nkey Enter\nwait 8\n");
    EXPECT_EQ(fieldGrey, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
    EXPECT_TRUE(PictureMatchesGolden(Shot("timed.png"), "setup_dialog_timed.png"));
    EXPECT_EQ(options.optimedplay, 1);
    EXPECT_EQ(options.timeLimit, 45);
}

TEST_F(SetupDialogTest, TimeLimitsOfFourOrLessKeepTheOldOne)
{
    struct Case {
        const char *typed;
        int stored;
    } cases[] = {{"3", 30}, {"4", 30}, {"0", 30}, {"", 30}, {"5", 5}, {"45", 45}, {"999", 999}, {"1234", 123}};
    for (const Case &c : cases) {
        options = kDefaultOptions;
        options.optimedplay = 1;
        RunSetup(std::string("key Backspace Backspace\ntype ") + c.typed + "\nkey Enter\nwait 8\n");
        EXPECT_EQ(options.timeLimit, c.stored) << c.typed;
    }
}

TEST_F(SetupDialogTest, IconBoxesAreGreyWithoutIconsAndKeepTheirState)
{
    for (uint8_t bonus : {0, 1}) {
        options = kDefaultOptions;
        options.opiconbonus = bonus;
        options.opiconpenalty = static_cast<uint8_t>(!bonus);
        const std::string at = BoxAt(34);
        std::vector<std::string> status;
        bool grey = false;
        onEvent = [&] {
            ControlRecord *c = Control(34), *p = Control(35);
            if (c && p)
                grey = (c->flags & CF_Disabled) && (p->flags & CF_Disabled);
            const char *s = MN_StatusStack[MN_StatusDepth];
            if (s && (status.empty() || status.back() != s))
                status.emplace_back(s);
        };
        // Its hotkey and a click do nothing; the status line says why while
        // the button is held.
        RunSetup("key Alt+U\nwait 8\nkey Alt+B\nwait 8\npress " + at + "\nwait 3\nrelease\nwait 3\nkey Enter\nwait 8\n");
        EXPECT_TRUE(grey);
        EXPECT_NE(std::find(status.begin(), status.end(), "This item is disabled"), status.end());
        EXPECT_EQ(options.opiconbonus, bonus);
        EXPECT_EQ(options.opiconpenalty, !bonus);
    }

    // With icons the bonus box works, and its penalty box follows it.
    iconCount = 3;
    options = kDefaultOptions;  // both on
    bool penaltyGrey = false;
    onEvent = [&] {
        if (ControlRecord *p = Control(35))
            penaltyGrey = p->flags & CF_Disabled;
    };
    RunSetup("key Alt+U\nwait 8\nkey Alt+B\nwait 8\nkey Enter\nwait 8\n");
    EXPECT_TRUE(penaltyGrey);
    EXPECT_EQ(options.opiconbonus, 0);
    EXPECT_EQ(options.opiconpenalty, 1);  // grey, so Alt+B did nothing
}

TEST_F(SetupDialogTest, AcceptingStoresEveryBoxAndTheLevel)
{
    options = kDefaultOptions;
    iconCount = 2;
    // Every box toggled by its hotkey (the penalty boxes before their
    // masters turn them grey), the level moved on, Enter.
    RunSetup("key Alt+N\nwait 8\nkey Alt+T\nwait 8\nkey Alt+S\nwait 8\nkey Alt+R\nwait 8\nkey Alt+D\nwait 8\n"
             "key Alt+M\nwait 8\nkey Alt+P\nwait 8\nkey Alt+H\nwait 8\nkey Alt+W\nwait 8\nkey Alt+B\nwait 8\n"
             "key Alt+U\nwait 8\nkey Alt+L\nwait 8\nkey Space\nwait 8\nkey Enter\nwait 8\n");
    PlayerOptions expected = kDefaultOptions;
    expected.difficulty = LEVEL_BEGINNER;  // Alt+L, then Space on the focused group: two steps on
    expected.oppointselect = 1;
    expected.optimedplay = 1;
    expected.opsound = 0;
    expected.oprandomize = 0;
    expected.opshowanswer = 1;
    expected.ophumor = 0;
    expected.ophintpenalty = 0;
    expected.ophints = 0;
    expected.oprepeatwrong = 1;
    expected.opiconpenalty = 0;
    expected.opiconbonus = 0;
    EXPECT_TRUE(SameOptions(options, expected));
}

}  // namespace
