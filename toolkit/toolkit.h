// Windows, controls, event routing, the menu bar and the status line: the
// program's own window toolkit. Everything is drawn on the drawing page with
// the primitives of graphics/graphics.h and reaches the screen through
// DR_UpdateScreen or DR_UpdateWholeScreen.
//
// Coordinates are pixels on the 640 x 350 screen; rectangles are left, top,
// right, bottom with right and bottom exclusive. A window's rectangle is its
// client area (the frame lies outside it); a control's rectangle is relative
// to the client origin of the window that holds it.
#pragma once

#include "input/events.h"

#include <cstddef>
#include <cstdint>

struct WindowRecord;
struct ControlRecord;
struct ListRecord;

// ---------------------------------------------------------------------------
// Titles: the text of a control or menu item with its "&" hotkey letter, its
// direct key and its status-line text.

struct TitleRecord {
    uint8_t key;          // scan code that selects the item without Alt (0 = none)
    uint8_t hotkey;       // scan code of the "&" letter, selected with Alt (0 = none)
    char *text;           // display text: "&" marks removed, "&&" turned into "&"
    char *status;         // copy of the status-line text, or null
    int16_t hotkeyLeft;   // width of the display text before the hotkey letter; -1 without
    int16_t hotkeyRight;  // width up to and including the hotkey letter; -1 without
};
// What a title takes on the machine the game was made for (4-byte far
// pointers): the game's memory is charged this size for one.
constexpr size_t LB_TITLE_RECORD_SIZE = 1 + 1 + 4 + 4 + 2 + 2;

// A new title (the caller frees it with LB_FreeTitle). Ends the program when
// memory runs out or the marked letter has no key.
TitleRecord *LB_MakeTitle(uint8_t key, const char *text, const char *status);
// 1 when `event` is a key whose scan code is the title's direct key, or its
// hotkey while Alt is held.
uint8_t LB_TitleMatchesKey(const TitleRecord *title, const EventRecord *event);
// Draws the display text with its pen at (x, y) (y: the row below the text),
// underlines the hotkey letter and marks the text dirty.
void LB_DrawTitle(const TitleRecord *title, uint8_t font, uint8_t colour, int16_t x, int16_t y);
void LB_FreeTitle(TitleRecord *title);  // null is ignored

// ---------------------------------------------------------------------------
// Windows

using WN_Painter = void (*)(WindowRecord *window);
using WN_TitlePainter = void (*)(WindowRecord *window, int16_t left, int16_t top, int16_t right,
                                 int16_t bottom);

enum : uint8_t {
    WS_TITLE = 0x01,  // style bit: a title strip above the client area
};

struct WindowRecord {
    uint8_t shown;  // 0 hidden (still in the stack, not drawn), 1 shown
    uint8_t style;  // WS_TITLE
    const char *title;  // shown by the default title painter; null draws nothing
    int16_t left, top, right, bottom;  // the client rectangle on the screen
    uint8_t background;  // client colour, 7 when created
    uint8_t bevel;       // sunken edge inside the top and left sides, 8 when created
    WN_Painter painter;  // draws the client contents; null = none
    WN_TitlePainter titlePainter;  // WNL_DefaultTitlePainter when created
    // For the painter's owner. Text windows keep their font (i16), their text
    // colour (i16) and, from byte 4, the text pointer here.
    uint8_t userData[12];
    ControlRecord *controls;  // the window's control chain; null = none
};

// The client rectangle of the window being worked on: loaded by WN_NewWindow,
// by the drawing of each window (before its painter runs) and by WN_TopWindow.
extern int16_t WN_CurLeft, WN_CurTop, WN_CurRight, WN_CurBottom, WN_CurWidth, WN_CurHeight;
extern int16_t WN_WindowCount;  // windows in the stack, 0 to 10

enum { WN_MAX_WINDOWS = 10 };

// A new hidden window at the top of the stack. Ends the program when ten exist.
WindowRecord *WN_NewWindow(WN_Painter painter, int16_t left, int16_t top, int16_t right,
                           int16_t bottom, uint8_t style);
// A dialog of `columns` widths of "X" by `rows` lines of font 0, centred, or
// with a third of the free height above it when `raised`.
WindowRecord *WN_NewDialog(uint8_t style, int16_t columns, int16_t rows, uint8_t raised);
// A one-line window showing `text` (not copied: it must outlive the window).
WindowRecord *WN_NewTextWindow(const char *text, int16_t font, uint8_t colour);
void WN_ShowWindow(WindowRecord *window, uint8_t shown);  // then redraws everything
// Frees the window's controls, takes it off the stack and redraws everything.
void WN_CloseWindow(WindowRecord *window);
WindowRecord *WN_TopWindow();  // null when there is none; loads WN_Cur*
// Loads WN_Cur* from `window`, for drawing into a window that is not on top.
void WN_LoadCurrent(const WindowRecord *window);
void WN_RedrawAll();
void WN_RedrawWindow(WindowRecord *window);
// The window an input event belongs to (see the toolkit's event rules).
WindowRecord *WN_EventWindow(const EventRecord *event);
void WN_SetTitlePainter(WindowRecord *window, WN_TitlePainter painter);
// Shows `window` modally until a key or a click, calling `idle` between
// fetches, then closes it.
void WN_Acknowledge(WindowRecord *window, EV_IdleRoutine idle);
void WN_Message(const char *text, int16_t font, uint8_t colour);
void WN_Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Takes ownership of `picture` (or null for the plain blue background).
struct PlanarImage;
void WN_SetBackground(PlanarImage *picture);
void WN_Startup();
void WN_Shutdown();

