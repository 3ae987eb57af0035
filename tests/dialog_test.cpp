// Titles and the routing of a dialog's events: hotkeys and their underline,
// Tab and Shift+Tab, direct keys and Alt+hotkeys, the five-tick press of a
// control chosen by key, mouse tracking (drags, fast clicks, disabled
// controls), ticks, and the dialog loop's answer to closing the window.
#include "tests/controls_fixture.h"

#include <string>
#include <vector>

namespace {

// Tests derived from this fixture start with the window shown and OK focused, as the Tab test
// checks first; the order in which SetUp adds the controls is the chain order that Tab and
// Shift+Tab follow.
class Dialog : public ControlsTest {
protected:
    // A dialog with OK (the default button, Enter), Cancel (Esc), a disabled
    // button, a label and a check box, in that chain order.
    void SetUp() override
    {
        // The base fixture's set-up runs first so that the machine and toolkit state are ready
        // before the window and its controls are created.
        ControlsTest::SetUp();
        window = NewWindow();
        // The last argument is the direct key's scan code: 28 is what Enter sends and 1 what Esc
        // sends, so the direct-key test reaches OK and Cancel by these keys; the other controls
        // get 0.
        ok = AddTo(window, CK_DefaultButton, CT_ID_OK, 10, 10, "&OK", "Accept", 28);
        cancel = AddTo(window, CK_Button, CT_ID_CANCEL, 80, 10, "&Cancel", "Ignore", 1);
        off = AddTo(window, CK_Button, 5, 160, 10, "&Never", "Not now", 0);
        // Disabled straight after creation, so Alt+N and clicks on it choose nothing and Tab
        // passes over it.
        CT_DisableControl(off, 1);
        label = AddTo(window, CK_Label, 0, 10, 40, "A label", nullptr, 0);
        // The check box has id 26 and hotkey T, so Alt+T reaches it and the routing reports 26 for
        // it.
        box = AddTo(window, CK_CheckBox, 26, 10, 70, "&Timed play", "Play against the clock", 0);
        // The tests build screen points as WN_CurLeft and WN_CurTop plus a control's offsets, and
        // the radio-group test calls Show again after adding its control.
        Show(window);
    }

