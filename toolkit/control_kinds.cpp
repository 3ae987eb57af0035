// What each simple kind of control looks like and does: the standard handler
// every kind falls back on, the bevelled shapes they share (button face, mark
// box, sunken box), and the label, text box, paragraph, buttons, check box and
// radio group. Lists and edit fields are in list_edit.cpp.
#include "toolkit/toolkit_internal.h"

#include "graphics/graphics.h"
#include "system/lb.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;

uint8_t Send(ControlRecord *control, uint8_t message)
{
    return control->handler(control, message);
}

int FontHeight()
{
    return DR_CurrentFont ? DR_CurrentFont->height : 0;
}

// The control's rectangle on the screen, at the current window origin.
struct ScreenRect {
    int l, t, r, b;
};
ScreenRect OnScreen(const ControlRecord *control)
{
    return {WN_CurLeft + control->left, WN_CurTop + control->top, WN_CurLeft + control->right,
            WN_CurTop + control->bottom};
}

// Sets font 0 and the control's colour first, so the measured text matches what is drawn; a null
// title reaches CTL_DrawText as null text, which draws nothing.
void DrawTitleText(ControlRecord *control, int x, int y)
{
    DR_SetFont(0);
    DR_SetTextColor(control->colour);
    CTL_DrawText(control->title ? control->title->text : nullptr, x, y);
    DR_MarkStringDirty();
}

// Labels and text boxes: the title's display text on the window's own
// background, its pen on the row above the bottom.
void DrawLabel(ControlRecord *control)
{
    const ScreenRect r = OnScreen(control);
    DrawTitleText(control, r.l, r.b - 1);
}

// The same colour is passed as both the pressed and the unpressed fill of a mark box, so a box
// looks the same whether pressed or not; only disabling changes it.
uint8_t MarkColour(const ControlRecord *control)
{
    return (control->flags & CF_Disabled) ? 2 : 10;
}

GroupRecord *GroupOf(ControlRecord *control)
{
    return static_cast<GroupRecord *>(control->data);
}

// Clamping keeps every loop over group items within the items table, even if count holds a
// negative or too large value.
int ItemCount(const GroupRecord *group)
{
    return std::clamp<int>(group->count, 0, CT_GROUP_MAX);
}

// The group item under the pointer, or -1.
int ItemAtPointer(ControlRecord *control)
{
    const GroupRecord *group = GroupOf(control);
    const ScreenRect r = OnScreen(control);
    // Item rectangles are relative to the control's top-left and half-open: a pointer on the right
    // or bottom edge is outside the item.
    for (int i = 0; i < ItemCount(group); i++) {
        const GroupItem &item = group->items[i];
        if (CT_PointerX >= r.l + item.left && CT_PointerX < r.l + item.right && CT_PointerY >= r.t + item.top &&
            CT_PointerY < r.t + item.bottom)
            return i;
    }
    return -1;
}

