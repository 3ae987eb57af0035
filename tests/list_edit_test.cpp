// The scrolling list and the edit field: list keys, the thumb, paging,
// following the pointer, double clicks, lists with few items or none; edit
// keys, the filter, the dependent control, the cursor's blinking.
#include "tests/controls_fixture.h"

#include <string>
#include <vector>

namespace {

void PaintNothing(ListRecord *, int16_t, int16_t, int16_t, int16_t) {}

class ListTest : public ControlsTest {
protected:
    // A dialog with OK (the double-click control) and one list of `count`
    // items in 13 rows, the only list of the dialog.
    void Open(int16_t count, int16_t selected = 0, int16_t top = 0)
    {
        // The window is made first so that the OK button exists before the list record that points
        // to it.
        window = NewWindow();
        ok = AddTo(window, CK_DefaultButton, CT_ID_OK, 400, 220, "&Browse", nullptr, 28);
        // Resets every field of the record, so values left by an earlier Open, or by a test's own
        // writes, do not carry over into the new list.
        list = ListRecord{};
        list.count = count;
        list.rows = 13;
        list.rowHeight = static_cast<int16_t>(H);
        list.itemWidth = 150;
        list.rowPainter = PaintNothing;
        // A double click on an item reports this control's id, which is why the double-click test
        // expects CT_ID_OK.
        list.doubleClick = ok;
        list.selected = selected;
        list.top = top;
        control = AddTo(window, CK_List, 0, 6, 14, "&Words", "", 0);
        // The control works on this record through its address, so the tests read list.selected
        // and list.top directly to see what keys and clicks did.
        CT_SetControlList(control, &list);
        Show(window);
    }
    // Screen points: an item row, the scroll bar.
    int RowY(int row) const { return WN_CurTop + control->top + 2 + row * H + H / 2; }
    // Twenty pixels in from the control's left edge lands inside the item rows, away from the
    // scroll bar.
    int ItemX() const { return WN_CurLeft + control->left + 20; }
    // Unlike ItemX, no window offset is added here: scrollLeft is used as it stands.
    int BarX() const { return control->state.list.scrollLeft + 6; }
    // Formats a point as "x y", the form the script's press, move and click lines take.
    static std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