    WindowRecord *window = nullptr;
    // These point into the window's control chain; the tests compare CTL_FocusedControl and the
    // flags against them.
    ControlRecord *ok = nullptr, *cancel = nullptr, *off = nullptr, *label = nullptr, *box = nullptr;
};

// A '&' marks the next letter as the hotkey, "&&" is a literal ampersand, and the hotkey is stored
// as a scan code with the pixel span of its letter in the displayed text.
TEST_F(ControlsTest, TitlesMarkTheirHotkeyAndUnderlineOnlyIt)
{
    struct Case {
        const char *text;
        const char *display;
        char hotkey;      // 0: none
        const char *before;  // the display text before the hotkey letter
    };
    // Take "&&&Q": "&&" shows "&" and "&Q" marks Q, so the display is "&Q", the hotkey is Q's scan
    // code, hotkeyLeft is W("&") and hotkeyRight adds the width of 'Q'.
    const Case cases[] = {
        {" Icon bon&us ", " Icon bonus ", 'U', " Icon bon"},
        {"Arts && Letters", "Arts & Letters", 0, nullptr},
        {"&a&b", "ab", 'B', "a"},  // the last mark counts
        {"&&&Q", "&Q", 'Q', "&"},
        {"caf\x82 \x01x", "caf? ?x", 0, nullptr},  // bytes without a glyph show as "?"
    };
    for (const Case &c : cases) {
        // The key passed in, 59 here, must come back unchanged in title->key, and a null status
        // stays null.
        TitleRecord *title = LB_MakeTitle(59, c.text, nullptr);
        EXPECT_STREQ(title->text, c.display);
        EXPECT_EQ(title->key, 59);
        EXPECT_EQ(title->status, nullptr);
        // A lowercase letter after the mark still gives the scan code of its capital, as " Icon
        // bon&us " expects 'U'.
        EXPECT_EQ(title->hotkey, c.hotkey ? EV_ScanCodeOfChar(c.hotkey) : 0) << c.text;
        // Without a hotkey, both ends of the span are -1.
        const int left = c.before ? W(c.before) : -1;
        EXPECT_EQ(title->hotkeyLeft, left) << c.text;
        // The right edge is the left edge plus the width of the letter found at index
        // strlen(before) of the displayed text.
        EXPECT_EQ(title->hotkeyRight, c.before ? left + DR_MeasureChar(c.display[std::strlen(c.before)]) : -1)
            << c.text;
        LB_FreeTitle(title);
    }
    // This pins the table to the scan code the keyboard sends for U, so a hotkey matches the real
    // key.
    EXPECT_EQ(EV_ScanCodeOfChar('U'), 0x16);

    // Drawn: the text, and one row under the "u" only, at the baseline's
    // row below.
    TitleRecord *title = LB_MakeTitle(0, " Icon bon&us ", "status");
    // Colour 7 fills the band first, so any colour-4 pixel read afterwards can only come from the
    // title.
    DR_Rect(7, 0, 100, 640, 140);
    LB_DrawTitle(title, 0, 4, 100, 130);
    // The underline row lies the font's descent above 130.
    const int row = 130 - DR_CurrentFont->descent;
    for (int x = 100; x < 100 + W(" Icon bonus "); x++) {
        // Pixels inside the hotkey's span on that row must all be ink.
        const bool under = x >= 100 + title->hotkeyLeft && x < 100 + title->hotkeyRight;
        if (under) {
            EXPECT_EQ(DrawPixel(x, row), 4) << x;
        } else if (DrawPixel(x, row) == 4) {
            EXPECT_EQ(DrawPixel(x, row - 1), 4) << "only the letters' own pixels at " << x;
        }
    }
    LB_FreeTitle(title);
}

TEST_F(ControlsTest, TitleMatchesItsDirectKeyOrAltWithItsHotkey)
{
    TitleRecord *title = LB_MakeTitle(28, " &OK ", nullptr);
    const uint8_t o = EV_ScanCodeOfChar('O');
    struct Case {
        uint8_t kind, scan, shift, match;
    };
    // The direct key, 28, matches with or without Alt; the hotkey O matches only with Alt, and
    // Shift does not stand in for Alt; a press never matches, even with scan 28.
    const Case cases[] = {
        {EV_KEY, 28, 0, 1},          {EV_KEY, 28, EV_ALT, 1},  {EV_KEY, o, EV_ALT, 1},
        {EV_KEY, o, 0, 0},           {EV_KEY, o, EV_LEFT_SHIFT, 0}, {EV_KEY, 0, EV_ALT, 0},
        {EV_PRESS, 28, 0, 0},        {EV_KEY, 1, 0, 0},
    };
    for (const Case &c : cases) {
        EventRecord e{};
        e.kind = c.kind;
        e.scan = c.scan;
        e.shift = c.shift;
        // The fields are cast to int so that a failure prints them as numbers.
        EXPECT_EQ(LB_TitleMatchesKey(title, &e), c.match) << int(c.kind) << " " << int(c.scan) << " " << int(c.shift);
    }
    // A title without a hotkey never matches a scan code of 0.
    TitleRecord *plain = LB_MakeTitle(0, "plain", nullptr);
    EventRecord zero{};
    zero.kind = EV_KEY;
    zero.shift = EV_ALT;
    // Here the event's scan code and the title's hotkey are both 0, and they must still not match.
    EXPECT_EQ(LB_TitleMatchesKey(plain, &zero), 0);
    LB_FreeTitle(title);
    LB_FreeTitle(plain);
}

TEST_F(Dialog, TabWalksTheEnabledControlsAndShiftTabWalksBack)
{
    EXPECT_EQ(CTL_FocusedControl(window->controls), ok);
    EXPECT_EQ(CT_TabUsed, 0);
    const char *keys[] = {"Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab"};
    // Tab goes ok, cancel, box and wraps to ok, passing over the disabled button and the label;
    // Shift+Tab takes the same path backwards.
    ControlRecord *const focus[] = {cancel, box, ok, box, cancel, ok};
    for (int i = 0; i < 6; i++) {
        RouteScript((std::string("key ") + keys[i] + "\n").c_str());
        EXPECT_EQ(CTL_FocusedControl(window->controls), focus[i]) << "step " << i << " " << keys[i];
        int focused = 0;
        // Exactly one control carries CF_Focused after each step, so moving the focus clears it on
        // the control that had it.
        for (ControlRecord *c = window->controls; c; c = c->next)
            focused += (c->flags & CF_Focused) != 0;
        EXPECT_EQ(focused, 1);
    }
    // CT_TabUsed starts at 0 and is 1 once Tab has moved the focus.
    EXPECT_EQ(CT_TabUsed, 1);
}

TEST_F(Dialog, FirstTabWithoutFocusSkipsTheFirstControl)
{
    // Sending CM_Unfocus straight to the handler leaves the dialog with no focused control.
    ok->handler(ok, CM_Unfocus);
    EXPECT_EQ(CTL_FocusedControl(window->controls), nullptr);
    RouteScript("key Tab\n");
    // With nothing focused, Tab acts as if the first control had the focus and lands on the second
    // enabled one.
    EXPECT_EQ(CTL_FocusedControl(window->controls), cancel);

    ok->handler(ok, CM_Unfocus);
    cancel->handler(cancel, CM_Unfocus);
    RouteScript("key Shift+Tab\n");
    EXPECT_EQ(CTL_FocusedControl(window->controls), box) << "the last enabled control";
}

TEST_F(Dialog, TabWithOneEnabledControlChangesNothing)
{
    CT_DisableControl(cancel, 1);
    CT_DisableControl(box, 1);
    RouteScript("key Tab\nkey Shift+Tab\n");
    EXPECT_EQ(CTL_FocusedControl(window->controls), ok);
    // No focus move took place, so CT_TabUsed stays 0.
    EXPECT_EQ(CT_TabUsed, 0);
    // With every control disabled and none focused, Tab focuses nothing.
    ok->handler(ok, CM_Unfocus);
    CT_DisableControl(ok, 1);
    RouteScript("key Tab\nkey Shift+Tab\n");
    EXPECT_EQ(CTL_FocusedControl(window->controls), nullptr);
}

TEST_F(ControlsTest, TabAndClicksWithoutControlsOrWindowsDoNothing)
{
    WindowRecord *empty = NewWindow();
    Show(empty);
    // An empty window takes none of these inputs, so the routing reports no ids.
    EXPECT_EQ(RouteScript("key Tab\nkey Shift+Tab\nclick 300 200\nkey Enter\n"), std::vector<uint8_t>{});
    WN_CloseWindow(empty);
    ASSERT_EQ(WN_TopWindow(), nullptr);
    EventRecord tab{};
    tab.kind = EV_KEY;
    // 15 is the scan code Tab sends.
    tab.scan = 15;
    // With a null control chain, a key or a press returns 0, and so does a null event.
    EXPECT_EQ(CT_HandleEvent(nullptr, &tab), 0);
    EventRecord press{};
    press.kind = EV_PRESS;
    press.x = 300;
    press.y = 200;
    EXPECT_EQ(CT_HandleEvent(nullptr, &press), 0);
    EXPECT_EQ(CT_HandleEvent(nullptr, nullptr), 0);
}

TEST_F(Dialog, DirectKeysAndAltHotkeysChooseTheirControl)
{
    // The box is focused first, which shows that Enter and Esc reach their buttons wherever the
    // focus is.
    box->handler(box, CM_Focus);  // wherever the focus is
    struct Case {
        const char *keys;
        std::vector<uint8_t> ids;
        ControlRecord *focused;  // afterwards
    };
    // The cases run in order on the same dialog, so each one starts with the focus the case before
    // it left; choosing a control by key also moves the focus to it.
    const Case cases[] = {
        {"key Enter\n", {CT_ID_OK}, ok},
        {"key Esc\n", {CT_ID_CANCEL}, cancel},
        {"key Alt+T\n", {26}, box},
        {"key Alt+C\n", {CT_ID_CANCEL}, cancel},
        // The hotkey without Alt, and the hotkey of a disabled control, do
        // nothing.
        {"key c\nkey o\nkey Alt+N\nkey n\n", {}, cancel},
        // Space presses the focused control.
        {"key Space\n", {CT_ID_CANCEL}, cancel},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RouteScript(c.keys), c.ids) << c.keys;
        EXPECT_EQ(CTL_FocusedControl(window->controls), c.focused) << c.keys;
    }
    // Space with the focus on the check box toggles it and reports it.
    const uint8_t before = box->flags & CF_On;
    // Alt+T toggles the box once and Space toggles it again, so each press reports 26 and CF_On
    // ends as it began.
    EXPECT_EQ(RouteScript("key Alt+T\nkey Space\n"), (std::vector<uint8_t>{26, 26}));
    EXPECT_EQ(box->flags & CF_On, before);
}

