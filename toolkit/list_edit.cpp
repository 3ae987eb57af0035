// The two controls that hold the user's data: the scrolling list (rows drawn
// by its owner's row painter, a scroll bar with a thumb, keys, dragging,
// paging and double clicks) and the one-line edit field (a blinking cursor,
// editing keys, an optional key filter and a control that depends on the
// field not being empty).
#include "toolkit/toolkit_internal.h"

#include "graphics/graphics.h"
#include "system/lb.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace {

// Scan codes of the keys the list and the edit field use.
enum : uint8_t {
    kBackspace = 14,
    kSpace = 57,
    kHome = 71,
    kUp = 72,
    kPgUp = 73,
    kLeft = 75,
    kRight = 77,
    kEnd = 79,
    kDown = 80,
    kPgDn = 81,
    kDelete = 83,
};

// Two releases on a list's items at most this many ticks apart are a double click.
constexpr uint32_t kDoubleClickTicks = 5;
// The thumb is never shorter than this many pixels, unless the trough itself is shorter, since
// Thumb caps the height at the trough's.
constexpr int kMinThumb = 10;

uint8_t Send(ControlRecord *control, uint8_t message)
{
    return control->handler(control, message);
}

// A control's rectangle in screen pixels; the control's own fields are relative to the current
// window's left and top, and right and bottom are exclusive as in CTL_HitTest.
struct ScreenRect {
    int l, t, r, b;
};
ScreenRect OnScreen(const ControlRecord *control)
{
    return {WN_CurLeft + control->left, WN_CurTop + control->top, WN_CurLeft + control->right,
            WN_CurTop + control->bottom};
}

// ---------------------------------------------------------------------------
// List

ListRecord *ListOf(ControlRecord *control)
{
    return static_cast<ListRecord *>(control->data);
}

// The scroll bar's left edge is the width of "WW" in font 0 in from the control's right edge; font
// 0 stays selected for the caller. Rows end at s-2 and the bar starts at s+2.
int ScrollLeft(const ScreenRect &r)
{
    DR_SetFont(0);
    return r.r - CTL_TextWidth("WW");
}

// The thumb's height and top in a trough from `top` to `bottom`. A list that
// shows all its items (or has none) has a thumb that fills the trough.
void Thumb(const ListRecord *list, int top, int bottom, int *height, int *y)
{
    const int trough = bottom - top;
    if (list->count <= 0 || list->count <= list->rows) {
        *height = trough;
        *y = top;
        return;
    }
    // Example: trough 100, rows 5, count 20, top 10 gives th = 100*5/20 = 25 and ty = top +
    // 75*10/20 = top + 37.
    long th = static_cast<long>(trough) * list->rows / list->count;
    th = std::min<long>(std::max<long>(th, kMinThumb), trough);
    long ty = top + (trough - th) * static_cast<long>(list->top) / list->count;
    ty = std::max<long>(ty, top);
    if (ty + th > bottom)
        ty = bottom - th;
    *height = static_cast<int>(th);
    *y = static_cast<int>(ty);
}

void DrawList(ControlRecord *control)
{
    ListRecord *list = ListOf(control);
    const ScreenRect r = OnScreen(control);
    const int s = ScrollLeft(r);
    // DrawList stores the scroll bar's edge and the thumb's span, and ListTrack and PageTrough
    // read them on the next press, so a list must be drawn before it can be tracked.
    control->state.list.scrollLeft = static_cast<int16_t>(s);
    CTL_DrawSunkenBox(static_cast<int16_t>(r.l), static_cast<int16_t>(r.t), static_cast<int16_t>(s - 2),
                      static_cast<int16_t>(r.b));
    int n = list->rows;
    // Near the end fewer rows are painted: count 12, rows 5, top 9 paints 3; a top past the count
    // gives n <= 0 and no rows are painted.
    if (list->top + list->rows >= list->count)
        n = list->count - list->top;
    if (n > 0 && list->rowPainter)
        list->rowPainter(list, static_cast<int16_t>(r.l + 2), static_cast<int16_t>(r.t + 2), list->top,
                         static_cast<int16_t>(n));
    CTL_DrawSunkenBox(static_cast<int16_t>(s + 2), static_cast<int16_t>(r.t), static_cast<int16_t>(r.r),
                      static_cast<int16_t>(r.b));
    int th, ty;
    Thumb(list, r.t, r.b, &th, &ty);
    control->state.list.thumbTop = static_cast<int16_t>(ty);
    control->state.list.thumbBottom = static_cast<int16_t>(ty + th);
    CTL_DrawButtonFace(nullptr, 0, static_cast<int16_t>(s + 2), static_cast<int16_t>(ty), static_cast<int16_t>(r.r),
                       static_cast<int16_t>(ty + th));
}