void DrawGroup(ControlRecord *control)
{
    GroupRecord *group = GroupOf(control);
    const ScreenRect r = OnScreen(control);
    const int h = FontHeight();
    const int w = CTL_TextWidth("WW");
    DR_SetFont(0);
    // A black frame with a gap in its top line for the title.
    CTL_Fill(0, r.l - 1, r.t - 1, r.r + 1, r.b + 1);
    CTL_Fill(7, r.l, r.t, r.r, r.b);
    const int tw = CTL_TextWidth(control->title->text);
    // The gap runs from l+4 to l+tw+8 and from half a font height above the top edge to one pixel
    // below it; the title's baseline is t+h/2, so with h=14 the gap covers t-7 to t+1 and the
    // baseline is t+7.
    CTL_Fill(7, r.l + 4, r.t - h / 2, r.l + tw + 8, r.t + 1);
    LB_DrawTitle(control->title, 0, CTL_TitleColour(control->flags), static_cast<int16_t>(r.l + 6),
                 static_cast<int16_t>(r.t - h / 2 + h));
    for (int i = 0; i < ItemCount(group); i++) {
        const GroupItem &item = group->items[i];
        uint8_t f = item.flags;
        // Only the item being tracked is drawn pressed, and only while the whole control is
        // pressed.
        if ((control->flags & CF_Pressed) && group->tracked == i)
            f |= CF_Pressed;
        const int x = r.l + item.left;
        DR_SetTextColor(CTL_TitleColour(f));
        // The item text starts one "WW" width right of the item's left, with its baseline on the
        // item's bottom edge.
        CTL_DrawText(item.text, x + w, r.t + item.bottom);
        DR_MarkStringDirty();
        // The mark box spans the middle half of that "WW" margin: with w=20 it runs from x+5 to
        // x+15.
        CTL_DrawMarkBox(MarkColour(control), MarkColour(control), f, static_cast<int16_t>(x + w / 4),
                        static_cast<int16_t>(r.t + item.top + 1), static_cast<int16_t>(x + w / 4 + w / 2),
                        static_cast<int16_t>(r.t + item.bottom - 2));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Text and shapes

int CTL_CharWidth(unsigned char ch)
{
    // Bytes outside printable ASCII are measured as '?', the same substitution that CTL_DrawText
    // draws, so measured and drawn widths agree.
    if (ch < 32 || ch > 126)
        ch = '?';
    return DR_MeasureChar(static_cast<char>(ch));
}

int CTL_TextWidth(const char *text)
{
    int width = 0;
    if (text)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
            width = std::min(width + CTL_CharWidth(*p), 1 << 24);
    return width;
}

int CTL_DrawText(const char *text, int x, int y)
{
    // y is the pen (baseline) position, and the text's top is y minus the font height; if that top
    // or x is off the screen, nothing is drawn and 0 is returned.
    if (!text || !DR_CurrentFont || x < 0 || x >= kScreenWidth || y - FontHeight() < 0 ||
        y - FontHeight() >= kScreenHeight)
        return 0;
    // What fits between x and the right edge, in one piece no wider than the
    // screen (which DR_DrawString can always compose).
    char shown[kScreenWidth + 1];
    size_t n = 0;
    int width = 0;
    // The n < kScreenWidth bound keeps the NUL written after the loop within shown.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && n < kScreenWidth; p++) {
        const unsigned char ch = (*p < 32 || *p > 126) ? '?' : *p;
        const int cw = DR_MeasureChar(static_cast<char>(ch));
        // Stops before the first character that would pass the right edge: from x=630, an 8-pixel
        // character ends at 638 and is kept, and the next one would end at 646, so the loop stops.
        if (x + width + cw > kScreenWidth)
            break;
        shown[n++] = static_cast<char>(ch);
        width += cw;
    }
    shown[n] = '\0';
    DR_PenX = static_cast<int16_t>(x);
    DR_PenY = static_cast<int16_t>(y);
    DR_DrawString(shown);
    // Returns the width actually drawn, which is less than CTL_TextWidth when the text is cut at
    // the edge.
    return width;
}

void CTL_Fill(uint8_t colour, int left, int top, int right, int bottom)
{
    // Clips to the screen. After clipping, a drawn rectangle lies within 0..640 by 0..350, so the
    // uint16_t casts keep its values; a rectangle left empty is not drawn at all.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kScreenWidth);
    bottom = std::min(bottom, kScreenHeight);
    if (left < right && top < bottom)
        DR_Rect(colour, static_cast<uint16_t>(left), static_cast<uint16_t>(top), static_cast<uint16_t>(right),
                static_cast<uint16_t>(bottom));
}

uint8_t CTL_TitleColour(uint8_t flags)
{
    // Disabled takes precedence over focused.
    if (flags & CF_Disabled)
        return 8;
    if (flags & CF_Focused)
        return 15;
    return 0;
}

void CTL_DrawButtonFace(const TitleRecord *title, uint8_t flags, int16_t left, int16_t top, int16_t right,
                        int16_t bottom)
{
    // The coordinates are widened to int, so the one-pixel offsets outside the face are computed
    // in int rather than int16_t.
    const int l = left, t = top, r = right, b = bottom;
    // A black outline just outside the face, without its corner pixels.
    CTL_Fill(0, l - 1, t, l, b);
    CTL_Fill(0, r, t, r + 1, b);
    CTL_Fill(0, l, t - 1, r, t);
    CTL_Fill(0, l, b, r, b + 1);
    CTL_Fill(7, l, t, r, b);
    const bool pressed = flags & CF_Pressed;
    if (pressed) {
        // Pressed faces get only a one-pixel shade on the top and left, with no light edge.
        CTL_Fill(8, l, t, l + 1, b);
        CTL_Fill(8, l, t, r, t + 1);
    } else {
        // Two pixels of light along the top and left, two of shade along
        // the bottom and right, stepped at the corners.
        CTL_Fill(15, l, t, l + 1, b);
        CTL_Fill(15, l + 1, t, l + 2, b - 1);
        CTL_Fill(15, l, t, r, t + 1);
        CTL_Fill(15, l, t + 1, r - 1, t + 2);
        CTL_Fill(8, r - 2, t + 1, r - 1, b);
        CTL_Fill(8, r - 1, t, r, b);
        CTL_Fill(8, l + 1, b - 1, r, b);
        CTL_Fill(8, l + 2, b - 2, r, b - 1);
    }
    if (title) {
        DR_SetFont(0);
        const int w = CTL_TextWidth(title->text);
        // Centres the title: with l=10, r=70 and w=40, x=20. When pressed, the title moves one
        // pixel right and one pixel down (baseline b instead of b-1), following the face.
        const int x = l + (r - l - w) / 2 + (pressed ? 1 : 0);
        const int y = pressed ? b : b - 1;
        LB_DrawTitle(title, 0, CTL_TitleColour(flags), static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
}

void CTL_DrawMarkBox(uint8_t pressedColour, uint8_t colour, uint8_t flags, int16_t left, int16_t top,
                     int16_t right, int16_t bottom)
{
    CTL_DrawButtonFace(nullptr, flags, left, top, right, bottom);
    // The inner square is inset three pixels and moves with the pressed shift. When CF_On is clear
    // it is filled with colour 0.
    const int shift = (flags & CF_Pressed) ? 1 : 0;
    uint8_t fill = 0;
    if (flags & CF_On)
        fill = (flags & CF_Pressed) ? pressedColour : colour;
    CTL_Fill(fill, left + 3 + shift, top + 3 + shift, right - 3 + shift, bottom - 3 + shift);
}

void CTL_DrawSunkenBox(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    const int l = left, t = top, r = right, b = bottom;
    // Black outside the top and left, colour 15 outside the right and bottom, then a two-pixel
    // shade of 8 inside the top and left edges.
    CTL_Fill(0, l - 1, t - 1, l, b);
    CTL_Fill(0, l, t - 1, r, t);
    CTL_Fill(15, r, t - 1, r + 1, b);
    CTL_Fill(15, l - 1, b, r + 1, b + 1);
    CTL_Fill(7, l, t, r, b);
    CTL_Fill(8, l, t, l + 2, b);
    CTL_Fill(8, l, t, r, t + 2);
}

// ---------------------------------------------------------------------------
// The standard handler

uint8_t CT_StandardCustom(ControlRecord *control, uint8_t message)
{
    switch (message) {
    case CM_Create:
    case CM_Destroy:
    case CM_Tick:
        return 0;
    case CM_Reset:
        // CM_Reset only clears CF_Sole; the other flags are kept.
        control->flags &= static_cast<uint8_t>(~CF_Sole);
        return 0;
    case CM_ShowStatus:
        MN_SetStatus(control->title ? control->title->status : nullptr);
        return 0;
    case CM_KeyTest:
        if (LB_TitleMatchesKey(control->title, CT_KeyEvent))
            return 1;
        // Besides a hotkey match, space selects a focused control; with no key event the result is
        // 0.
        return (control->flags & CF_Focused) && CT_KeyEvent && CT_KeyEvent->kind == EV_KEY &&
               CT_KeyEvent->scan == EV_SCAN_SPACE;
    case CM_HitTest:
    case CM_TrackTest:
        // Hit and track tests use the same rectangle test here; the radio group splits them per
        // item.
        return CTL_HitTest(control, CT_PointerX, CT_PointerY);
    case CM_Track:
        CTL_TrackMouse(control);
        return 0;
    case CM_Press:
        control->flags |= CF_Pressed;
        // Redraws go through the control's own handler, so each kind draws its own pressed or
        // focused look.
        Send(control, CM_Draw);
        return 0;
    case CM_Release:
    // For the standard handler, activating only releases; the check box and the radio group handle
    // CM_Activate themselves.
    case CM_Activate:
        control->flags &= static_cast<uint8_t>(~CF_Pressed);
        Send(control, CM_Draw);
        return 0;
    case CM_KeyActivate:
        CTL_KeyActivate(control);
        return 0;
    case CM_Focus:
        control->flags |= CF_Focused;
        Send(control, CM_Draw);
        return 0;
    case CM_Unfocus:
        control->flags &= static_cast<uint8_t>(~CF_Focused);
        Send(control, CM_Draw);
        return 0;
    // There is no standard drawing, so a kind that sends CM_Draw here without handling it ends the
    // program.
    default:  // CM_Draw (every kind draws itself) and unknown numbers
        LB_Quit("CT_StandardCustom: Unknown action requested");
    }
}

// CT_NewControl installs this handler for CK_Custom and skips CM_Create for that kind; any message
// that reaches it before CT_SetCustom replaces it ends the program.
uint8_t InvalidCustom(ControlRecord *, uint8_t)
{
    LB_Quit("InvalidCustom: Invalid custom routine called");
}

// ---------------------------------------------------------------------------
// The kinds

uint8_t CTL_LabelHandler(ControlRecord *control, uint8_t message)
{
    // Every message gets 0, so key and hit tests never select a label.
    if (message == CM_Draw)
        DrawLabel(control);
    return 0;
}

uint8_t CTL_TextBoxHandler(ControlRecord *control, uint8_t message)
{
    if (message == CM_Draw) {
        const ScreenRect r = OnScreen(control);
        CTL_DrawSunkenBox(static_cast<int16_t>(r.l), static_cast<int16_t>(r.t), static_cast<int16_t>(r.r),
                          static_cast<int16_t>(r.b));
        DrawLabel(control);
    }
    return 0;
}

uint8_t CTL_ParagraphHandler(ControlRecord *control, uint8_t message)
{
    // data holds NUL-terminated lines followed by a 0xFF byte, as CT_SetControlPara builds them;
    // with null data nothing is drawn.
    if (message == CM_Draw && control->data) {
        const ScreenRect r = OnScreen(control);
        DR_SetFont(0);
        DR_SetTextColor(control->colour);
        const int h = FontHeight();
        // The lines are drawn as part of their window, which marks its own
        // area; lines below the screen are not drawn at all.
        const char *line = static_cast<const char *>(control->data);
        for (int n = 0; static_cast<unsigned char>(*line) != 0xFF; n++) {
            // Line n has its baseline n+1 font heights below the top, minus one: with top 20 and h
            // 14, lines sit at 33, 47, 61.
            const int y = r.t + (n + 1) * h - 1;
            // Stops at the first line whose top reaches the screen's bottom edge.
            if (y - h >= kScreenHeight)
                break;
            CTL_DrawText(line, r.l, y);
            line += std::strlen(line) + 1;
        }
    } else if (message == CM_Destroy) {
        // Freed here because CT_SetControlPara allocates this buffer for the control; clearing
        // data stops a second free.
        LB_Free(control->data);
        control->data = nullptr;
    }
    return 0;
}

uint8_t CTL_ButtonHandler(ControlRecord *control, uint8_t message)
{
    switch (message) {
    case CM_Create:
        // A default button starts focused, so its title is drawn in colour 15 and space selects
        // it.
        if (control->kind == CK_DefaultButton)
            control->flags |= CF_Focused;
        return 0;
    case CM_Draw: {
        const ScreenRect r = OnScreen(control);
        CTL_DrawButtonFace(control->title, control->flags, static_cast<int16_t>(r.l), static_cast<int16_t>(r.t),
                           static_cast<int16_t>(r.r), static_cast<int16_t>(r.b));
        return 0;
    }
    default:
        return CT_StandardCustom(control, message);
    }
}

uint8_t CTL_CheckBoxHandler(ControlRecord *control, uint8_t message)
{
    switch (message) {
    case CM_Draw: {
        const ScreenRect r = OnScreen(control);
        DR_SetFont(0);
        const int w = CTL_TextWidth("WW");
        // The title starts one "WW" width right of the left edge, leaving the box room that
        // CT_NewControl added to the width.
        LB_DrawTitle(control->title, 0, CTL_TitleColour(control->flags), static_cast<int16_t>(r.l + w),
                     static_cast<int16_t>(r.b));
        CTL_DrawMarkBox(MarkColour(control), MarkColour(control), control->flags, static_cast<int16_t>(r.l + w / 4),
                        static_cast<int16_t>(r.t + 4), static_cast<int16_t>(r.l + w / 4 + w / 2),
                        static_cast<int16_t>(r.b - 2));
        return 0;
    }
    case CM_Activate:
        // Toggling CF_On turns the mark on or off on each activation; clearing CF_Pressed and
        // redrawing takes the place of the standard release.
        control->flags ^= CF_On;
        control->flags &= static_cast<uint8_t>(~CF_Pressed);
        Send(control, CM_Draw);
        return 0;
    default:
        return CT_StandardCustom(control, message);
    }
}

uint8_t CTL_RadioGroupHandler(ControlRecord *control, uint8_t message)
{
    GroupRecord *group = GroupOf(control);
    switch (message) {
    case CM_Draw:
        DrawGroup(control);
        return 0;
    case CM_ShowStatus:
        // While the mouse is being tracked, the status shows the item under the pointer; otherwise
        // it shows the group's own status.
        if (group->tracking && group->tracked >= 0 && group->tracked < ItemCount(group))
            MN_SetStatus(group->items[group->tracked].status);
        else
            MN_SetStatus(control->title->status);
        return 0;
    case CM_KeyTest:
        if (!CT_StandardCustom(control, CM_KeyTest))
            return 0;
        // The keyboard moves the selection on to the next item, wrapping.
        group->tracked = static_cast<int16_t>(ItemCount(group) > 0 ? (group->selected + 1) % ItemCount(group) : -1);
        return 1;
    case CM_HitTest:
        if (!CTL_HitTest(control, CT_PointerX, CT_PointerY))
            return 0;
        // Inside the control but between items, tracked becomes -1 while the hit still counts, so
        // activation then changes nothing.
        group->tracked = static_cast<int16_t>(ItemAtPointer(control));
        return 1;
    case CM_TrackTest:
        // Between items, -1 equals a tracked -1, so the track test also holds there.
        return ItemAtPointer(control) == group->tracked;
    case CM_Track:
        // tracking is set only for the length of CTL_TrackMouse, which makes CM_ShowStatus show
        // item status just during a drag.
        group->tracking = 1;
        CTL_TrackMouse(control);
        group->tracking = 0;
        return 0;
    case CM_Activate:
        if (group->tracked >= 0 && group->tracked < ItemCount(group)) {
            // The previous selection loses both GI_SELECTED and CF_Pressed before the tracked item
            // takes GI_SELECTED, so at most one item is marked.
            if (group->selected >= 0 && group->selected < ItemCount(group))
                group->items[group->selected].flags &= static_cast<uint8_t>(~(GI_SELECTED | static_cast<uint8_t>(CF_Pressed)));
            group->selected = group->tracked;
            group->items[group->selected].flags |= GI_SELECTED;
        }
        control->flags &= static_cast<uint8_t>(~CF_Pressed);
        Send(control, CM_Draw);
        return 0;
    default:
        return CT_StandardCustom(control, message);
    }
}
