// Control records and chains: the size of each kind, the set-up of groups,
// lists and edit fields, the word-wrapping of paragraphs, centring, and every
// fatal message of the set-up routines.
#include "tests/controls_fixture.h"

#include <functional>

namespace {

using Controls = ControlsTest;

TEST_F(Controls, KindsGetTheirSizeFlagsAndHandler)
{
    // The narrowest width a button may have: a shorter title is widened to this.
    const int xxxxx = W("XXXXX");
    // The block count is taken before any control is made, so the loop can prove that each
    // CT_FreeControls gives back every block it took.
    const size_t blocks = LB_BlockCount();
    struct Case {
        uint8_t kind;
        int16_t width, height;
        const char *title;
        int wantWidth, wantHeight;
        uint8_t wantFlags;
    };
    // A title is padded with one space on each side and 8 more pixels, and the height is always
    // the font height plus 3. A label has the same width rule as a button. A text box keeps the
    // size it is given, and a paragraph keeps its given width.
    const Case cases[] = {
        // Buttons are at least as wide as "XXXXX"; the title is padded.
        {CK_Button, 0, 0, "&OK", std::max(W(" OK ") + 8, xxxxx), H + 3, 0},
        {CK_Button, 0, 0, "Customize &Setup", W(" Customize Setup ") + 8, H + 3, 0},
        {CK_DefaultButton, 0, 0, "&OK", std::max(W(" OK ") + 8, xxxxx), H + 3, CF_Focused},
        // A check box is widened for its box even with a width given.
        {CK_CheckBox, 50, 0, "&Sound", 50 + W("WW"), H + 3, 0},
        {CK_CheckBox, 0, 0, "&Sound", W(" Sound ") + 8 + W("WW"), H + 3, 0},
        // The inert kinds are created disabled.
        {CK_Label, 0, 0, "Word", W(" Word ") + 8, H + 3, CF_Disabled},
        {CK_TextBox, 120, 20, "Time left - 00:00", 120, 20, CF_Disabled},
        {CK_Paragraph, 200, 0, nullptr, 200, H + 3, CF_Disabled},
        {CK_Edit, 0, 0, "Answer", W(" Answer ") + 8, H + 3, 0},
    };
    for (const Case &c : cases) {
        // Every case uses the same id, position, status and key, so the checks that follow apply
        // to every kind.
        ControlRecord *control = CT_NewControl(c.kind, 7, 30, 40, c.width, c.height, c.title, "status", 28);
        EXPECT_EQ(control->left, 30);
        EXPECT_EQ(control->top, 40);
        EXPECT_EQ(control->right - control->left, c.wantWidth) << c.title;
        EXPECT_EQ(control->bottom - control->top, c.wantHeight) << c.title;
        EXPECT_EQ(control->flags, c.wantFlags) << c.title;
        EXPECT_EQ(control->id, 7);
        EXPECT_EQ(control->colour, 0);
        EXPECT_EQ(control->title->key, 28);
        EXPECT_STREQ(control->title->status, "status");
        ControlRecord *chain = control;
        // CT_FreeControls takes the chain's address and leaves it null.
        CT_FreeControls(&chain);
        EXPECT_EQ(chain, nullptr);
    }
    EXPECT_EQ(LB_BlockCount(), blocks) << "every control is freed with its title";
}

TEST_F(Controls, CustomControlGetsItsCreateMessageFromItsOwnHandler)
{
    static std::vector<uint8_t> messages;
    messages.clear();
    // Until CT_SetCustom runs, the handler is InvalidCustom, which ends the program with a message
    // if it is ever called.
    ControlRecord *custom = CT_NewControl(CK_Custom, 3, 0, 0, 10, 10, "x", nullptr, 0);
    EXPECT_EQ(custom->handler, InvalidCustom);
    EXPECT_TRUE(messages.empty());
    // `messages` is static, so this captureless lambda can reach it and can still convert to the
    // handler's function-pointer type. CM_Create does not arrive at CT_NewControl; by the end of
    // CT_FreeControls the handler has seen exactly CM_Create and then CM_Destroy.
    CT_SetCustom(custom, [](ControlRecord *, uint8_t m) -> uint8_t {
        messages.push_back(m);
        return 0;
    });
    ControlRecord *chain = nullptr;
    CT_AddControl(&chain, custom);
    CT_FreeControls(&chain);
    EXPECT_EQ(messages, (std::vector<uint8_t>{CM_Create, CM_Destroy}));
}

TEST_F(Controls, ChainsAppendFindDetachAndFreeInOrder)
{
    static std::vector<uint8_t> destroyed;
    destroyed.clear();
    const size_t blocks = LB_BlockCount();
    ControlRecord *chain = nullptr;
    ControlRecord *c[3];
    for (uint8_t i = 0; i < 3; i++) {
        // The ids are 10, 11 and 12, so the destroy order can be checked by id.
        c[i] = CT_NewControl(CK_Custom, static_cast<uint8_t>(10 + i), 0, 0, 10, 10, "x", nullptr, 0);
        CT_SetCustom(c[i], [](ControlRecord *control, uint8_t m) -> uint8_t {
            if (m == CM_Destroy)
                destroyed.push_back(control->id);
            return 0;
        });
        // Every control is given a stale next link pointing back at c[0]; if the append kept it,
        // the chain would form a loop.
        c[i]->next = c[0];  // a stale link is cleared by the append
        CT_AddControl(&chain, c[i]);
    }
    EXPECT_EQ(chain, c[0]);
    EXPECT_EQ(c[0]->next, c[1]);
    EXPECT_EQ(c[2]->next, nullptr);
    EXPECT_EQ(CT_FindControl(chain, 11), c[1]);
    EXPECT_EQ(CT_FindControl(chain, 99), nullptr);

    // Detaching the head moves the chain to the second control and clears the detached control's
    // own link.
    CTL_DetachControl(&chain, c[0]);  // the first
    EXPECT_EQ(chain, c[1]);
    EXPECT_EQ(c[0]->next, nullptr);
    // The chain order is now c1, c2, c0. Detaching c2 from the middle joins c1 directly to c0.
    CT_AddControl(&chain, c[0]);
    CTL_DetachControl(&chain, c[2]);  // one inside
    EXPECT_EQ(c[1]->next, c[0]);
    CT_AddControl(&chain, c[2]);

    // The second argument sets or clears CF_Disabled and touches no other flag.
    CT_DisableControl(c[1], 1);
    EXPECT_EQ(c[1]->flags, CF_Disabled);
    CT_DisableControl(c[1], 0);
    EXPECT_EQ(c[1]->flags, 0);

    CT_FreeControls(&chain);
    // By now the chain runs c1, c0, c2, and the destroy order 11, 10, 12 shows that freeing walks
    // the chain from its head.
    EXPECT_EQ(destroyed, (std::vector<uint8_t>{11, 10, 12}));
    EXPECT_EQ(LB_BlockCount(), blocks);
}

TEST_F(Controls, RadioGroupsLayOutTheirItems)
{
    const int ww = W("WW"), w = W("W");
    GroupRecord across{};
    across.count = 3;
    across.selected = 1;
    across.horizontal = 1;
    across.items[0].text = "Beginner";
    across.items[1].text = "Intermediate";
    across.items[2].text = "Advanced";
    // An item that is not the selected one is cleared by the set-up, so only the `selected` index
    // counts.
    across.items[0].flags = GI_SELECTED;  // cleared by the set-up
    ControlRecord *group = CT_NewControl(CK_RadioGroup, 0, 140, 20, 0, 0, "&Level of play", nullptr, 0);
    // The group's right edge is recorded before the items are laid out: it is the width its title
    // alone gives.
    const int titleRight = group->right;
    CT_SetControlGroup(group, &across);
    EXPECT_EQ(across.tracked, -1);
    // Items start 4 pixels in. Each one is as wide as its text plus "WW" and is followed by a gap
    // one "W" wide, so each x is the sum of the widths and gaps before it.
    int x = 4;
    for (int i = 0; i < 3; i++) {
        const int iw = W(across.items[i].text) + ww;
        EXPECT_EQ(across.items[i].left, x);
        EXPECT_EQ(across.items[i].top, H / 2 + 2);
        EXPECT_EQ(across.items[i].right, x + iw);
        EXPECT_EQ(across.items[i].bottom, H / 2 + 2 + H);
        EXPECT_EQ(across.items[i].flags, i == 1 ? GI_SELECTED : 0);
        x += iw + w;
    }
    // One item row high; as wide as the items' span + 8 or the title's.
    EXPECT_EQ(group->bottom, 20 + H / 2 + 2 + H + 2);
    EXPECT_EQ(group->right, std::max(140 + across.items[2].right + 8, titleRight));

    GroupRecord down{};
    down.count = 4;
    for (int i = 0; i < 4; i++)
        down.items[i].text = "2 Players";
    ControlRecord *column = CT_NewControl(CK_RadioGroup, 0, 45, 20, 0, 0, "Number of &Players", nullptr, 0);
    CT_SetControlGroup(column, &down);
    // In a vertical group the items stack H apart at the same left edge of 4, so the fourth one
    // starts three rows down.
    EXPECT_EQ(down.items[3].top, H / 2 + 2 + 3 * H);
    EXPECT_EQ(down.items[3].left, 4);
    EXPECT_EQ(column->bottom, 20 + H / 2 + 2 + 4 * H + 2);
    // Here the width comes from the wider of the title plus 12 and the widest item, plus 8.
    EXPECT_EQ(column->right, 45 + std::max(W(" Number of Players ") + 12, W("2 Players") + ww) + 8);
}

TEST_F(Controls, ListsTakeTheirSizeAndShowTheirSelection)
{
    struct Case {
        int16_t top, selected, wantTop;
    };
    // More than a page below the view: the selection becomes the top item.
    // Exactly one row below the last visible row: the view stays.
    const Case cases[] = {{0, 20, 20}, {0, 13, 0}, {0, 14, 14}, {5, 18, 5}, {5, 19, 19}};
    for (const Case &c : cases) {
        ListRecord list{};
        list.count = 40;
        list.rows = 13;
        list.rowHeight = H;
        list.itemWidth = 150;
        list.top = c.top;
        list.selected = c.selected;
        ControlRecord *control = CT_NewControl(CK_List, 0, 6, 14, 0, 0, "&Words", "", 0);
        CT_SetControlList(control, &list);
        EXPECT_EQ(list.top, c.wantTop) << c.top << " " << c.selected;
        // The control's width is the item width plus 4 plus "WW", and its height is the rows times
        // the row height plus 4; neither depends on the selection.
        EXPECT_EQ(control->right, 6 + 150 + 4 + W("WW"));
        EXPECT_EQ(control->bottom, 14 + 13 * H + 4);
        CT_FreeControls(&control);
    }
}

TEST_F(Controls, EditFieldsStartWithTheCursorAtTheEnd)
{
    EditRecord edit{};
    edit.maxLength = 3;
    std::strcpy(edit.text, "30");
    ControlRecord *field = CT_NewControl(CK_Edit, 0, 25, 110, 0, 0, "Number of &Questions", nullptr, 0);
    // maxWidth was left at 0, so it is derived as the width of maxLength "W"s. The cursor starts
    // at the text's length, 2 for "30".
    CT_SetControlEdit(field, &edit);
    EXPECT_EQ(edit.maxWidth, W("WWW"));
    EXPECT_EQ(field->state.edit.cursorIndex, 2);
    // The field's right edge is its left, plus the maximum text width, plus the title padded with
    // a space on each side.
    EXPECT_EQ(field->right, 25 + W("WWW") + W(" Number of Questions "));

    EditRecord longest{};
    longest.maxLength = CT_EDIT_MAX;
    longest.maxWidth = 470;
    std::memset(longest.text, 'i', CT_EDIT_MAX);
    ControlRecord *answer = CT_NewControl(CK_Edit, 4, 10, 70, 0, 0, "Answer", nullptr, 0);
    CT_SetControlEdit(answer, &longest);
    // A full-length text within a given maxWidth is accepted, and the cursor goes to the end.
    EXPECT_EQ(answer->state.edit.cursorIndex, CT_EDIT_MAX);
}

TEST_F(Controls, SetUpValuesOutOfRangeEndTheProgramWithAMessage)
{
    // The records are static, so the lambdas can reach them without capturing and they stay in
    // place after the set-up call. They are reassigned on every call so that no earlier case
    // leaves values behind.
    auto group = [](int16_t count, int16_t selected) {
        static GroupRecord g;
        g = GroupRecord{};
        g.count = count;
        g.selected = selected;
        CT_SetControlGroup(CT_NewControl(CK_RadioGroup, 0, 0, 0, 0, 0, "G", nullptr, 0), &g);
    };
    auto list = [](int16_t rows, int16_t height, int16_t width, int16_t count) {
        static ListRecord l;
        l = ListRecord{};
        l.rows = rows;
        l.rowHeight = height;
        l.itemWidth = width;
        l.count = count;
        CT_SetControlList(CT_NewControl(CK_List, 0, 0, 0, 0, 0, "L", nullptr, 0), &l);
    };
    auto edit = [](uint16_t maxLength, uint16_t maxWidth, const char *text) {
        static EditRecord e;
        e = EditRecord{};
        e.maxLength = maxLength;
        e.maxWidth = maxWidth;
        // Copies the text without its terminator and never more than the buffer holds; the record
        // was zeroed just before, so a shorter text still ends in a zero.
        std::memcpy(e.text, text, std::min(std::strlen(text), sizeof e.text));
        CT_SetControlEdit(CT_NewControl(CK_Edit, 0, 0, 0, 0, 0, "E", nullptr, 0), &e);
    };
    auto centre = [](int16_t width, int16_t height, uint8_t across, uint8_t down) {
        ControlRecord *c = CT_NewControl(CK_Button, 0, 0, 0, width, height, "B", nullptr, 0);
        // The window is 200 wide and 100 high, so the 201 and 101 cases each go one pixel over.
        CTL_CenterControl(c, 20, 40, 220, 140, across, down, 0, 0, 0, 0);
    };
    struct Case {
        std::function<void()> body;
        const char *message;
    };
    // The accepted ranges, as these messages show, are: a group count of 1 to 6 with a selection
    // from 0 to count-1; list rows, row height and item width other than 0, with a count that is
    // not negative; and an edit maxlen from 1 to 127 whose text fits both the maximum length and
    // the maximum width.
    const Case cases[] = {
        {[] { CT_NewControl(10, 0, 0, 0, 0, 0, "x", nullptr, 0); }, "CT_NewControl: Unrecognized control type"},
        {[] { CT_NewControl(CK_Button, 0, 0, 0, 0, 0, "&!", nullptr, 0); }, "LB_NewTitle: Unmappable hotkey"},
        {[&] { group(0, 0); }, "CT_SetControlGroup: Zero group count"},
        {[&] { group(7, 0); }, "CT_SetControlGroup: Group count 7 is not 1 to 6"},
        {[&] { group(-2, 0); }, "CT_SetControlGroup: Group count -2 is not 1 to 6"},
        {[&] { group(3, 3); }, "CT_SetControlGroup: Selected item 3 is not in the group of 3"},
        {[&] { group(3, -1); }, "CT_SetControlGroup: Selected item -1 is not in the group of 3"},
        {[&] { list(0, 14, 100, 5); }, "CT_SetControlList: Invalid list parameter"},
        {[&] { list(13, 0, 100, 5); }, "CT_SetControlList: Invalid list parameter"},
        {[&] { list(13, 14, 0, 5); }, "CT_SetControlList: Invalid list parameter"},
        {[&] { list(13, 14, 100, -1); }, "CT_SetControlList: Invalid list parameter"},
        {[&] { edit(0, 0, ""); }, "CT_SetControlEdit: Zero maxlen"},
        {[&] { edit(128, 470, ""); }, "CT_SetControlEdit: maxlen 128 exceeds 127"},
        {[&] { edit(500, 0, ""); }, "CT_SetControlEdit: maxlen 500 exceeds 127"},
        {[&] { edit(3, 30, "1234"); }, "CT_SetControlEdit: String length exceeds maxlen"},
        {[&] { edit(3, 10, "888"); }, "CT_SetControlEdit: String width exceeds maxwidth"},
        {[] { CT_SetControlPara(CT_NewControl(CK_Paragraph, 0, 0, 0, -1, 0, nullptr, nullptr, 0), nullptr); },
         "CT_SetControlPara: nil paragraph"},
        {[&] { centre(201, 10, 1, 0); }, "CTL_CenterControl: Control wider than window"},
        {[&] { centre(10, 101, 0, 1); }, "CTL_CenterControl: Control taller than window"},
        {[] {
             ControlRecord *chain = nullptr;
             CTL_DetachControl(&chain, CT_NewControl(CK_Button, 0, 0, 0, 0, 0, "B", nullptr, 0));
         },
         "CTL_DetachControl: Control not in chain"},
        {[] { InvalidCustom(nullptr, CM_Draw); }, "InvalidCustom: Invalid custom routine called"},
    };
    // FatalMessage runs the body and returns the text it ended with.
    for (const Case &c : cases)
        EXPECT_EQ(FatalMessage(c.body), c.message);
}

TEST_F(Controls, RunningOutOfMemoryEndsTheProgramWithAMessage)
{
    struct Case {
        int failing;  // which allocation fails
        const char *message;
    };
    // The record, the padded title, then the title's three blocks.
    const Case cases[] = {{1, "CT_NewControl: Not enough memory for control"},
                          {2, "CT_NewControl: Not enough memory for control"},
                          {3, "LB_MakeTitle: Not enough memory"},
                          {4, "LB_MakeTitle: Not enough memory"},
                          {5, "LB_MakeTitle: Not enough memory"}};
    for (const Case &c : cases) {
        // Allocations are counted from 1, and the one with this number fails; 0 turns the failing
        // back off so the next case starts clean.
        LB_FailAllocation(c.failing);
        EXPECT_EQ(FatalMessage([] { CT_NewControl(CK_Button, 1, 0, 0, 0, 0, "&OK", "status", 28); }), c.message);
        LB_FailAllocation(0);
    }
    // The paragraph is created before failing is turned on, so the first allocation that fails is
    // the one made by CT_SetControlPara.
    ControlRecord *paragraph = CT_NewControl(CK_Paragraph, 0, 0, 0, -1, 0, nullptr, nullptr, 0);
    LB_FailAllocation(1);
    EXPECT_EQ(FatalMessage([&] { CT_SetControlPara(paragraph, "text"); }),
              "CT_SetControlPara: Not enough memory for formatting");
}

TEST_F(Controls, RecordsCostWhatTheyTookOnThePC)
{
    // Every block costs its size rounded up to 16 bytes plus a 16-byte
    // header; a title is charged 14 bytes, a control 40 and a menu item 22,
    // their sizes on the PC the game was made for, with 4-byte pointers.
    const uint32_t before = LB_FreeMemory();
    TitleRecord *title = LB_MakeTitle(0, "&Yes", nullptr);
    // Worked through: a 14-byte title rounds up to 16, plus the 16-byte header, gives 32; "Yes"
    // takes 4 bytes with its terminator, which becomes 16 plus 16, again 32.
    EXPECT_EQ(before - LB_FreeMemory(), 32u + 32);  // the record, "Yes"
    LB_FreeTitle(title);
    EXPECT_EQ(LB_FreeMemory(), before);

    ControlRecord *button = CT_NewControl(CK_Button, 1, 0, 0, 0, 0, "OK", nullptr, 0);
    // The 40-byte control rounds up to 48, plus 16, gives 64.
    EXPECT_EQ(before - LB_FreeMemory(), 64u + 32 + 32);  // the record, its title, " OK "
    CT_FreeControls(&button);
    EXPECT_EQ(LB_FreeMemory(), before);

    MenuRecord *item = MN_NewMenu("Game", nullptr, 0, 1, 0);
    // The 22-byte menu item rounds up to 32, plus 16, gives 48.
    EXPECT_EQ(before - LB_FreeMemory(), 48u + 32 + 32);  // the record, its title, "  Game  "
    MNL_FreeMenuTree(item);
    EXPECT_EQ(LB_FreeMemory(), before);
}

TEST_F(Controls, CentringKeepsTheSizeAndAddsTheOffsets)
{
    ControlRecord *c = CT_NewControl(CK_Button, 0, 7, 9, 100, 20, "B", nullptr, 0);
    // The window is 600 wide, so left is (600 − 100) / 2 = 250. The result is measured from the
    // window's own origin, not from its left edge at 20.
    CTL_CenterControl(c, 20, 40, 620, 140, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(c->left, 250);
    EXPECT_EQ(c->right, 350);
    EXPECT_EQ(c->top, 9) << "not centred down";
    // A width given stands for the control's own; offsets are added; the
    // halving is signed.
    CTL_CenterControl(c, 20, 40, 620, 140, 1, 1, -5, 3, 201, 0);
    // The given width 201 gives (600 − 201) / 2 = 199, truncated, and the offset −5 is then added.
    // Down, the control's own height is used because 0 was given: (100 − 20) / 2 = 40, plus 3.
    EXPECT_EQ(c->left, 199 - 5);
    EXPECT_EQ(c->right - c->left, 100);
    EXPECT_EQ(c->top, 40 + 3);
    EXPECT_EQ(c->bottom - c->top, 20);
}

// ---------------------------------------------------------------------------
// Paragraphs

TEST_F(Controls, ParagraphsWrapWordsIntoLines)
{
    const int s = W(" ");
    struct Case {
        const char *text;
        int16_t left, width;  // width -1: as wide as the window
        std::vector<std::string> lines;
    };
    // Each of \n and \r ends a line on its own, so "\r\n" leaves one empty line. A tilde at the
    // very end gives no extra line and no trailing space, and an empty text gives no lines at all.
    const Case cases[] = {
        // A tilde ends the line after its word; two in a row give an empty
        // line; a line that ends with the text keeps its space.
        {"A~~B", 10, 300, {"A", "", "B "}},
        {"one  two", 10, 300, {"one  two "}},
        {"one\ntwo\r\nthree", 10, 300, {"one", "two", "", "three "}},
        // Control characters, DEL and bytes above 127 are word gaps.
        {"caf\x82s\tx\x7fy", 10, 300, {"caf s x y "}},
        {"", 10, 300, {}},
        {"end~", 10, 300, {"end"}},
    };
    for (const Case &c : cases) {
        ControlRecord *p = CT_NewControl(CK_Paragraph, 0, c.left, 4, c.width, 0, nullptr, nullptr, 0);
        CT_SetControlPara(p, c.text);
        EXPECT_EQ(Lines(p), c.lines) << c.text;
        // The paragraph is exactly one font height per line.
        EXPECT_EQ(p->bottom, 4 + static_cast<int>(c.lines.size()) * H) << c.text;
        CT_FreeControls(&p);
    }
    // A word that does not fit starts the next line, and the space after the
    // line's last word goes.
    ControlRecord *p = CT_NewControl(CK_Paragraph, 0, 10, 4, static_cast<int16_t>(W("aaa bbb") + 2 * s + 1), 0,
                                     nullptr, nullptr, 0);
    CT_SetControlPara(p, "aaa bbb ccc d");
    EXPECT_EQ(Lines(p), (std::vector<std::string>{"aaa bbb", "ccc d "}));
    // As wide as the last line's text, its space and 2 pixels.
    EXPECT_EQ(p->right, 10 + W("ccc d ") + 2);
}

TEST_F(Controls, WindowWideParagraphFillsTheBandInsideTheWindow)
{
    const int s = W(" ");
    // The window is 600 pixels wide; a width of -1 makes the paragraph span it, starting one space
    // in.
    SetWindowRect(20, 44, 620, 214);
    ControlRecord *p = CT_NewControl(CK_Paragraph, 0, 0, 4, -1, 0, nullptr, nullptr, 0);
    std::string text;
    for (int i = 0; i < 60; i++)
        text += "word ";
    CT_SetControlPara(p, text.c_str());
    EXPECT_EQ(p->left, s);
    const int available = 600 - s - s;
    for (const std::string &line : Lines(p)) {
        std::string trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
        // A trimmed line plus one space must fit strictly inside the 600 − 2·s band.
        EXPECT_LT(W(trimmed.c_str()) + s, available) << line;
    }
    EXPECT_GT(Lines(p).size(), 2u);
}

TEST_F(Controls, WordWiderThanTheParagraphIsBrokenWhereItStopsFitting)
{
    const int s = W(" ");
    struct Case {
        int16_t width;
        const char *text;
    };
    const Case cases[] = {
        {80, "Pneumonoultramicroscopicsilicovolcanoconiosis is long"},
        {1, "ab c"},  // nothing fits: one character a line
        {static_cast<int16_t>(W("W") + s), "WWWW"},
    };
    for (const Case &c : cases) {
        ControlRecord *p = CT_NewControl(CK_Paragraph, 0, 10, 0, c.width, 0, nullptr, nullptr, 0);
        CT_SetControlPara(p, c.text);
        std::string joined;
        for (const std::string &line : Lines(p)) {
            std::string trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
            ASSERT_FALSE(trimmed.empty()) << c.text;
            // A line of a single character is skipped by the width check, because a lone character
            // may be wider than the paragraph.
            if (trimmed.size() > 1) {
                EXPECT_LT(W(trimmed.c_str()) + s, c.width) << c.text << ": " << line;
            }
            // Spaces are dropped from both sides before comparing, so the check proves that each
            // non-space character appears exactly once and in its original order.
            trimmed.erase(std::remove(trimmed.begin(), trimmed.end(), ' '), trimmed.end());
            joined += trimmed;
        }
        std::string letters = c.text;
        letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
        EXPECT_EQ(joined, letters) << "every character is placed once";
        CT_FreeControls(&p);
    }
    ControlRecord *p = CT_NewControl(CK_Paragraph, 0, 10, 0, 80, 0, nullptr, nullptr, 0);
    CT_SetControlPara(p, "Pneumonoultramicroscopicsilicovolcanoconiosis");
    const std::vector<std::string> lines = Lines(p);
    ASSERT_GE(lines.size(), 2u);
    // Each piece ends at the last character that fits.
    std::string first = lines[0];
    // Adding the next line's first character to the first line must no longer fit, so the break
    // falls exactly where the word stops fitting.
    first += lines[1][0];
    EXPECT_GE(W(first.c_str()) + s, 80);
}

TEST_F(Controls, QuestionLongAsItMayBeIsFormattedAndFreed)
{
    std::string text;
    // The text is built to 8191 characters from two phrases, with a long word and a tilde break
    // every few pieces, so the paragraph gets more than 100 lines.
    while (text.size() < 8191)
        text += (text.size() / 7) % 5 ? "Which planet " : "Supercalifragilisticexpialidociousnesses~";
    text.resize(8191);
    const size_t blocks = LB_BlockCount();
    const uint32_t free = LB_FreeMemory();
    ControlRecord *p = CT_NewControl(CK_Paragraph, 0, 0, 4, 200, 0, nullptr, nullptr, 0);
    CT_SetControlPara(p, text.c_str());
    EXPECT_GT(Lines(p).size(), 100u);
    // The heap walk must report 0 after formatting the long text.
    EXPECT_EQ(LB_HeapWalk(), 0);
    // Only what the lines take is kept.
    EXPECT_LT(free - LB_FreeMemory(), 12000u);
    // Setting the text again replaces the lines.
    CT_SetControlPara(p, "short");
    EXPECT_EQ(Lines(p), (std::vector<std::string>{"short "}));
    CT_FreeControls(&p);
    // Once the replaced lines and the control are freed, the block count is back where it started.
    EXPECT_EQ(LB_BlockCount(), blocks);
}

}  // namespace