void Redraw(ControlRecord *control)
{
    Send(control, CM_Draw);
    DR_UpdateScreen();
}

uint8_t ListKey(ControlRecord *control)
{
    // Arrow keys move the selection only in the focused list or the only list of the dialog,
    // because CT_DrawControls marks a control CF_Sole when no other control has its kind.
    if (!(control->flags & (CF_Focused | CF_Sole)) || !CT_KeyEvent)
        return 0;
    ListRecord *list = ListOf(control);
    if (list->count <= 0)
        return 0;
    const int count = list->count, rows = list->rows, old = list->selected;
    int selected = old;
    switch (CT_KeyEvent->scan) {
    case kHome: selected = 0; break;
    case kUp: if (selected != 0) selected--; break;
    // Paging moves rows-1 so one row stays in view: rows 5, selected 12 becomes 8, and selected 5
    // becomes 0 since 5 > 5 fails.
    case kPgUp: selected = selected > rows ? selected - (rows - 1) : 0; break;
    case kEnd: selected = count - 1; break;
    case kDown: if (selected + 1 < count) selected++; break;
    // rows 5, count 20: selected 3 becomes 7, and selected 17 becomes 19, the last item.
    case kPgDn: selected = selected + rows < count ? selected + (rows - 1) : count - 1; break;
    default: return 0;
    }
    // The selection stays among the items.
    selected = std::clamp(selected, 0, count - 1);
    if (selected == old)
        return 0;
    list->selected = static_cast<int16_t>(selected);
    // Scrolls just enough that the new selection is the first or the last visible row.
    if (selected < list->top)
        list->top = static_cast<int16_t>(selected);
    else if (selected >= list->top + rows)
        list->top = static_cast<int16_t>(selected - (rows - 1));
    Redraw(control);
    // Returning 0 means CT_HandleEvent does not activate the list and goes on offering the key to
    // later controls and to Tab.
    return 0;  // the key is used, but reports nothing
}

// Waits for the button's release; false on a quit request.
bool WaitForRelease()
{
    CTL_TrackStep step;
    while ((step = CTL_WaitTrackStep(nullptr)) == CTL_HELD) {
    }
    return step == CTL_RELEASED;
}

void DragThumb(ControlRecord *control, const ScreenRect &r)
{
    ListRecord *list = ListOf(control);
    int th, ty;
    Thumb(list, r.t, r.b, &th, &ty);
    const int travel = (r.b - r.t) - th;
    // Starting from the press position, the list does not scroll until the pointer actually moves.
    int lastY = CT_PointerY;
    for (;;) {
        const CTL_TrackStep step = CTL_WaitTrackStep(nullptr);
        if (step == CTL_QUIT)
            return;
        // A list that shows all its items has no travel and does not scroll.
        if (CT_PointerY != lastY && travel > 0 && list->count > 0) {
            lastY = CT_PointerY;
            // The thumb's middle follows the pointer. Example: trough 100, thumb 25 so travel 75,
            // count 20; the pointer 50 below the top gives pos 37 and top 37*20/75 = 9.
            const int pos = std::clamp(CT_PointerY - r.t - th / 2, 0, travel);
            const int top = static_cast<int>(std::min<long>(static_cast<long>(pos) * list->count / travel,
                                                            list->count - 1));
            if (top != list->top) {
                list->top = static_cast<int16_t>(top);
                Redraw(control);
            }
        }
        // A release still applies the last position above before the drag ends.
        if (step == CTL_RELEASED)
            return;
    }
}

