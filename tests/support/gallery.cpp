// The control gallery: a grid with a row per kind of control and a column
// per state, plus the inert kinds (label, text box, paragraphs) at the
// bottom. The states are set on the controls' flags as the toolkit would
// leave them, so that one picture shows them all side by side.
#include "tests/support/gallery.h"

#include "graphics/graphics.h"
#include "toolkit/toolkit_internal.h"

#include <cstdio>
#include <cstring>

namespace {

Gallery gallery;

constexpr int16_t kColumn[5] = {100, 200, 300, 400, 500};
const char *const kStates[5] = {"normal", "focused", "pressed", "disabled", "on / selected"};

// The rows of a list: "Item n" on the window's grey, the selected row white.
void PaintRows(ListRecord *list, int16_t x, int16_t y, int16_t first, int16_t rows)
{
    DR_SetFont(0);
    DR_SetTextColor(0);
    for (int16_t i = 0; i < rows; i++) {
        const int item = first + i;
        const int top = y + i * list->rowHeight;
        if (item == list->selected)
            DR_Rect(15, static_cast<uint16_t>(x), static_cast<uint16_t>(top), static_cast<uint16_t>(x + list->itemWidth),
                    static_cast<uint16_t>(top + list->rowHeight));
        char text[16];
        std::snprintf(text, sizeof text, "Item %d", item + 1);
        DR_PenX = static_cast<int16_t>(x + 3);
        DR_PenY = static_cast<int16_t>(top + DR_CurrentFont->height);
        DR_DrawString(text);
    }
}

ControlRecord *Add(uint8_t kind, uint8_t id, int16_t x, int16_t y, int16_t width, const char *title,
                   const char *status, uint8_t key = 0)
{
    ControlRecord *control = CT_NewControl(kind, id, x, y, width, 0, title, status, key);
    CT_AddControl(&gallery.window->controls, control);
    return control;
}

}  // namespace