TEST_F(Dialog, KeyChoiceShowsThePressForFiveTicks)
{
    // Static so that the handler, a lambda without captures, can reach it.
    static std::vector<std::pair<uint8_t, uint32_t>> seen;
    seen.clear();
    ControlRecord *custom = CT_NewControl(CK_Custom, 9, 300, 10, 40, 17, "&Ping", nullptr, 0);
    CT_SetCustom(custom, [](ControlRecord *c, uint8_t m) -> uint8_t {
        // Returning 0 to CM_Draw leaves the control undrawn.
        if (m == CM_Draw)
            return 0;
        // Key tests, ticks and hit tests come with every event, so they are left out and only the
        // steps of choosing are kept in order.
        if (m != CM_KeyTest && m != CM_Tick && m != CM_HitTest)
            seen.emplace_back(m, SN_Ticks);
        return CT_StandardCustom(c, m);
    });
    CT_AddControl(&window->controls, custom);
    CT_DrawControls(window->controls);
    // Cleared again so that messages sent while drawing are not counted.
    seen.clear();
    RunTicks(3);
    EXPECT_EQ(RouteScript("key Alt+P\n"), std::vector<uint8_t>{9});
    // Choosing by key sends four messages in this order: key activation, focus, press and
    // activation.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, CM_KeyActivate);
    EXPECT_EQ(seen[1].first, CM_Focus);
    EXPECT_EQ(seen[2].first, CM_Press);
    EXPECT_EQ(seen[3].first, CM_Activate);
    // The tick count has passed the one before the press by more than 4.
    EXPECT_EQ(seen[3].second - seen[2].second, 5u);
    EXPECT_FALSE(ok->flags & CF_Focused) << "the focus moved to the chosen control";
    EXPECT_TRUE(custom->flags & CF_Focused);
    // By the time the routing returns, the pressed look has been taken off again.
    EXPECT_FALSE(custom->flags & CF_Pressed);
}