void PageTrough(ControlRecord *control)
{
    ListRecord *list = ListOf(control);
    // A press above the thumb pages up by a full screen, stopping at 0; any other trough press
    // pages down, stopping at the last item. One page per press: it then just waits for the
    // release.
    if (CT_PointerY < control->state.list.thumbTop)
        list->top = static_cast<int16_t>(list->top < list->rows ? 0 : list->top - list->rows);
    else
        list->top = static_cast<int16_t>(std::max(0, std::min(list->top + list->rows, list->count - 1)));
    Redraw(control);
    WaitForRelease();
}

// The selection under the pointer at y; above the rows and below them the
// list scrolls by one.
void FollowPointer(ControlRecord *control, const ScreenRect &r, int y)
{
    ListRecord *list = ListOf(control);
    if (list->count <= 0)
        return;
    // firstRow matches the origin DrawList gives the row painter, two pixels inside the sunken
    // box.
    const int firstRow = r.t + 2;
    const int rowsEnd = firstRow + list->rows * list->rowHeight;
    const int oldTop = list->top, oldSelected = list->selected;
    int top = oldTop, selected;
    if (y < firstRow) {
        if (top > 0)
            top--;
        selected = top;
    } else if (y >= rowsEnd) {
        // With count 10 and rows 5, top grows only while top + 5 < 9, so it stops at 4.
        if (top + list->rows < list->count - 1)
            top++;
        selected = top + list->rows - 1;
    } else {
        // Example: rowHeight 10, firstRow 52, y 75 gives row 23/10 = 2, so the selection is top +
        // 2.
        selected = top + (y - firstRow) / list->rowHeight;
    }
    // An empty row below the last item selects the last item.
    selected = std::clamp(selected, 0, list->count - 1);
    if (top == oldTop && selected == oldSelected)
        return;
    list->top = static_cast<int16_t>(top);
    list->selected = static_cast<int16_t>(selected);
    Redraw(control);
}

uint8_t TrackItems(ControlRecord *control, const ScreenRect &r)
{
    ListRecord *list = ListOf(control);
    const int firstRow = r.t + 2;
    const int rowsEnd = firstRow + list->rows * list->rowHeight;
    // INT_MIN makes the first pass always follow the pointer.
    int lastY = INT_MIN;
    uint32_t released = 0;
    for (;;) {
        const int y = CT_PointerY;
        // Above or below the rows the list keeps scrolling while the
        // pointer stays there.
        if (y != lastY || y < firstRow || y >= rowsEnd)
            FollowPointer(control, r, y);
        lastY = y;
        const CTL_TrackStep step = CTL_WaitTrackStep(&released);
        if (step == CTL_QUIT)
            return 0;
        if (step == CTL_RELEASED) {
            // Only a release that lands on a new row within the rows moves the selection; one
            // above or below does not scroll once more.
            if (CT_PointerY != lastY && CT_PointerY >= firstRow && CT_PointerY < rowsEnd)
                FollowPointer(control, r, CT_PointerY);
            break;
        }
    }
    // The tick subtraction is unsigned, so it counts the ticks since the previous recorded
    // release. A quit returns above before this release is recorded.
    const bool doubleClick = released - control->state.list.lastClick <= kDoubleClickTicks;
    control->state.list.lastClick = released;
    if (doubleClick && list->doubleClick) {
        // CT_HandleEvent zeroes CT_ActivatedId before tracking and returns it afterwards, so a
        // double click reports the id of the list's doubleClick control as if that control had
        // been clicked.
        CT_ActivatedId = list->doubleClick->id;
        return 1;
    }
    return 0;
}

uint8_t ListTrack(ControlRecord *control)
{
    const ScreenRect r = OnScreen(control);
    const int s = ScrollLeft(r);
    if (CT_PointerX < s)
        return TrackItems(control, r);
    // The thumb's bottom row counts as the thumb here, since the test uses <=.
    if (CT_PointerY >= control->state.list.thumbTop && CT_PointerY <= control->state.list.thumbBottom)
        DragThumb(control, r);
    else
        PageTrough(control);
    return 0;
}

// ---------------------------------------------------------------------------
// Edit field

EditRecord *EditOf(ControlRecord *control)
{
    return static_cast<EditRecord *>(control->data);
}

size_t TextLength(const EditRecord *edit)
{
    // The length never goes past the buffer's size minus one, even where no terminator comes
    // before that.
    return strnlen(edit->text, sizeof edit->text - 1);
}