    WindowRecord *window = nullptr;
    ControlRecord *ok = nullptr, *control = nullptr;
    // Lives in the fixture, so it stays valid for as long as the window that shows it.
    ListRecord list{};
};

TEST_F(ListTest, KeysMoveTheSelectionAndTheViewFollows)
{
    Open(20);
    struct Case {
        int16_t selected, top;
        const char *key;
        int16_t wantSelected, wantTop;
    };
    // With 20 items in 13 rows, End selects 19 with top 20 - 13 = 7. Down from 12 selects 13, one
    // past the last visible row, so top becomes 1. PgUp moves back 12: from 19 it selects 7 with
    // top 7, and from 14 it selects 2, which pulls top to 2.
    const Case cases[] = {
        {5, 0, "Home", 0, 0},    {0, 0, "Up", 0, 0},     {3, 0, "Up", 2, 0},      {7, 7, "Up", 6, 6},
        {0, 0, "End", 19, 7},    {19, 7, "Down", 19, 7}, {12, 0, "Down", 13, 1},
        // 20 items in 13 rows: PgDn from 0 selects 12 and keeps the view; a
        // second PgDn selects the last item and shows it at the bottom.
        {0, 0, "PgDn", 12, 0},   {12, 0, "PgDn", 19, 7},
        {19, 7, "PgUp", 7, 7},   {14, 7, "PgUp", 2, 2},  {12, 0, "PgUp", 0, 0},
        {3, 0, "Left", 3, 0},
    };
    // Each case writes the selection and the top into the record before its key, so no case
    // depends on the one before it.
    for (const Case &c : cases) {
        list.selected = c.selected;
        list.top = c.top;
        // Keys that only move within the list report no control id.
        EXPECT_EQ(RouteScript((std::string("key ") + c.key + "\n").c_str()), std::vector<uint8_t>{}) << c.key;
        EXPECT_EQ(list.selected, c.wantSelected) << c.selected << " " << c.key;
        EXPECT_EQ(list.top, c.wantTop) << c.selected << " " << c.key;
    }
}

TEST_F(ListTest, OnlyTheSoleOrFocusedListTakesKeys)
{
    Open(20);
    ListRecord other = list;
    ControlRecord *second = AddTo(window, CK_List, 0, 200, 14, "&Other", "", 0);
    CT_SetControlList(second, &other);
    Show(window);
    // With a second list in the window, the first is no longer the only list, so it loses CF_Sole.
    EXPECT_FALSE(control->flags & CF_Sole);
    // Neither list is sole or focused, so this Down moves neither of them.
    RouteScript("key Down\n");
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(other.selected, 0);
    // Focus is given by calling the handler directly rather than by a click, which would also
    // select an item.
    second->handler(second, CM_Focus);
    RouteScript("key Down\nkey Down\n");
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(other.selected, 2);
}

TEST_F(ListTest, DraggingTheThumbScrollsWithoutSelecting)
{
    Open(20, 3);
    const int thumbTop = control->state.list.thumbTop, thumbBottom = control->state.list.thumbBottom;
    const int troughTop = WN_CurTop + control->top, troughBottom = WN_CurTop + control->bottom;
    EXPECT_EQ(thumbTop, troughTop);
    // The thumb's height is the trough's height times rows / count; a trough of 200 pixels gives a
    // thumb of 130.
    EXPECT_EQ(thumbBottom - thumbTop, (troughBottom - troughTop) * 13 / 20);
    // Pressing on the thumb and dragging 40 pixels below the trough pushes top to its limit.
    RouteScript(("press " + At(BarX(), thumbTop + 2) + "\nwait 1\nmove " + At(BarX(), troughBottom + 40) +
                 "\nwait 1\nrelease\n")
                    .c_str());
    EXPECT_EQ(list.top, 19) << "at most count - 1";
    EXPECT_EQ(list.selected, 3);
    // The drag first goes above the trough and then to its middle, so top must come back from its
    // low limit; the bounds that follow are deliberately loose.
    RouteScript(("press " + At(BarX(), control->state.list.thumbTop + 2) + "\nwait 1\nmove " +
                 At(BarX(), troughTop - 30) + "\nwait 1\nmove " + At(BarX(), (troughTop + troughBottom) / 2) +
                 "\nwait 1\nrelease\n")
                    .c_str());
    EXPECT_GT(list.top, 3);
    EXPECT_LT(list.top, 12);
}

TEST_F(ListTest, ClickingTheTroughPagesByRows)
{
    // Starting at top 10 leaves room below the thumb for a trough click.
    Open(20, 0, 10);
    const int below = control->state.list.thumbBottom + 2;
    EXPECT_LT(below, WN_CurTop + control->bottom);
    // A trough click pages by the 13 rows: 10 + 13 = 23 is held at count - 1 = 19.
    RouteScript(("click " + At(BarX(), below) + "\n").c_str());
    EXPECT_EQ(list.top, 19) << "only the last item remains visible";
    // From 19 a click above the thumb gives 19 - 13 = 6, and the next one gives -7, which is held
    // at 0.
    RouteScript(("click " + At(BarX(), WN_CurTop + control->top + 1) + "\n").c_str());
    EXPECT_EQ(list.top, 6);
    RouteScript(("click " + At(BarX(), WN_CurTop + control->top + 1) + "\n").c_str());
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.selected, 0);
}

TEST_F(ListTest, SelectionFollowsThePointerAndScrollsOnlyUntilTheLastButOne)
{
    Open(20);
    // The press on row 4 selects item 4, and dragging to row 9 moves the selection along. Row 20
    // lies below the 13 rows, so the list keeps scrolling for the 30 ticks the pointer waits
    // there.
    RouteScript(("press " + At(ItemX(), RowY(4)) + "\nwait 1\nmove " + At(ItemX(), RowY(9)) + "\nwait 1\nmove " +
                 At(ItemX(), RowY(20)) + "\nwait 30\nrelease\n")
                    .c_str());
    // Below the list it scrolls while the pointer stays there, until top +
    // rows reaches count - 1: the last item is not reached by dragging.
    EXPECT_EQ(list.top, 6);
    // The selection is top + rows - 1 = 6 + 12 = 18, the last visible row.
    EXPECT_EQ(list.selected, 18);
    RouteScript(("press " + At(ItemX(), RowY(2)) + "\nwait 1\nmove " + At(ItemX(), RowY(-3)) +
                 "\nwait 4\nrelease\n")
                    .c_str());
    EXPECT_LT(list.top, 6) << "above it, it scrolls back";
    // Above the list, the selection sits on whatever row is at the top.
    EXPECT_EQ(list.selected, list.top);
}