TEST_F(Dialog, ClickReportsTheIdOnlyWhenReleasedOnTheControl)
{
    // Five pixels in from the control's corner, in screen terms.
    const int x = WN_CurLeft + cancel->left + 5, y = WN_CurTop + cancel->top + 5;
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    struct Case {
        std::string script;
        std::vector<uint8_t> ids;
    };
    // The point 400, 250 is outside every control, so a release there chooses nothing, and moving
    // back over Cancel before releasing chooses it.
    const Case cases[] = {
        {"click " + at + "\n", {CT_ID_CANCEL}},
        // Dragged off and released there: nothing; dragged back on: chosen.
        {"press " + at + "\nwait 1\nmove 400 250\nwait 1\nrelease 400 250\n", {}},
        {"press " + at + "\nwait 1\nmove 400 250\nwait 1\nmove " + at + "\nwait 1\nrelease\n", {CT_ID_CANCEL}},
        // A press outside every control chooses nothing.
        {"click 500 200\n", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RouteScript(c.script.c_str()), c.ids) << c.script;
        // The pressed flag is cleared after each case, whichever way the tracking ended.
        EXPECT_FALSE(cancel->flags & CF_Pressed);
        // Tracking adds a status entry while the button is held, and the depth is back to 1 once
        // it ends.
        EXPECT_EQ(MN_StatusDepth, 1) << "the tracking's status entry is gone";
    }
}

TEST_F(Dialog, FastClickWhosePressAndReleaseComeTogetherStillCounts)
{
    const int x = WN_CurLeft + cancel->left + 5, y = WN_CurTop + cancel->top + 5;
    Mouse(x, y, true);
    Mouse(x, y, false);
    // Both mouse events are queued before anything is fetched, so the press comes out with the
    // release still waiting.
    EventRecord *e = EV_GetEvent(EV_ALL);
    ASSERT_EQ(e->kind, EV_PRESS);
    EXPECT_EQ(EVL_QueueCount(), 1);
    // The tracking that the press starts reads the queued release from the queue itself.
    EXPECT_EQ(CT_HandleEvent(window->controls, e), CT_ID_CANCEL);
    EXPECT_EQ(EVL_QueueCount(), 0) << "the tracking took the release";
    // Released elsewhere in the same pump: the release's position decides.
    Mouse(x, y, true);
    Mouse(450, 250, false);
    e = EV_GetEvent(EV_ALL);
    // The release at 450, 250 lies off the button, so the click chooses nothing.
    EXPECT_EQ(CT_HandleEvent(window->controls, e), 0);
}