int CursorIndex(ControlRecord *control)
{
    // The cursor is clamped to the text, so a text that was shortened elsewhere cannot leave it
    // past the end.
    return std::clamp<int>(control->state.edit.cursorIndex, 0, static_cast<int>(TextLength(EditOf(control))));
}

bool TakesTyping(const ControlRecord *control)
{
    // A field takes typing when focused, or when it is the dialog's only edit field and Tab has
    // not been used since CT_DrawControls reset CT_TabUsed.
    return (control->flags & CF_Focused) || ((control->flags & CF_Sole) && !CT_TabUsed);
}

// The dependent control is disabled while the text is empty. True when that
// changed it.
bool UpdateDependent(ControlRecord *control)
{
    ControlRecord *dependent = EditOf(control)->dependent;
    if (!dependent)
        return false;
    const uint8_t before = dependent->flags;
    CT_DisableControl(dependent, TextLength(EditOf(control)) == 0);
    return dependent->flags != before;
}

void DrawEdit(ControlRecord *control)
{
    EditRecord *edit = EditOf(control);
    const ScreenRect r = OnScreen(control);
    DR_SetFont(0);
    LB_DrawTitle(control->title, 0, CTL_TitleColour(control->flags), static_cast<int16_t>(r.l),
                 static_cast<int16_t>(r.b));
    // The field's box starts after the title's width and reaches one pixel above and below the
    // control; the text's baseline is the control's bottom, as for the title.
    const int tw = CTL_TextWidth(control->title->text);
    CTL_DrawSunkenBox(static_cast<int16_t>(r.l + tw), static_cast<int16_t>(r.t - 1), static_cast<int16_t>(r.r),
                      static_cast<int16_t>(r.b + 1));
    DR_SetTextColor(0);
    CTL_DrawText(edit->text, r.l + tw + 2, r.b);
    DR_MarkStringDirty();
    if (control->state.edit.cursorShown && (control->flags & (CF_Focused | CF_Sole))) {
        char before[CT_EDIT_MAX + 1];
        const int index = CursorIndex(control);
        std::memcpy(before, edit->text, static_cast<size_t>(index));
        before[index] = '\0';
        // The cursor's x is the pixel width of the text before it, measured in font 0 as set
        // above.
        const int cx = r.l + tw + 2 + CTL_TextWidth(before);
        CTL_Fill(15, cx, r.t + 1, cx + 1, r.b);
    }
}

// The editing keys; true when the text or the cursor changed.
bool EditKey(ControlRecord *control, const EventRecord *key)
{
    EditRecord *edit = EditOf(control);
    const int length = static_cast<int>(TextLength(edit));
    const int cursor = CursorIndex(control);
    int moved = cursor;
    switch (key->scan) {
    case kRight: if (cursor < length) moved++; break;
    case kLeft: if (cursor > 0) moved--; break;
    case kHome: moved = 0; break;
    case kEnd: moved = length; break;
    case kBackspace:
        if (cursor == 0)
            return false;
        // The move includes the terminator. Example: "abc" with the cursor at 2 moves "c" and the
        // terminator to index 1, giving "ac" with the cursor at 1.
        std::memmove(edit->text + cursor - 1, edit->text + cursor, static_cast<size_t>(length - cursor + 1));
        moved--;
        break;
    case kDelete:
        if (cursor >= length)
            return false;
        // "abc" with the cursor at 1 becomes "ac"; the cursor stays, which is why Delete is let
        // through below.
        std::memmove(edit->text + cursor, edit->text + cursor + 1, static_cast<size_t>(length - cursor));
        break;
    default: {
        if (key->ch < 32 || key->ch > 126)
            return false;
        if (edit->filter && !edit->filter(key))
            return false;
        const int maxLength = std::min<int>(edit->maxLength, CT_EDIT_MAX);
        // A character is refused at maxLength (capped by CT_EDIT_MAX) or when its width plus a
        // two-pixel margin would reach maxWidth.
        if (length >= maxLength ||
            CTL_TextWidth(edit->text) + CTL_CharWidth(key->ch) + 2 >= edit->maxWidth)
            return false;
        std::memmove(edit->text + cursor + 1, edit->text + cursor, static_cast<size_t>(length - cursor + 1));
        edit->text[cursor] = static_cast<char>(key->ch);
        moved++;
        break;
    }
    }
    // Delete changes the text without moving the cursor; movement keys already at an end report no
    // change, so nothing is redrawn.
    if (moved == cursor && key->scan != kDelete)
        return false;
    control->state.edit.cursorIndex = static_cast<int16_t>(moved);
    return true;
}