TEST_F(ListTest, TwoReleasesWithinFiveTicksAreADoubleClick)
{
    Open(20);
    const std::string at = At(ItemX(), RowY(2));
    struct Case {
        int apart;
        std::vector<uint8_t> ids;
    };
    // Five ticks apart still counts as a double click, six does not; zero is the tightest case.
    const Case cases[] = {{5, {CT_ID_OK}}, {6, {}}, {0, {CT_ID_OK}}};
    for (const Case &c : cases) {
        // The leading wait of 10 ticks puts the previous case's second click out of range, so it
        // cannot pair with this case's first click.
        const std::string script =
            "wait 10\nclick " + at + "\nwait " + std::to_string(c.apart) + "\nclick " + at + "\n";
        EXPECT_EQ(RouteScript(script.c_str()), c.ids) << c.apart << " ticks apart";
        EXPECT_EQ(list.selected, 2);
    }
}

TEST_F(ListTest, ListWithFewerItemsThanRowsOrNoneStaysWithinItsItems)
{
    // Three items fit within the 13 rows, and zero items is the empty case.
    for (int16_t count : {3, 0}) {
        SCOPED_TRACE(count);
        Open(count);
        // The thumb fills the trough.
        EXPECT_EQ(control->state.list.thumbTop, WN_CurTop + control->top);
        EXPECT_EQ(control->state.list.thumbBottom, WN_CurTop + control->bottom);
        // Every key, click and drag here aims past the last item: End, PgDn, Down, a click on row
        // 8, a thumb drag and an item drag far below the list.
        RouteScript(("key End\nkey PgDn\nkey Down\nclick " + At(ItemX(), RowY(8)) + "\npress " +
                     At(BarX(), RowY(5)) + "\nwait 1\nmove " + At(BarX(), RowY(20)) + "\nwait 1\nrelease\npress " +
                     At(ItemX(), RowY(1)) + "\nwait 1\nmove " + At(ItemX(), RowY(30)) + "\nwait 20\nrelease\n")
                        .c_str());
        // The selection stops at the last item, or stays at 0 when there are no items, and the
        // view never scrolls.
        EXPECT_EQ(list.selected, count > 0 ? count - 1 : 0);
        EXPECT_EQ(list.top, 0);
        // Closed before the next count opens its own window.
        WN_CloseWindow(window);
        MN_PopStatus();
    }
}

// ---------------------------------------------------------------------------
// Edit fields

class EditTest : public ControlsTest {
protected:
    // A dialog with a field "Answer" (the only edit field), OK and Cancel.
    void Open(const char *text, uint16_t maxLength = 10, uint16_t maxWidth = 200, CT_EditFilter filter = nullptr)
    {
        window = NewWindow();
        edit = EditRecord{};
        edit.maxLength = maxLength;
        edit.maxWidth = maxWidth;
        edit.filter = filter;
        std::strcpy(edit.text, text);
        // The id 4 is what the Alt+N hotkey reports later.
        field = AddTo(window, CK_Edit, 4, 10, 40, "A&nswer", "Type your answer here", 0);
        CT_SetControlEdit(field, &edit);
        ok = AddTo(window, CK_DefaultButton, CT_ID_OK, 10, 200, "&OK", nullptr, 28);
        cancel = AddTo(window, CK_Button, CT_ID_CANCEL, 80, 200, "&Cancel", nullptr, 1);
        Show(window);
    }
    // One key as the field's key test sees it.
    uint8_t Press(uint8_t scan, uint8_t ch = 0)
    {
        // Builds a bare key event, publishes it through CT_KeyEvent and asks the handler directly,
        // without the routing that decides which control gets keys.
        EventRecord key{};
        key.kind = EV_KEY;
        key.scan = scan;
        key.ch = ch;
        CT_KeyEvent = &key;
        return field->handler(field, CM_KeyTest);
    }

    WindowRecord *window = nullptr;
    ControlRecord *field = nullptr, *ok = nullptr, *cancel = nullptr;
    EditRecord edit{};
};