TEST_F(Dialog, DisabledControlSaysSoWhileHeldAndReportsNothing)
{
    shown.clear();
    pressedSeen = false;
    watched = off;
    EV_SetEventHook(RecordStatus);
    const std::string at = std::to_string(WN_CurLeft + off->left + 5) + " " + std::to_string(WN_CurTop + off->top + 5);
    EXPECT_EQ(RouteScript(("press " + at + "\nwait 2\nmove 400 250\nwait 1\nmove " + at + "\nwait 1\nrelease\n").c_str()),
              std::vector<uint8_t>{});
    EV_SetEventHook(nullptr);
    // The status reads "This item is disabled" while the pointer is over the held control,
    // "(none)" while it is dragged off, the same text again when it comes back, and the dialog's
    // own status after the release.
    EXPECT_EQ(shown, (std::vector<std::string>{"Dialog", "This item is disabled", "(none)", "This item is disabled",
                                               "Dialog"}));
    EXPECT_FALSE(pressedSeen) << "a disabled control is never drawn pressed";
    // Only CF_Disabled is left set: no pressed or focused flag stays behind.
    EXPECT_EQ(off->flags, CF_Disabled);

    // An enabled one shows its own status text while held.
    shown.clear();
    watched = box;
    EV_SetEventHook(RecordStatus);
    const std::string on = std::to_string(WN_CurLeft + box->left + 5) + " " + std::to_string(WN_CurTop + box->top + 5);
    EXPECT_EQ(RouteScript(("press " + on + "\nwait 2\nrelease\n").c_str()), std::vector<uint8_t>{26});
    EV_SetEventHook(nullptr);
    // The box's status text shows while it is held, and releasing on it reports 26 and turns CF_On
    // on.
    EXPECT_EQ(shown, (std::vector<std::string>{"Dialog", "Play against the clock", "Dialog"}));
    EXPECT_TRUE(pressedSeen);
    EXPECT_TRUE(box->flags & CF_On);
}

TEST_F(Dialog, ClosingTheWindowEndsTheDialogLoopWithCancel)
{
    // While waiting: Cancel, and the request stays for the main loop.
    Script("wait 3\nquit\n");
    // The quit request arrives three ticks in and ends the wait with Cancel.
    EXPECT_EQ(WaitForId(), CT_ID_CANCEL);
    EXPECT_TRUE(PC_QuitPending());
    // A quit that is still pending makes every later wait return Cancel straight away.
    EXPECT_EQ(WaitForId(), CT_ID_CANCEL) << "at once while it is pending";
    // Taking the request clears it for the parts of the test that follow.
    EXPECT_TRUE(PC_TakeQuitRequest());

    // While a button is held: the tracking ends without choosing it.
    const std::string at = std::to_string(WN_CurLeft + ok->left + 5) + " " + std::to_string(WN_CurTop + ok->top + 5);
    Script(("press " + at + "\nwait 2\nquit\n").c_str());
    EventRecord *e;
    // Events are skipped up to the press so that CT_HandleEvent starts the tracking itself.
    do
        e = EV_GetEvent(EV_ALL);
    while (e->kind != EV_PRESS);
    // A quit that arrives while the button is held ends the tracking with 0, and the status depth
    // is back to 1.
    EXPECT_EQ(CT_HandleEvent(window->controls, e), 0);
    EXPECT_FALSE(ok->flags & CF_Pressed);
    EXPECT_TRUE(PC_QuitPending());
    EXPECT_EQ(MN_StatusDepth, 1);
    EXPECT_TRUE(PC_TakeQuitRequest());

    // The end of a script is a quit request too: a scripted run never hangs.
    Script("key Tab\n");
    EXPECT_EQ(WaitForId(), CT_ID_CANCEL);
    // When the script runs out, this is reported as the end of input.
    EXPECT_TRUE(PC_InputEnded());
}