Gallery *OpenGallery()
{
    gallery = Gallery{};
    gallery.window = WN_NewWindow(nullptr, 20, 44, 620, 320, WS_TITLE);
    gallery.window->title = "Control gallery";

    for (int c = 0; c < 5; c++)
        Add(CK_Label, 0, kColumn[c], 0, 0, kStates[c], nullptr);
    const char *const rows[] = {"Buttons", "Check boxes", "Radio groups", "Edit fields", "Lists"};
    const int16_t rowY[] = {20, 42, 72, 120, 150};
    for (int r = 0; r < 5; r++)
        Add(CK_Label, 0, 0, rowY[r], 0, rows[r], nullptr);

    // Buttons: normal, the default one (focused), pressed, disabled.
    ControlRecord *buttons[4] = {
        Add(CK_Button, GALLERY_BUTTON, kColumn[0], 20, 0, "&Alpha", "A button"),
        Add(CK_DefaultButton, GALLERY_BUTTON + 1, kColumn[1], 20, 0, "&Bravo", "The default button", 28),
        Add(CK_Button, GALLERY_BUTTON + 2, kColumn[2], 20, 0, "&Charlie", "A pressed button"),
        Add(CK_Button, GALLERY_BUTTON + 3, kColumn[3], 20, 0, "&Delta", "A disabled button"),
    };

    // Check boxes in all five states.
    const char *const checks[] = {"&Echo", "&Foxtrot", "&Golf", "&Hotel", "&India"};
    ControlRecord *boxes[5];
    for (int c = 0; c < 5; c++)
        boxes[c] = Add(CK_CheckBox, static_cast<uint8_t>(GALLERY_CHECK_BOX + c), kColumn[c], 42, 0, checks[c],
                       "A check box");

    // Radio groups of two items, the first selected.
    const char *const groups[] = {"&Juliet", "&Kilo", "&Lima", "&Mike"};
    ControlRecord *radios[4];
    for (int g = 0; g < 4; g++) {
        GroupRecord &group = gallery.groups[g];
        group.count = 2;
        group.items[0] = GroupItem{"One", "The first item"};
        group.items[1] = GroupItem{"Two", "The second item"};
        radios[g] = Add(CK_RadioGroup, 0, kColumn[g], 72, 0, groups[g], "A radio group");
        CT_SetControlGroup(radios[g], &group);
    }

    // Edit fields: with text, focused with its cursor, disabled.
    const char *const edits[] = {"&Name", "&Oscar", "&Papa"};
    const char *const texts[] = {"Ada", "42", "off"};
    ControlRecord *fields[3];
    for (int e = 0; e < 3; e++) {
        EditRecord &edit = gallery.edits[e];
        edit.maxLength = 8;
        edit.maxWidth = 44;
        std::strcpy(edit.text, texts[e]);
        fields[e] = Add(CK_Edit, 0, kColumn[e], 120, 0, edits[e], "An edit field");
        CT_SetControlEdit(fields[e], &edit);
    }
    // A digits-only field whose dependent control (Echo) is disabled while
    // it is empty.
    gallery.edits[1].filter = DigitsOnly;
    gallery.edits[1].dependent = boxes[0];

    // Lists: normal, focused, disabled, fewer items than rows, empty.
    const int16_t counts[] = {20, 20, 20, 3, 0};
    const char *const lists[] = {"&Quebec", "&Romeo", "&Sierra", "&Tango", "&Uniform"};
    ControlRecord *listControls[5];
    for (int l = 0; l < 5; l++) {
        ListRecord &list = gallery.lists[l];
        list.count = counts[l];
        list.rows = 5;
        list.rowHeight = static_cast<int16_t>(DR_CurrentFont->height);
        list.itemWidth = 60;
        list.rowPainter = PaintRows;
        list.selected = static_cast<int16_t>(counts[l] > 4 ? 4 : 0);
        list.top = static_cast<int16_t>(counts[l] > 4 ? 2 : 0);
        listControls[l] = Add(CK_List, 0, kColumn[l], 150, 0, lists[l], "A list");
        CT_SetControlList(listControls[l], &list);
    }
    gallery.lists[0].doubleClick = buttons[1];

    // The inert kinds.
    Add(CK_Label, 0, 0, 228, 0, "A label", nullptr);
    ControlRecord *box = Add(CK_TextBox, 0, kColumn[0], 228, 120, "Time left - 00:42", nullptr);
    box->colour = 4;
    ControlRecord *tilde = Add(CK_Paragraph, 0, 240, 230, 80, nullptr, nullptr);
    tilde->colour = 1;
    CT_SetControlPara(tilde, "A~~B");
    ControlRecord *para = Add(CK_Paragraph, 0, 340, 230, 200, nullptr, nullptr);
    CT_SetControlPara(para, "Pneumonoultramicroscopicsilicovolcanoconiosis is too long for a line.");

    CT_DrawControls(gallery.window->controls);

    // The states, as the toolkit leaves them.
    buttons[2]->flags |= CF_Pressed;
    buttons[3]->flags |= CF_Disabled;
    boxes[1]->flags |= CF_Focused;
    boxes[2]->flags |= CF_Pressed;
    boxes[3]->flags |= CF_Disabled | CF_On;
    boxes[4]->flags |= CF_On;
    radios[1]->flags |= CF_Focused;
    radios[2]->flags |= CF_Pressed;
    gallery.groups[2].tracked = 1;
    radios[3]->flags |= CF_Disabled;
    fields[1]->flags |= CF_Focused;
    fields[1]->state.edit.cursorShown = 1;
    fields[2]->flags |= CF_Disabled;
    listControls[1]->flags |= CF_Focused;
    listControls[2]->flags |= CF_Disabled;

    WN_ShowWindow(gallery.window, 1);
    return &gallery;
}

void CloseGallery(Gallery *g)
{
    WN_CloseWindow(g->window);
}