TEST_F(EditTest, KeysEditTheTextAtTheCursor)
{
    Open("abc");
    struct Case {
        const char *text;
        int16_t cursor;
        uint8_t scan, ch;
        const char *wantText;
        int16_t wantCursor;
        bool changed;  // the cursor restarts its blinking
    };
    // Cursor keys carry 0xE0 as their character. A typed character is inserted at the cursor, and
    // the cursor moves past it: "abc" at 1 plus 'x' gives "axbc" at 2.
    const Case cases[] = {
        {"abc", 3, 75, 0xE0, "abc", 2, true},     // Left
        {"abc", 0, 75, 0xE0, "abc", 0, false},    // Left at the start
        {"abc", 1, 77, 0xE0, "abc", 2, true},     // Right
        {"abc", 3, 77, 0xE0, "abc", 3, false},    // Right at the end
        {"abc", 2, 71, 0xE0, "abc", 0, true},     // Home
        {"abc", 0, 71, 0xE0, "abc", 0, false},
        {"abc", 1, 79, 0xE0, "abc", 3, true},     // End
        {"abc", 2, 14, 8, "ac", 1, true},         // Backspace
        {"abc", 0, 14, 8, "abc", 0, false},       // Backspace at the start
        {"abc", 1, 83, 0xE0, "ac", 1, true},      // Delete
        {"abc", 3, 83, 0xE0, "abc", 3, false},    // Delete at the end
        {"abc", 1, 45, 'x', "axbc", 2, true},     // typed
        {"abc", 3, 57, ' ', "abc ", 4, true},     // Space
        {"abc", 1, 28, 13, "abc", 1, false},      // Enter has no character to type
        {"abc", 1, 0x1E, 1, "abc", 1, false},     // Ctrl+A
        {"abc", 1, 0x1E, 0, "abc", 1, false},     // Alt+A
    };
    for (const Case &c : cases) {
        std::strcpy(edit.text, c.text);
        field->state.edit.cursorIndex = c.cursor;
        // The blink state is preset so that a change shows: an effective key resets blinkTicks to
        // 0 and shows the cursor.
        field->state.edit.blinkTicks = 3;
        field->state.edit.cursorShown = 0;
        EXPECT_EQ(Press(c.scan, c.ch), 0) << "typed keys report nothing";
        EXPECT_STREQ(edit.text, c.wantText) << c.text << " " << int(c.scan);
        EXPECT_EQ(field->state.edit.cursorIndex, c.wantCursor) << c.text << " " << int(c.scan);
        EXPECT_EQ(field->state.edit.blinkTicks, c.changed ? 0 : 3) << c.text << " " << int(c.scan);
        EXPECT_EQ(field->state.edit.cursorShown, c.changed ? 1 : 0) << c.text << " " << int(c.scan);
    }
}

TEST_F(EditTest, TypingStopsAtTheLengthTheWidthAndTheFilter)
{
    // Length 3 with the digit filter: "3" makes "123", "4" would be a fourth character, and "a" is
    // refused by the filter.
    Open("12", 3, 30, DigitsOnly);
    RouteScript("type 3\ntype 4\ntype a\n");
    EXPECT_STREQ(edit.text, "123") << "a fourth digit and a letter change nothing";
    WN_CloseWindow(window);

    // The width is only 2 more than that of "WW", and typing is expected to stop after one W.
    Open("", 100, static_cast<uint16_t>(W("WW") + 2));
    RouteScript("type WWW\n");
    EXPECT_STREQ(edit.text, "W") << "the text stays narrower than the field";
}

TEST_F(EditTest, DigitsOnlyTakesDigitsAndKeysWithoutCharacter)
{
    struct Case {
        uint8_t kind, ch, accepted;
    };
    // Key events pass with a digit or with no character. Any other character is refused, 0xE0
    // included. Events of other kinds always pass.
    const Case cases[] = {{EV_KEY, '0', 1}, {EV_KEY, '9', 1}, {EV_KEY, 0, 1},   {EV_KEY, 'a', 0},
                          {EV_KEY, ' ', 0}, {EV_KEY, '-', 0}, {EV_KEY, 0xE0, 0}, {EV_PRESS, 'a', 1},
                          {EV_NONE, 0, 1}};
    for (const Case &c : cases) {
        EventRecord e{};
        e.kind = c.kind;
        e.ch = c.ch;
        EXPECT_EQ(DigitsOnly(&e), c.accepted) << int(c.kind) << " " << int(c.ch);
    }
}