TEST_F(Dialog, RadioGroupFollowsTheMouseAndTheKeyboard)
{
    // Static so that it stays at a fixed address; the control changes levels.selected through the
    // pointer given to CT_SetControlGroup, and the checks below read it there.
    static GroupRecord levels;
    // Reset at the start, since a static keeps its values from one run to the next.
    levels = GroupRecord{};
    levels.count = 3;
    levels.selected = 0;
    levels.horizontal = 1;
    levels.items[0] = GroupItem{"Beginner", "Answer true/false questions"};
    levels.items[1] = GroupItem{"Intermediate", "Answer multiple choice questions"};
    levels.items[2] = GroupItem{"Advanced", "Type in the answer"};
    // Created with zero width and height; CTL_CenterControl then places it inside the window.
    ControlRecord *group = CT_NewControl(CK_RadioGroup, 0, 140, 120, 0, 0, "&Level of play",
                                         "Choose how you'd like to answer questions", 0);
    CT_SetControlGroup(group, &levels);
    CTL_CenterControl(group, window->left, window->top, window->right, window->bottom, 1, 0, 0, 0, 0, 0);
    CT_AddControl(&window->controls, group);
    // Shown again so that the new group is drawn with the rest.
    Show(window);

    shown.clear();
    watched = group;
    EV_SetEventHook(RecordStatus);
    const GroupItem &advanced = levels.items[2];
    // The point lies 20 pixels right and 5 down from the Advanced item's corner, measured from the
    // group's own corner.
    const std::string at = std::to_string(WN_CurLeft + group->left + advanced.left + 20) + " " +
                           std::to_string(WN_CurTop + group->top + advanced.top + 5);
    RouteScript(("press " + at + "\nwait 2\nrelease\n").c_str());
    EV_SetEventHook(nullptr);
    EXPECT_EQ(levels.selected, 2);
    // While the item is held, the status shows the item's own text rather than the group's.
    EXPECT_EQ(shown, (std::vector<std::string>{"Dialog", "Type in the answer", "Dialog"}));
    // Between the items: nothing changes.
    const std::string between = std::to_string(WN_CurLeft + group->left + 2) + " " +
                                std::to_string(WN_CurTop + group->bottom - 2);
    RouteScript(("click " + between + "\n").c_str());
    EXPECT_EQ(levels.selected, 2);
    // Alt+L: the next item, wrapping, and the group takes the focus.
    RouteScript("key Alt+L\n");
    EXPECT_EQ(levels.selected, 0);
    EXPECT_TRUE(group->flags & CF_Focused);
    // Only the selected item carries GI_SELECTED.
    EXPECT_EQ(levels.items[0].flags, GI_SELECTED);
    EXPECT_EQ(levels.items[2].flags, 0);
}

TEST_F(Dialog, TicksReachEveryControlAfterEventsNotTaken)
{
    // Static so that the handler, a lambda without captures, can count in them.
    static int ticks;
    static uint32_t elapsed;
    ticks = 0;
    ControlRecord *custom = CT_NewControl(CK_Custom, 0, 300, 200, 10, 10, "x", nullptr, 0);
    CT_SetCustom(custom, [](ControlRecord *c, uint8_t m) -> uint8_t {
        if (m == CM_Tick) {
            ticks++;
            // CT_ElapsedTicks is added on each tick, so elapsed sums the ticks that each message
            // covers.
            elapsed += CT_ElapsedTicks;
            return 0;
        }
        return m == CM_Draw ? 0 : CT_StandardCustom(c, m);
    });
    CT_AddControl(&window->controls, custom);
    CT_DrawControls(window->controls);
    // Reset after drawing so that only the idle events are counted.
    elapsed = 0;
    RouteScript("wait 4\n");
    EXPECT_GE(ticks, 4) << "the idle events";
    EXPECT_GE(elapsed, 4u);
    // A press outside every control and a key nobody takes tick too; a key
    // that a control takes does not.
    EventRecord press{};
    press.kind = EV_PRESS;
    // 600, 260 lies outside every control.
    press.x = 600;
    press.y = 260;
    EventRecord key{};
    key.kind = EV_KEY;
    // X is no control's hotkey here, so no control takes the key.
    key.scan = EV_ScanCodeOfChar('X');
    key.ch = 'x';
    EventRecord enter{};
    enter.kind = EV_KEY;
    enter.scan = 28;
    ticks = 0;
    EXPECT_EQ(CT_HandleEvent(window->controls, &press), 0);
    EXPECT_EQ(CT_HandleEvent(window->controls, &key), 0);
    // Each of the two events nobody took sends one tick to the control.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(CT_HandleEvent(window->controls, &enter), CT_ID_OK);
    // Enter is taken by OK, so no further tick arrives.
    EXPECT_EQ(ticks, 2);
}

}  // namespace