// ---------------------------------------------------------------------------
// Controls

enum : uint8_t {
    CK_TextBox = 0,
    CK_Label = 1,
    CK_Paragraph = 2,
    CK_Button = 3,
    CK_DefaultButton = 4,
    CK_CheckBox = 5,
    CK_RadioGroup = 6,
    CK_List = 7,
    CK_Edit = 8,
    CK_Custom = 9,
};

enum : uint8_t {
    CF_Disabled = 0x01,
    CF_On = 0x02,
    CF_Pressed = 0x04,
    CF_Focused = 0x08,
    CF_Sole = 0x10,
};

// Messages to a control's handler.
enum : uint8_t {
    CM_Create = 0,
    CM_Destroy = 1,
    CM_Reset = 2,
    CM_Tick = 3,
    CM_Draw = 4,
    CM_ShowStatus = 5,
    CM_KeyTest = 6,
    CM_HitTest = 7,
    CM_TrackTest = 8,
    CM_Track = 9,
    CM_Press = 10,
    CM_Release = 11,
    CM_Activate = 12,
    CM_KeyActivate = 13,
    CM_Focus = 14,
    CM_Unfocus = 15,
};

// Ids the dialogs share: accept (OK, Enter) and cancel (Cancel, Esc).
enum : uint8_t {
    CT_ID_OK = 1,
    CT_ID_CANCEL = 2,
};

using CT_Handler = uint8_t (*)(ControlRecord *control, uint8_t message);

struct ControlRecord {
    uint8_t kind;   // CK_*
    uint8_t flags;  // CF_*
    uint8_t id;     // reported when the control is activated; 0 reports nothing
    ControlRecord *next;
    TitleRecord *title;
    uint8_t colour;  // text colour of labels, text boxes and paragraphs (0 after creation)
    int16_t left, top, right, bottom;  // relative to the window's client origin
    CT_Handler handler;
    union {
        struct {
            int16_t scrollLeft;   // screen x of the scroll bar, set when drawn
            int16_t thumbTop;     // screen rows of the thumb, set when drawn
            int16_t thumbBottom;
            uint32_t lastClick;   // tick of the last release on the item area
        } list;
        struct {
            int16_t blinkTicks;
            int16_t cursorShown;
            int16_t cursorIndex;
        } edit;
    } state;
    void *data;  // GroupRecord, ListRecord, EditRecord or the formatted paragraph
};
// What a control takes on the machine the game was made for: kind, flags, id,
// two pointers, colour, the rectangle, the handler, 12 bytes of kind state and
// the data pointer. The game's memory is charged this size for one.
constexpr size_t CT_CONTROL_RECORD_SIZE = 3 + 4 + 4 + 1 + 4 * 2 + 4 + 12 + 4;

struct GroupItem {
    const char *text;
    const char *status;
    uint8_t flags;  // GI_SELECTED
    int16_t left, top, right, bottom;  // relative to the group control's top-left corner
};
enum : uint8_t { GI_SELECTED = 0x02 };
enum { CT_GROUP_MAX = 6 };

struct GroupRecord {
    int16_t count;     // 1 to 6
    int16_t selected;
    int16_t tracked;   // -1 when none
    GroupItem items[CT_GROUP_MAX];
    uint8_t horizontal;  // items side by side
    uint8_t tracking;    // set while the mouse tracks the group
};

// Paints `rows` items from item `first` on, the first at screen (x, y).
using CT_RowPainter = void (*)(ListRecord *list, int16_t x, int16_t y, int16_t first, int16_t rows);

struct ListRecord {
    int16_t count;
    int16_t rows;       // visible rows
    int16_t rowHeight;  // pixels
    int16_t itemWidth;  // pixels
    CT_RowPainter rowPainter;
    void *userData;
    ControlRecord *doubleClick;  // a double click reports this control's id; null = none
    int16_t selected;
    int16_t top;  // first visible item
};

// Accepts (non-zero) or refuses a key typed into an edit field.
using CT_EditFilter = uint8_t (*)(const EventRecord *event);

enum { CT_EDIT_MAX = 127 };  // the longest text an edit field holds

