// The simple kinds of control: the bevelled shapes pixel by pixel, and what
// each message does to a control's flags and what it answers.
#include "tests/controls_fixture.h"

namespace {

using ControlKinds = ControlsTest;

// One pixel to check: where it is, the palette index DrawPixel must read back there, and a label
// that is printed only when the pixel differs.
struct PixelCase {
    int x, y, colour;
    const char *what;
};

// Each case gets its own EXPECT_EQ, so a failing shape reports every wrong pixel rather than
// stopping at the first; `shape` is printed first in the message so the raised and pressed checks
// can be told apart.
void ExpectPixels(const std::vector<PixelCase> &cases, const char *shape)
{
    for (const PixelCase &c : cases)
        EXPECT_EQ(DrawPixel(c.x, c.y), c.colour) << shape << ": " << c.what << " at " << c.x << "," << c.y;
}

// The one-pixel outline around a face from (100, 100) to (140, 117), and the
// corners it leaves out, whatever the face's state.
const std::vector<PixelCase> kOutline = {
    {99, 99, 1, "top-left corner left out"},    {140, 99, 1, "top-right corner left out"},
    {99, 117, 1, "bottom-left corner left out"}, {140, 117, 1, "bottom-right corner left out"},
    {99, 100, 0, "left outline"},                {99, 116, 0, "left outline, last row"},
    {140, 100, 0, "right outline"},              {100, 99, 0, "top outline"},
    {139, 99, 0, "top outline, last column"},    {100, 117, 0, "bottom outline"},
    {98, 108, 1, "nothing left of the outline"}, {141, 108, 1, "nothing right of the outline"},
};

// The outline cases show where the face lies: the outline sits on column 99 and row 99 and on
// column 140 and row 117, so the face itself covers columns 100 to 139 and rows 100 to 116.
TEST_F(ControlKinds, ButtonFaceRaisedHasTwoPixelBevelsSteppedAtTheCorners)
{
    // Fills a rectangle larger than the face with colour 1 first, so any pixel the face does not
    // draw reads back as 1, which is what the left-out corners and the outside points in kOutline
    // expect.
    DR_Rect(1, 80, 80, 200, 140);
    CTL_DrawButtonFace(nullptr, 0, 100, 100, 140, 117);
    ExpectPixels(kOutline, "raised");
    // Light bevels run along the top and left and dark ones along the bottom and right, two pixels
    // each, and each dark bevel starts one step further in. For example, on the bottom row (116)
    // the light outer column keeps x 100 and the dark row begins at 101; one row up the light
    // inner column keeps 101 and the dark inner row begins at 102.
    ExpectPixels({
                     {100, 100, 15, "light outer column and row"},
                     {101, 101, 15, "light inner column and row"},
                     {102, 102, 7, "face"},
                     {120, 108, 7, "face"},
                     {100, 116, 15, "light outer column down to the bottom row"},
                     {101, 116, 8, "dark outer row from the second column"},
                     {101, 115, 15, "light inner column down to the row above"},
                     {102, 115, 8, "dark inner row from the third column"},
                     {139, 100, 8, "dark outer column up to the top row"},
                     {138, 100, 15, "light outer row up to the column before"},
                     {138, 101, 8, "dark inner column from the second row"},
                     {137, 101, 15, "light inner row up to the column before"},
                     {139, 116, 8, "dark corner"},
                     {137, 114, 7, "face inside the bevels"},
                 },
                 "raised");
}

// The pressed face keeps the same outline but draws no light bevel, only one dark line.
TEST_F(ControlKinds, ButtonFacePressedHasOneDarkLineTopAndLeft)
{
    DR_Rect(1, 80, 80, 200, 140);
    CTL_DrawButtonFace(nullptr, CF_Pressed, 100, 100, 140, 117);
    ExpectPixels(kOutline, "pressed");
    // Only column 100 and row 100 turn dark; from (101, 101) onwards the face colour 7 reaches the
    // bottom and right edges with no bevel at all.
    ExpectPixels({
                     {100, 100, 8, "dark corner"},
                     {100, 116, 8, "dark left column"},
                     {139, 100, 8, "dark top row"},
                     {101, 101, 7, "face right after the line"},
                     {139, 116, 7, "no bevel at the bottom right"},
                     {120, 116, 7, "no bevel along the bottom"},
                     {139, 108, 7, "no bevel along the right"},
                 },
                 "pressed");
}

TEST_F(ControlKinds, MarkBoxFillsItsSquareWhenOnMovedWhenPressed)
{
    // firstInner is used both as the column and, less 100, as the row, because the square is
    // offset by the same amount right and down: 3 pixels unpressed and 4 pressed.
    struct Case {
        uint8_t flags;
        int firstInner;  // the square's top-left pixel
        int colour;      // its colour
    };
    // A face from (200, 100) to (212, 111): the square is (203, 103) to
    // (209, 108), one pixel further right and down while pressed.
    const Case cases[] = {
        {0, 203, 0},
        {CF_On, 203, 10},
        {CF_Pressed, 204, 0},
        {CF_On | CF_Pressed, 204, 12},
    };
    // Each flag combination is drawn onto a freshly painted background, so a square left by an
    // earlier case cannot make a later check pass.
    for (const Case &c : cases) {
        DR_Rect(1, 190, 90, 230, 130);
        // With these two leading arguments, a square that is on reads 10 unpressed and 12 pressed,
        // and a square that is off reads 0 either way.
        CTL_DrawMarkBox(12, 10, c.flags, 200, 100, 212, 111);
        // For the unpressed cases this gives columns 203 to 208 and rows 103 to 107. The pressed
        // cases shift both ranges by one, to columns 204 to 209 and rows 104 to 108.
        const int last = c.firstInner + 5;  // 6 by 5 pixels
        const int lastRow = c.firstInner - 100 + 4;
        const char *what = "mark box";
        EXPECT_EQ(DrawPixel(c.firstInner, c.firstInner - 100), c.colour) << what << " flags " << int(c.flags);
        EXPECT_EQ(DrawPixel(last, lastRow), c.colour) << what << " flags " << int(c.flags);
        // The square is bordered by face colour 7 on the left, the right and below, so its size is
        // pinned exactly and cannot be larger than 6 by 5.
        EXPECT_EQ(DrawPixel(c.firstInner - 1, c.firstInner - 100), 7) << "face left of the square";
        EXPECT_EQ(DrawPixel(last + 1, lastRow), 7) << "face right of the square";
        EXPECT_EQ(DrawPixel(c.firstInner, lastRow + 1), 7) << "face below the square";
        // The mark box draws the same one-pixel outline as a button face, with its corners left
        // out.
        EXPECT_EQ(DrawPixel(199, 100), 0) << "outline";
        EXPECT_EQ(DrawPixel(199, 99), 1) << "corner left out";
    }
}

// The black line lies outside the box on its left (column 299) and top (row 99). The white line
// lies on the right coordinate (column 360) and the bottom coordinate (row 117) and overlaps the
// black line's row and column. The two-pixel shadow in colour 8 runs inside along the top and
// left.
TEST_F(ControlKinds, SunkenBoxIsShadedInsideTopAndLeftAndLitOutsideRightAndBottom)
{
    DR_Rect(1, 280, 80, 400, 140);
    CTL_DrawSunkenBox(300, 100, 360, 117);
    ExpectPixels({
                     {299, 99, 0, "black corner"},
                     {299, 116, 0, "black left line, last row"},
                     {359, 99, 0, "black top line, last column"},
                     {360, 99, 15, "white right line starts on the top line's row"},
                     {360, 116, 15, "white right line"},
                     {299, 117, 15, "white bottom line starts under the left line"},
                     {360, 117, 15, "white bottom line ends under the right line"},
                     {298, 99, 1, "nothing outside"},
                     {361, 117, 1, "nothing outside"},
                     {300, 118, 1, "nothing outside"},
                     {300, 100, 8, "shadow corner"},
                     {301, 101, 8, "two-pixel shadow"},
                     {301, 116, 8, "left shadow to the bottom"},
                     {302, 116, 7, "box"},
                     {359, 101, 8, "top shadow to the right"},
                     {359, 102, 7, "box"},
                     {330, 110, 7, "box"},
                 },
                 "sunken box");
}

// The three shapes are placed partly off the drawing area; the test passes if the calls return and
// the parts that remain visible are drawn correctly.
TEST_F(ControlKinds, ShapesOffTheScreenAreCutNotFatal)
{
    CTL_DrawButtonFace(nullptr, 0, -20, -5, 10, 12);
    CTL_DrawSunkenBox(630, 340, 700, 400);
    CTL_DrawMarkBox(10, 10, CF_On, 600, 345, 614, 360);
    // (0, 0) falls inside the face, past the top bevels at rows -5 and -4. (9, 0) is the dark
    // outer column at right-1, the same as column 139 in the raised test.
    EXPECT_EQ(DrawPixel(0, 0), 7);
    EXPECT_EQ(DrawPixel(9, 0), 8);
    // The mark box square starts 3 pixels in at (603, 348). (639, 349) lies inside the sunken box,
    // past its shadow columns 630 and 631.
    EXPECT_EQ(DrawPixel(603, 349), 10);
    EXPECT_EQ(DrawPixel(639, 349), 7);
}

TEST_F(ControlKinds, TitleColourFollowsTheFlags)
{
    struct Case {
        uint8_t flags;
        int colour;
    };
    // Focus makes the title colour 15 and disabling makes it 8. Disabled wins over focused, and
    // CF_On, CF_Pressed and CF_Sole leave the colour at 0.
    const Case cases[] = {{0, 0},           {CF_Focused, 15},          {CF_Disabled, 8},
                          {CF_Disabled | CF_Focused, 8}, {CF_On | CF_Pressed, 0}, {CF_Sole, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(CTL_TitleColour(c.flags), c.colour) << int(c.flags);
}

// A key event for the key tests.
EventRecord Key(uint8_t scan, uint8_t shift = 0)
{
    // Zero-initialising the record means that every field except kind, scan and shift is zero, so
    // a key built without `shift` carries no Alt or Ctrl.
    EventRecord e{};
    e.kind = EV_KEY;
    e.scan = scan;
    e.shift = shift;
    return e;
}

TEST_F(ControlKinds, StandardMessagesChangeFlagsAndAnswer)
{
    // A button "&OK" with Enter as its direct key, at (10, 10) in a window
    // whose client area starts at (20, 44).
    ControlRecord *button = CT_NewControl(CK_Button, 1, 10, 10, 60, 17, "&OK", nullptr, 28);
    // Used by the cases that test the hotkey marked by "&" in the title.
    const uint8_t kO = EV_ScanCodeOfChar('O');
    struct Case {
        uint8_t flags, message;
        EventRecord key;
        int pointerX, pointerY;
        uint8_t result, flagsAfter;
    };
    // Each row sets the flags, sends one message and checks both the answer and the flags
    // afterwards. With the window origin at (20, 44), the button covers x 30 to 89 and y 54 to 70;
    // for example, 90 falls on the excluded right edge and 71 on the excluded bottom. The last row
    // shows that a disabled button still answers CM_TrackTest.
    const Case cases[] = {
        {CF_Sole | CF_Focused, CM_Reset, {}, 0, 0, 0, CF_Focused},
        {CF_On, CM_Create, {}, 0, 0, 0, CF_On},
        {CF_On, CM_Tick, {}, 0, 0, 0, CF_On},
        {0, CM_Press, {}, 0, 0, 0, CF_Pressed},
        {CF_Pressed | CF_Focused, CM_Release, {}, 0, 0, 0, CF_Focused},
        {CF_Pressed, CM_Activate, {}, 0, 0, 0, 0},
        {CF_On, CM_Focus, {}, 0, 0, 0, CF_On | CF_Focused},
        {CF_Focused | CF_Pressed, CM_Unfocus, {}, 0, 0, 0, CF_Pressed},
        // Keys: the direct key (with or without Alt), Alt with the hotkey,
        // Space only with the focus.
        {0, CM_KeyTest, Key(28), 0, 0, 1, 0},
        {0, CM_KeyTest, Key(28, EV_ALT), 0, 0, 1, 0},
        {0, CM_KeyTest, Key(kO, EV_ALT), 0, 0, 1, 0},
        {0, CM_KeyTest, Key(kO), 0, 0, 0, 0},
        {0, CM_KeyTest, Key(kO, EV_CTRL), 0, 0, 0, 0},
        {CF_Focused, CM_KeyTest, Key(57), 0, 0, 1, CF_Focused},
        {0, CM_KeyTest, Key(57), 0, 0, 0, 0},
        {CF_Focused, CM_KeyTest, Key(1), 0, 0, 0, CF_Focused},
        // Hits: left and top inclusive, right and bottom exclusive, at the
        // window's origin.
        {0, CM_HitTest, {}, 30, 54, 1, 0},
        {0, CM_HitTest, {}, 89, 70, 1, 0},
        {0, CM_HitTest, {}, 90, 60, 0, 0},
        {0, CM_HitTest, {}, 60, 71, 0, 0},
        {0, CM_TrackTest, {}, 29, 60, 0, 0},
        {CF_Disabled, CM_TrackTest, {}, 31, 60, 1, CF_Disabled},
    };
    for (const Case &c : cases) {
        // The flags are overwritten before every case, so the cases do not depend on one another's
        // results.
        button->flags = c.flags;
        // Points at the case's own key record; cases is a const array that lives through the whole
        // loop, so the pointer stays valid while the handler runs.
        CT_KeyEvent = &c.key;
        CT_PointerX = static_cast<int16_t>(c.pointerX);
        CT_PointerY = static_cast<int16_t>(c.pointerY);
        EXPECT_EQ(button->handler(button, c.message), c.result) << "message " << int(c.message);
        EXPECT_EQ(button->flags, c.flagsAfter) << "message " << int(c.message);
    }
    // Handing CM_Draw or the values 16 and 255 straight to CT_StandardCustom ends the program with
    // one and the same message.
    for (uint8_t message : {static_cast<uint8_t>(CM_Draw), static_cast<uint8_t>(16), static_cast<uint8_t>(255)})
        EXPECT_EQ(FatalMessage([&] { CT_StandardCustom(button, message); }),
                  "CT_StandardCustom: Unknown action requested");
}

TEST_F(ControlKinds, InertKindsAnswerNothing)
{
    ControlRecord *label = CT_NewControl(CK_Label, 0, 0, 0, 0, 0, "&Word", nullptr, 28);
    ControlRecord *box = CT_NewControl(CK_TextBox, 9, 0, 0, 100, 0, "Time left - 00:00", nullptr, 0);
    ControlRecord *para = CT_NewControl(CK_Paragraph, 0, 0, 0, 100, 0, nullptr, nullptr, 0);
    CT_SetControlPara(para, "Some text");
    // Static: the toolkit keeps the key event's address after this test.
    static EventRecord enter;
    enter = Key(28);
    // The inert kinds are given their best chance to react: Enter, which is the label's own key,
    // and a pointer 5 pixels right and 1 pixel down from the client area's origin, where all three
    // controls start.
    CT_KeyEvent = &enter;
    CT_PointerX = 25;
    CT_PointerY = 45;
    // After every message the flags must still be exactly CF_Disabled, so neither focus nor press
    // ever marks these kinds.
    for (ControlRecord *c : {label, box, para}) {
        for (uint8_t m : {CM_Reset, CM_Tick, CM_ShowStatus, CM_KeyTest, CM_HitTest, CM_TrackTest, CM_Track, CM_Press,
                          CM_Activate, CM_KeyActivate, CM_Focus, CM_Unfocus}) {
            EXPECT_EQ(c->handler(c, m), 0) << "kind " << int(c->kind) << " message " << int(m);
            EXPECT_EQ(c->flags, CF_Disabled) << "kind " << int(c->kind) << " message " << int(m);
        }
    }
}

TEST_F(ControlKinds, CheckBoxTogglesAndKeepsItsState)
{
    ControlRecord *box = CT_NewControl(CK_CheckBox, 26, 4, 65, 0, 0, "&Timed play", nullptr, 0);
    // Activation is sent with CF_Pressed set; it turns the box on and clears the press.
    box->flags = CF_Pressed;
    box->handler(box, CM_Activate);
    EXPECT_EQ(box->flags, CF_On);
    // Focusing, unfocusing, disabling and drawing must all leave CF_On in place; only CF_Disabled
    // is added.
    box->handler(box, CM_Focus);
    box->handler(box, CM_Unfocus);
    CT_DisableControl(box, 1);
    box->handler(box, CM_Draw);
    EXPECT_EQ(box->flags, CF_On | CF_Disabled);
    box->flags = CF_On | CF_Pressed;
    // A second activation turns the box off again and clears everything else, CF_Disabled
    // included.
    box->handler(box, CM_Activate);
    EXPECT_EQ(box->flags, 0);
}

TEST_F(ControlKinds, RadioGroupSelectsTheTrackedItem)
{
    // Value-initialised, so every item's rectangle and flags start at zero before
    // CT_SetControlGroup lays them out.
    GroupRecord levels{};
    levels.count = 3;
    levels.selected = 2;
    levels.horizontal = 1;
    const char *texts[] = {"Beginner", "Intermediate", "Advanced"};
    for (int i = 0; i < 3; i++)
        levels.items[i].text = texts[i];
    ControlRecord *group = CT_NewControl(CK_RadioGroup, 0, 140, 20, 0, 0, "&Level of play", nullptr, 0);
    CT_SetControlGroup(group, &levels);

    // Alt+L: the next item, wrapping from the last to the first.
    EventRecord altL = Key(EV_ScanCodeOfChar('L'), EV_ALT);
    CT_KeyEvent = &altL;
    EXPECT_EQ(group->handler(group, CM_KeyTest), 1);
    EXPECT_EQ(levels.tracked, 0);
    // The press is set by hand before the activation. The selection then moves to the tracked
    // item, and the activation clears the group's flags.
    group->flags |= CF_Pressed;
    group->handler(group, CM_Activate);
    EXPECT_EQ(levels.selected, 0);
    EXPECT_EQ(levels.items[0].flags, GI_SELECTED);
    EXPECT_EQ(levels.items[2].flags, 0);
    EXPECT_EQ(group->flags, 0);

    // A hit between the items tracks none, and activating it changes nothing.
    CT_PointerX = static_cast<int16_t>(WN_CurLeft + 140 + 1);
    CT_PointerY = static_cast<int16_t>(WN_CurTop + 20 + 1);
    EXPECT_EQ(group->handler(group, CM_HitTest), 1);
    EXPECT_EQ(levels.tracked, -1);
    // With nothing tracked, CM_TrackTest still answers 1.
    EXPECT_EQ(group->handler(group, CM_TrackTest), 1) << "off every item, as when pressed";
    group->handler(group, CM_Activate);
    EXPECT_EQ(levels.selected, 0);

    // A hit on the second item tracks it; the pointer moving off it does not
    // count as inside.
    CT_PointerX = static_cast<int16_t>(WN_CurLeft + 140 + levels.items[1].left + 2);
    CT_PointerY = static_cast<int16_t>(WN_CurTop + 20 + levels.items[1].top + 2);
    EXPECT_EQ(group->handler(group, CM_HitTest), 1);
    EXPECT_EQ(levels.tracked, 1);
    EXPECT_EQ(group->handler(group, CM_TrackTest), 1);
    // Only the column changes, moving the pointer onto item 0. CM_TrackTest then answers 0, yet
    // the activation that follows still selects item 1, the item that was tracked.
    CT_PointerX = static_cast<int16_t>(WN_CurLeft + 140 + levels.items[0].left + 2);
    EXPECT_EQ(group->handler(group, CM_TrackTest), 0);
    group->handler(group, CM_Activate);
    EXPECT_EQ(levels.selected, 1);
    EXPECT_EQ(levels.items[1].flags, GI_SELECTED);
    EXPECT_EQ(levels.items[0].flags, 0);
}

}  // namespace
