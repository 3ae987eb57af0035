// Control records and chains: creating a control of each kind with its size,
// the chain a window keeps its controls on, the set-up of groups, lists, edit
// fields and paragraphs (with the word-wrapping of paragraph text), and the
// centring of a control in its window.
#include "toolkit/toolkit_internal.h"

#include "graphics/graphics.h"
#include "system/lb.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

int16_t Clamp16(long value)
{
    return static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

int FontHeight()
{
    return DR_CurrentFont ? DR_CurrentFont->height : 0;
}

CT_Handler HandlerOfKind(uint8_t kind)
{
    switch (kind) {
    case CK_TextBox: return CTL_TextBoxHandler;
    case CK_Label: return CTL_LabelHandler;
    case CK_Paragraph: return CTL_ParagraphHandler;
    case CK_Button:
    case CK_DefaultButton: return CTL_ButtonHandler;
    case CK_CheckBox: return CTL_CheckBoxHandler;
    case CK_RadioGroup: return CTL_RadioGroupHandler;
    case CK_List: return CTL_ListHandler;
    case CK_Edit: return CTL_EditHandler;
    case CK_Custom: return InvalidCustom;
    default: return nullptr;
    }
}

// Paragraph text is cut into words at these bytes: spaces and control
// characters, DEL, bytes above 127 and the tilde.
bool IsDelimiter(unsigned char ch)
{
    return ch < '!' || ch >= 0x7F || ch == '~';
}

// The delimiters after which the line ends.
bool EndsLine(unsigned char ch)
{
    return ch == '\n' || ch == '\r' || ch == '~';
}

// The formatted lines of a paragraph as they are built: each line ends with
// a NUL, the whole with 0xFF. Every write is checked against the buffer.
struct LineWriter {
    char *out;
    size_t size;
    size_t used = 0;
    size_t lineStart = 0;

    void Put(char ch)
    {
        if (used >= size)
            LB_Quit("CT_SetControlPara: Target buffer overrun");
        out[used++] = ch;
    }
    void Append(const char *text, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            Put(text[i]);
    }
    void EndLine()
    {
        Put('\0');
        lineStart = used;
    }
    // Takes back the space appended after the line's last word.
    void DropTrailingSpace()
    {
        if (used > lineStart && out[used - 1] == ' ')
            used--;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Creating and freeing

ControlRecord *CT_NewControl(uint8_t kind, uint8_t id, int16_t left, int16_t top, int16_t width,
                             int16_t height, const char *title, const char *status, uint8_t key)
{
    ControlRecord *control = static_cast<ControlRecord *>(
        LB_CallocRecords(1, sizeof(ControlRecord), CT_CONTROL_RECORD_SIZE));
    if (!control)
        LB_Quit("CT_NewControl: Not enough memory for control");

    // The title is padded with one space on each side, so that a button's
    // text keeps a margin and a hotkey underline falls under its letter.
    if (!title)
        title = "";
    const size_t length = std::strlen(title);
    char *padded = static_cast<char *>(LB_Alloc(length + 3));
    if (!padded)
        LB_Quit("CT_NewControl: Not enough memory for control");
    padded[0] = ' ';
    std::memcpy(padded + 1, title, length);
    padded[length + 1] = ' ';
    padded[length + 2] = '\0';
    DR_SetFont(0);
    control->title = LB_MakeTitle(key, padded, status);
    LB_Free(padded);

    control->kind = kind;
    control->id = id;
    control->left = left;
    control->top = top;

    int w = width, h = height;
    if (w == 0) {
        w = CTL_TextWidth(control->title->text) + 8;
        if (kind == CK_Button || kind == CK_DefaultButton)
            w = std::max(w, CTL_TextWidth("XXXXX"));
    }
    if (h == 0)
        h = FontHeight() + 3;
    if (w == 0 || h == 0)
        LB_Quit("CT_NewControl: Zero sized control");

    control->handler = HandlerOfKind(kind);
    if (!control->handler)
        LB_Quit("CT_NewControl: Unrecognized control type");
    if (kind == CK_TextBox || kind == CK_Label || kind == CK_Paragraph)
        control->flags |= CF_Disabled;
    if (kind == CK_CheckBox)
        w += CTL_TextWidth("WW");  // room for the box left of the title

    control->right = Clamp16(static_cast<long>(left) + w);
    control->bottom = Clamp16(static_cast<long>(top) + h);
    if (kind != CK_Custom)
        control->handler(control, CM_Create);
    return control;
}

void CTL_FreeChain(ControlRecord *first)
{
    while (first) {
        ControlRecord *next = first->next;
        first->handler(first, CM_Destroy);
        LB_FreeTitle(first->title);
        LB_Free(first);
        first = next;
    }
}

void CT_FreeControls(ControlRecord **chain)
{
    CTL_FreeChain(*chain);
    *chain = nullptr;
}

void CT_SetCustom(ControlRecord *control, CT_Handler handler)
{
    control->handler = handler;
    handler(control, CM_Create);
}

// The control manager keeps no state between dialogs: its start-up only
// registers its shut-down, which has nothing to give back.
void CT_Startup()
{
    LB_SetCriticalErrorDialog(CTL_CriticalErrorDialog);
    LB_RegisterShutdown(CT_Shutdown);
}
void CT_Shutdown()
{
    LB_SetCriticalErrorDialog(nullptr);
}

// ---------------------------------------------------------------------------
// Chains

void CT_AddControl(ControlRecord **chain, ControlRecord *control)
{
    control->next = nullptr;
    ControlRecord **link = chain;
    while (*link)
        link = &(*link)->next;
    *link = control;
}

void CTL_DetachControl(ControlRecord **chain, ControlRecord *control)
{
    for (ControlRecord **link = chain; *link; link = &(*link)->next) {
        if (*link == control) {
            *link = control->next;
            control->next = nullptr;
            return;
        }
    }
    LB_Quit("CTL_DetachControl: Control not in chain");
}

ControlRecord *CT_FindControl(ControlRecord *chain, uint8_t id)
{
    for (ControlRecord *c = chain; c; c = c->next)
        if (c->id == id)
            return c;
    return nullptr;
}

void CT_DisableControl(ControlRecord *control, uint8_t disabled)
{
    if (disabled)
        control->flags |= CF_Disabled;
    else
        control->flags &= static_cast<uint8_t>(~CF_Disabled);
}

// ---------------------------------------------------------------------------
// Set-up of the kinds with data

void CT_SetControlGroup(ControlRecord *control, GroupRecord *group)
{
    if (group->count == 0)
        LB_Quit("CT_SetControlGroup: Zero group count");
    // The items live in a table of six.
    if (group->count < 0 || group->count > CT_GROUP_MAX)
        LB_Quit("CT_SetControlGroup: Group count %d is not 1 to %d", group->count, CT_GROUP_MAX);
    if (group->selected < 0 || group->selected >= group->count)
        LB_Quit("CT_SetControlGroup: Selected item %d is not in the group of %d", group->selected,
                group->count);

    control->data = group;
    group->tracked = -1;
    DR_SetFont(0);
    const int h = FontHeight();
    const int ww = CTL_TextWidth("WW");
    const int wGap = CTL_TextWidth("W");
    int w = CTL_TextWidth(control->title->text) + 12;
    int y = h / 2 + 2;
    int x = 4;
    for (int i = 0; i < group->count; i++) {
        GroupItem &item = group->items[i];
        const int iw = CTL_TextWidth(item.text) + ww;
        w = std::max(w, iw);
        item.flags &= static_cast<uint8_t>(~GI_SELECTED);
        item.left = Clamp16(x);
        item.top = Clamp16(y);
        item.right = Clamp16(x + iw);
        item.bottom = Clamp16(y + h);
        if (group->horizontal)
            x += iw + wGap;
        else
            y += h;
    }
    group->items[group->selected].flags |= GI_SELECTED;
    if (group->horizontal) {
        w = x - wGap;
        y += h;
    }
    control->right = std::max(Clamp16(static_cast<long>(control->left) + w + 8), control->right);
    control->bottom = Clamp16(static_cast<long>(control->top) + y + 2);
}

void CT_SetControlList(ControlRecord *control, ListRecord *list)
{
    // Rows, their height and the item width make the list's size; the item
    // count divides the scroll bar. None of them may be negative.
    if (list->rows <= 0 || list->rowHeight <= 0 || list->itemWidth <= 0 || list->count < 0)
        LB_Quit("CT_SetControlList: Invalid list parameter");
    control->data = list;
    DR_SetFont(0);
    control->right = Clamp16(static_cast<long>(control->left) + list->itemWidth + 4 + CTL_TextWidth("WW"));
    control->bottom = Clamp16(static_cast<long>(control->top) + static_cast<long>(list->rows) * list->rowHeight + 4);
    if (list->top + list->rows < list->selected)
        list->top = list->selected;
}

void CT_SetControlEdit(ControlRecord *control, EditRecord *edit)
{
    if (edit->maxLength == 0)
        LB_Quit("CT_SetControlEdit: Zero maxlen");
    // The text lives in the record itself, with room for CT_EDIT_MAX
    // characters and its NUL.
    if (edit->maxLength > CT_EDIT_MAX)
        LB_Quit("CT_SetControlEdit: maxlen %u exceeds %d", edit->maxLength, CT_EDIT_MAX);
    control->data = edit;
    DR_SetFont(0);
    if (edit->maxWidth == 0) {
        char ws[CT_EDIT_MAX + 1];
        std::memset(ws, 'W', edit->maxLength);
        ws[edit->maxLength] = '\0';
        edit->maxWidth = static_cast<uint16_t>(CTL_TextWidth(ws));
    }
    const size_t length = strnlen(edit->text, sizeof edit->text);
    control->state.edit.cursorIndex = static_cast<int16_t>(length);
    control->right =
        Clamp16(static_cast<long>(control->left) + edit->maxWidth + CTL_TextWidth(control->title->text));
    if (length > edit->maxLength)
        LB_Quit("CT_SetControlEdit: String length exceeds maxlen");
    if (CTL_TextWidth(edit->text) > edit->maxWidth)
        LB_Quit("CT_SetControlEdit: String width exceeds maxwidth");
}

// Word-wraps `text` into lines for the paragraph. A word is placed on the
// line when the line with it and one space after it stays narrower than the
// paragraph; otherwise the line ends and the word starts the next one. A
// word too wide for a line of its own is broken after the last character
// that fits (at least one character a line), so every text can be laid out.
void CT_SetControlPara(ControlRecord *control, const char *text)
{
    if (!text)
        LB_Quit("CT_SetControlPara: nil paragraph");
    DR_SetFont(0);
    const size_t length = std::strlen(text);
    // At most every character on a line of its own: the characters, a NUL
    // after each, and the end mark.
    const size_t size = 2 * length + 4;
    char *out = static_cast<char *>(LB_Calloc(size));
    if (!out)
        LB_Quit("CT_SetControlPara: Not enough memory for formatting");

    const int s = CTL_CharWidth(' ');
    if (control->right < control->left)
        control->right = Clamp16(static_cast<long>(WN_CurRight) - WN_CurLeft - s);
    if (control->left == 0)
        control->left = Clamp16(s);
    const long available = static_cast<long>(control->right) - control->left;

    LineWriter lines{out, size};
    long lineCount = 0;
    long lineWidth = 0;
    long remembered = -1;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        // The next word and the delimiter that ends it.
        const unsigned char *word = p;
        while (!IsDelimiter(*p))
            p++;
        size_t wordLength = static_cast<size_t>(p - word);
        const unsigned char delimiter = *p;
        if (*p)
            p++;
        long wordWidth = 0;
        for (size_t i = 0; i < wordLength; i++)
            wordWidth += CTL_CharWidth(word[i]);

        for (;;) {
            const long t = lineWidth + wordWidth + s;
            const bool fits = t < available;
            if (!fits && lines.used > lines.lineStart) {
                // The word starts the next line.
                lines.DropTrailingSpace();
                lines.EndLine();
                lineCount++;
                lineWidth = 0;
                continue;
            }
            if (!fits && wordLength > 1) {
                // Alone on its line and still too wide: the part that fits
                // (at least one character) takes the line, the rest goes on.
                size_t n = 1;
                long nWidth = CTL_CharWidth(word[0]);
                while (n < wordLength && nWidth + CTL_CharWidth(word[n]) + s < available)
                    nWidth += CTL_CharWidth(word[n++]);
                lines.Append(reinterpret_cast<const char *>(word), n);
                remembered = nWidth + s;
                lines.EndLine();
                lineCount++;
                word += n;
                wordLength -= n;
                wordWidth -= nWidth;
                continue;
            }
            // The word (or a single character wider than the line) is placed.
            lines.Append(reinterpret_cast<const char *>(word), wordLength);
            lineWidth = t;
            remembered = t;
            if (EndsLine(delimiter)) {
                lines.EndLine();
                lineCount++;
                lineWidth = 0;
            } else {
                lines.Put(' ');
            }
            break;
        }
    }
    // The last line, unless the text ended at a line end (or was empty).
    if (lines.used > lines.lineStart) {
        lines.EndLine();
        lineCount++;
    }
    lines.Put(static_cast<char>(0xFF));

    // Only what was written is kept.
    if (char *shrunk = static_cast<char *>(LB_Realloc(out, lines.used)))
        out = shrunk;
    if (control->kind == CK_Paragraph)
        LB_Free(control->data);
    control->data = out;
    control->bottom = Clamp16(static_cast<long>(control->top) + lineCount * FontHeight());
    if (remembered >= 0)
        control->right = Clamp16(static_cast<long>(control->left) + remembered + 2);
}

// ---------------------------------------------------------------------------
// Centring

void CTL_CenterControl(ControlRecord *control, int16_t windowLeft, int16_t windowTop, int16_t windowRight,
                       int16_t windowBottom, uint8_t across, uint8_t down, int16_t xOffset, int16_t yOffset,
                       int16_t width, int16_t height)
{
    if (across) {
        const int windowWidth = windowRight - windowLeft;
        const int w = width ? width : control->right - control->left;
        if (w > windowWidth)
            LB_Quit("CTL_CenterControl: Control wider than window");
        const int own = control->right - control->left;
        control->left = Clamp16((windowWidth - w) / 2 + xOffset);
        control->right = Clamp16(static_cast<long>(control->left) + own);
    }
    if (down) {
        const int windowHeight = windowBottom - windowTop;
        const int h = height ? height : control->bottom - control->top;
        if (h > windowHeight)
            LB_Quit("CTL_CenterControl: Control taller than window");
        const int own = control->bottom - control->top;
        control->top = Clamp16((windowHeight - h) / 2 + yOffset);
        control->bottom = Clamp16(static_cast<long>(control->top) + own);
    }
}