TEST_F(EditTest, SoleFieldTakesTypingWithoutFocusUntilTabIsUsed)
{
    Open("");
    EXPECT_TRUE(field->flags & CF_Sole);
    EXPECT_FALSE(field->flags & CF_Focused);
    // As the only edit field, it takes typing without having the focus.
    RouteScript("type 42\n");
    EXPECT_STREQ(edit.text, "42");
    // Once Tab has moved the focus, typing no longer reaches the sole field.
    RouteScript("key Tab\ntype 7\n");  // the focus goes from OK to Cancel
    EXPECT_EQ(CTL_FocusedControl(window->controls), cancel);
    EXPECT_STREQ(edit.text, "42");
    // Alt with the field's hotkey gives it the focus; then it takes typing
    // and Space is a space.
    EXPECT_EQ(RouteScript("key Alt+N\ntype 7\nkey Space\n"), std::vector<uint8_t>{4});
    EXPECT_EQ(CTL_FocusedControl(window->controls), field);
    EXPECT_STREQ(edit.text, "427 ");
}

TEST_F(EditTest, ClickGivesTheFieldTheFocus)
{
    Open("x");
    // Five pixels inside the field's right edge and top.
    RouteScript(("click " + std::to_string(WN_CurLeft + field->right - 5) + " " +
                 std::to_string(WN_CurTop + field->top + 5) + "\n")
                    .c_str());
    EXPECT_EQ(CTL_FocusedControl(window->controls), field);
    EXPECT_FALSE(ok->flags & CF_Focused);
    // A click leaves the field focused but not pressed.
    EXPECT_FALSE(field->flags & CF_Pressed);
}

TEST_F(EditTest, DependentControlFollowsWhetherTheFieldIsEmpty)
{
    // The dialog is built by hand so that OK exists before the field names it as its dependent.
    window = NewWindow();
    edit = EditRecord{};
    edit.maxLength = 3;
    edit.filter = DigitsOnly;
    std::strcpy(edit.text, "30");
    ok = AddTo(window, CK_DefaultButton, CT_ID_OK, 50, 150, "&OK", nullptr, 28);
    edit.dependent = ok;
    field = AddTo(window, CK_Edit, 0, 25, 110, "Number of &Questions", nullptr, 0);
    CT_SetControlEdit(field, &edit);
    // OK starts disabled, so only the field can turn it on when the dialog is shown.
    CT_DisableControl(ok, 1);
    Show(window);
    EXPECT_FALSE(ok->flags & CF_Disabled) << "set by the field when the dialog starts";

    // Two Backspaces empty the field, which disables OK, so Enter reports nothing.
    EXPECT_EQ(RouteScript("key Backspace\nkey Backspace\nkey Enter\n"), std::vector<uint8_t>{});
    EXPECT_STREQ(edit.text, "");
    EXPECT_TRUE(ok->flags & CF_Disabled) << "OK is off while the field is empty";
    EXPECT_EQ(RouteScript("type 5\nkey Enter\n"), std::vector<uint8_t>{CT_ID_OK});
    EXPECT_FALSE(ok->flags & CF_Disabled);
}

TEST_F(EditTest, CursorBlinksAboutEveryTwelveTicksAndGoesWhenDisabled)
{
    Open("abc");
    field->handler(field, CM_Focus);
    EXPECT_EQ(field->state.edit.cursorShown, 1);
    // Each CM_Tick counts as one elapsed tick.
    CT_ElapsedTicks = 1;
    std::vector<int> flips;
    for (int tick = 1; tick <= 24; tick++)
        if (field->handler(field, CM_Tick))
            flips.push_back(tick);
    // The cursor flips every 6 ticks: from shown, it hides at 6, shows at 12, hides at 18 and
    // shows at 24, giving a 12-tick cycle.
    EXPECT_EQ(flips, (std::vector<int>{6, 12, 18, 24}));
    EXPECT_EQ(field->state.edit.cursorShown, 1);

    // Disabled: the cursor goes at the next tick and stays away.
    CT_DisableControl(field, 1);
    // The first tick after disabling returns 1 because it hides the cursor; later ticks change
    // nothing.
    EXPECT_EQ(field->handler(field, CM_Tick), 1);
    EXPECT_EQ(field->state.edit.cursorShown, 0);
    for (int tick = 0; tick < 20; tick++)
        EXPECT_EQ(field->handler(field, CM_Tick), 0);

    // An unfocused field that is not the only one does not blink.
    CT_DisableControl(field, 0);
    field->handler(field, CM_Unfocus);
    // Without focus and without CF_Sole, the field has no reason to blink.
    field->flags &= static_cast<uint8_t>(~CF_Sole);
    for (int tick = 0; tick < 20; tick++)
        EXPECT_EQ(field->handler(field, CM_Tick), 0);
}

}  // namespace