struct EditRecord {
    uint16_t maxLength;  // characters, 1 to CT_EDIT_MAX
    uint16_t maxWidth;   // pixels; 0 = the width of maxLength "W"s
    CT_EditFilter filter;  // null accepts every character
    ControlRecord *dependent;  // disabled while the text is empty; null = none
    char text[CT_EDIT_MAX + 1];
};

// Routing state, one set for the whole program.
extern WindowRecord *CT_DialogWindow;
extern int16_t CT_PointerX, CT_PointerY;
extern const EventRecord *CT_KeyEvent;
extern uint8_t CT_ActivatedId;
extern uint32_t CT_LastTick;
extern uint32_t CT_ElapsedTicks;
extern uint8_t CT_TabUsed;

// A new, unattached control. Width 0: as wide as its title (at least
// "XXXXX" for buttons); height 0: the font height + 3; width -1 for a
// paragraph: as wide as the window. `key` is a direct key's scan code.
ControlRecord *CT_NewControl(uint8_t kind, uint8_t id, int16_t left, int16_t top, int16_t width,
                             int16_t height, const char *title, const char *status, uint8_t key);
void CT_AddControl(ControlRecord **chain, ControlRecord *control);
ControlRecord *CT_FindControl(ControlRecord *chain, uint8_t id);
void CT_DisableControl(ControlRecord *control, uint8_t disabled);
void CT_FreeControls(ControlRecord **chain);
void CT_SetCustom(ControlRecord *control, CT_Handler handler);
// The set-up of the kinds with data, after CT_NewControl: each keeps a
// pointer to the caller's record and sizes the control from it. Values
// outside the records' tables end the program with a message: a group of 0
// or more than CT_GROUP_MAX items or a selected item outside it; a list
// without rows, row height or item width, or with a negative count; an edit
// field of no length or longer than CT_EDIT_MAX, or whose text is longer or
// wider than its limits.
void CT_SetControlGroup(ControlRecord *control, GroupRecord *group);
void CT_SetControlList(ControlRecord *control, ListRecord *list);
void CT_SetControlEdit(ControlRecord *control, EditRecord *edit);
// Word-wraps `text` (any length; bytes outside 33 to 126 and "~" end
// words, "\n", "\r" and "~" end lines) into the paragraph's own copy and
// sizes the paragraph to it. A word wider than the paragraph is broken.
void CT_SetControlPara(ControlRecord *control, const char *text);
// Prepares a chain for a dialog run (sole flags, reset messages, tick base).
void CT_DrawControls(ControlRecord *chain);
// Routes one event to the top window's chain; the id of the control it
// activated, or 0.
uint8_t CT_HandleEvent(ControlRecord *chain, const EventRecord *event);
// The dialog loop: events until a control of the top window reports an id.
uint8_t WaitForId();
// What every kind falls back on.
uint8_t CT_StandardCustom(ControlRecord *control, uint8_t message);
// The ready filter for number fields: digits, and keys without a character.
uint8_t DigitsOnly(const EventRecord *event);
void CT_Startup();
void CT_Shutdown();

// ---------------------------------------------------------------------------
// Menu bar

enum : uint8_t {
    MF_Highlighted = 0x01,
    MF_Grey = 0x02,
};

struct MenuRecord {
    TitleRecord *title;
    uint8_t id;     // reported when chosen; the bar's root is 0
    uint8_t flags;  // MF_*
    int16_t left, top, width, height;  // on the screen, set by MN_LayoutMenuBar
    MenuRecord *children;
    MenuRecord *next;
};
// What a menu item takes on the machine the game was made for (4-byte far
// pointers): the game's memory is charged this size for one.
constexpr size_t MN_MENU_RECORD_SIZE = 4 + 1 + 1 + 4 * 2 + 4 + 4;

extern MenuRecord *MN_SelectedMenu;
extern uint8_t MN_ModalDepth;

MenuRecord *MN_NewMenu(const char *text, const char *status, uint8_t key, uint8_t id, uint8_t flags);
void MN_AddMenu(uint8_t parent, MenuRecord *menu);
void MN_RemoveMenu(uint8_t parent, uint8_t child);
void MN_LayoutMenuBar();
void MN_DrawMenuBar();
// The id of the item an event chose, or 0 when the bar did not take it.
uint8_t MN_HandleEvent(const EventRecord *event);
void MN_ClearSelection();
void MN_SetModal(uint8_t on);
void MN_SetMenuFont(uint8_t font);
void MN_Startup();
void MN_Shutdown();

// ---------------------------------------------------------------------------
// Status line

enum { MN_STATUS_DEPTH = 8 };
extern const char *MN_StatusStack[MN_STATUS_DEPTH];
extern int16_t MN_StatusDepth;
extern char MN_StatusInfo[128];

void MN_PushStatus();
void MN_PopStatus();
void MN_SetStatus(const char *text);
void MN_PushStatusText(const char *text);
void MN_DrawStatus();
// Redraws the status line's memory and clock part when it changed.
void MN_UpdateStatusClock();
void MN_SetStatusFont(uint8_t font);