uint8_t EditKeyTest(ControlRecord *control)
{
    const EventRecord *key = CT_KeyEvent;
    if (!key)
        return 0;
    // Space typed into the focused field is a space, not a press.
    const bool space = (control->flags & CF_Focused) && key->scan == kSpace;
    // A key the standard test accepts makes CT_HandleEvent activate the field, except Space in the
    // focused field, which goes on to be typed.
    if (!space && CT_StandardCustom(control, CM_KeyTest))
        return 1;
    if (!TakesTyping(control) || !EditKey(control, key))
        return 0;
    // After each edit the blink restarts with the cursor visible, so it never vanishes while
    // typing.
    control->state.edit.blinkTicks = 0;
    control->state.edit.cursorShown = 1;
    if (UpdateDependent(control))
        Send(EditOf(control)->dependent, CM_Draw);
    Redraw(control);
    return 0;  // typed keys never report an id
}

uint8_t EditTick(ControlRecord *control)
{
    auto &state = control->state.edit;
    // Elapsed ticks pile up, capped at 30000 so the 16-bit counter cannot overflow; the cursor
    // toggles after more than 5, e.g. 3 + 3 = 6.
    state.blinkTicks = static_cast<int16_t>(std::min<uint32_t>(static_cast<uint32_t>(state.blinkTicks) + CT_ElapsedTicks, 30000));
    bool active = (control->flags & (CF_Focused | CF_Sole)) && !(control->flags & CF_Disabled);
    if ((control->flags & CF_Disabled) && state.cursorShown) {
        // The cursor of a field that was just disabled goes at once.
        state.blinkTicks = 6;
        active = true;
    }
    if (state.blinkTicks <= 5 || !active)
        return 0;
    state.blinkTicks = 0;
    state.cursorShown = !state.cursorShown;
    Send(control, CM_Draw);
    // A nonzero result makes CT_HandleEvent update the screen once for all controls that redrew.
    return 1;
}

}  // namespace

uint8_t CTL_ListHandler(ControlRecord *control, uint8_t message)
{
    switch (message) {
    case CM_Reset:
        // Reset keeps the list's top, selection and stored geometry as they are.
        return 0;
    case CM_Draw:
        DrawList(control);
        return 0;
    case CM_KeyTest:
        return ListKey(control);
    case CM_Track:
        return ListTrack(control);
    default:
        return CT_StandardCustom(control, message);
    }
}

uint8_t CTL_EditHandler(ControlRecord *control, uint8_t message)
{
    switch (message) {
    case CM_Reset:
        // Reset sets the dependent control's state from the field's starting text.
        UpdateDependent(control);
        return 0;
    case CM_Tick:
        return EditTick(control);
    case CM_Draw:
        DrawEdit(control);
        return 0;
    case CM_KeyTest:
        return EditKeyTest(control);
    case CM_Activate: {
        // Activation only focuses the field; CTL_MoveFocus unfocuses the control that had the
        // focus among the current dialog's controls.
        control->flags &= static_cast<uint8_t>(~CF_Pressed);
        CTL_MoveFocus(CT_DialogWindow ? CT_DialogWindow->controls : nullptr, control);
        return 0;
    }
    case CM_Focus:
        control->state.edit.blinkTicks = 0;
        control->state.edit.cursorShown = 1;
        return CT_StandardCustom(control, message);
    case CM_Unfocus:
        control->state.edit.cursorShown = 0;
        return CT_StandardCustom(control, message);
    default:
        return CT_StandardCustom(control, message);
    }
}

uint8_t DigitsOnly(const EventRecord *event)
{
    // A key filter: events that are not keys, or keys without a character, pass, so the field's
    // other keys are not blocked here.
    if (event->kind != EV_KEY || event->ch == 0)
        return 1;
    return std::isdigit(event->ch) ? 1 : 0;
}
