// The menu bar on the top line of the screen: one level of commands, chosen
// with the mouse, by Alt and an item's hotkey or by its direct key. While a
// modal window is up the bar is drawn grey and takes no events.
#include "toolkit/toolkit.h"

#include "graphics/graphics.h"
#include "input/events.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit_internal.h"

#include <cstring>

MenuRecord *MN_SelectedMenu = nullptr;
uint8_t MN_ModalDepth = 0;

namespace {

constexpr int kScreenWidth = 640;

MenuRecord *root = nullptr;  // the bar itself, id 0, without a title
uint8_t menuFont = 0;

void Fill(int colour, int left, int top, int right, int bottom)
{
    DR_Rect(static_cast<uint16_t>(colour), static_cast<uint16_t>(left), static_cast<uint16_t>(top),
            static_cast<uint16_t>(right), static_cast<uint16_t>(bottom));
}

bool Holds(const MenuRecord *m, int x, int y)
{
    return m->left <= x && x < m->left + m->width && m->top <= y && y < m->top + m->height;
}

MenuRecord *FindIn(MenuRecord *m, uint8_t id)
{
    for (; m; m = m->next) {
        if (m->id == id)
            return m;
        if (MenuRecord *found = FindIn(m->children, id))
            return found;
    }
    return nullptr;
}

MenuRecord *MatchKeyIn(MenuRecord *m, const EventRecord *event)
{
    for (; m; m = m->next) {
        if (m->title && LB_TitleMatchesKey(m->title, event))
            return m;
        if (MenuRecord *found = MatchKeyIn(m->children, event))
            return found;
    }
    return nullptr;
}

void SetHighlight(MenuRecord *m, bool on)
{
    if (on)
        m->flags |= MF_Highlighted;
    else
        m->flags &= static_cast<uint8_t>(~MF_Highlighted);
    MNL_DrawMenuItem(m);
}

// The bar's item under (x, y); the bar itself counts as no item.
MenuRecord *ItemAt(int16_t x, int16_t y)
{
    MenuRecord *m = MNL_MenuAt(root, x, y, 2);
    return m == root ? nullptr : m;
}

// Follows the pointer along the bar from a press until its release, and
// answers the id of the item the button was released over, or 0. The wait is
// a fetch of the release, which sleeps until the next input or timer tick.
// The press's own position is tested first and the release's decides, so a
// click whose press and release arrive together still chooses its item.
uint8_t TrackMenuBar(const EventRecord *press)
{
    MN_PushStatus();
    int16_t x = press->x, y = press->y;
    MenuRecord *under = nullptr;
    bool released = false;
    for (;;) {
        MenuRecord *item = ItemAt(x, y);
        if (item != under) {
            if (under)
                SetHighlight(under, false);
            if (item)
                SetHighlight(item, true);
            MN_SetStatus(item ? item->title->status : nullptr);
            DR_UpdateScreen();
            under = item;
        }
        if (released)
            break;
        if (PC_QuitPending()) {
            // The program's window was closed: nothing is chosen, and the
            // request stays for the main loop.
            if (under)
                SetHighlight(under, false);
            DR_UpdateScreen();
            under = nullptr;
            break;
        }
        const EventRecord *e = EV_GetEvent(EV_RELEASE);
        if (e->kind == EV_RELEASE) {
            x = e->x;
            y = e->y;
            released = true;
        } else {
            x = EV_MouseX;
            y = EV_MouseY;
            // A button let go while the pointer was hidden sends no release.
            released = EV_MouseButtons == 0;
        }
    }
    MN_PopStatus();
    if (!under)
        return 0;
    MN_SelectedMenu = under;
    return under->id;
}

}  // namespace

MenuRecord *MNL_AllocMenu()
{
    auto *m = static_cast<MenuRecord *>(LB_CallocRecords(1, sizeof(MenuRecord), MN_MENU_RECORD_SIZE));
    if (!m)
        LB_Quit("MNL_AllocMenu: Not enough memory for menu");
    return m;
}

MenuRecord *MN_NewMenu(const char *text, const char *status, uint8_t key, uint8_t id, uint8_t flags)
{
    MenuRecord *m = MNL_AllocMenu();
    // Two spaces on each side give every item its margin on the bar.
    const size_t length = std::strlen(text);
    auto *padded = static_cast<char *>(LB_Alloc(length + 5));
    if (!padded)
        LB_Quit("MN_NewMenu: Not enough memory");
    std::memcpy(padded, "  ", 2);
    std::memcpy(padded + 2, text, length);
    std::memcpy(padded + 2 + length, "  ", 3);
    DR_SetFont(menuFont);
    m->title = LB_MakeTitle(key, padded, status);
    LB_Free(padded);
    m->id = id;
    m->flags = flags;
    return m;
}

MenuRecord *MNL_FindMenu(uint8_t id)
{
    return FindIn(root, id);
}

void MN_AddMenu(uint8_t parent, MenuRecord *menu)
{
    if (parent != 0)
        LB_Quit("MN_AddMenu: No real menus yet!");
    MenuRecord *p = MNL_FindMenu(parent);
    if (!p)
        LB_Quit("MN_AddMenu: Tried to add to a non-existent parent");
    MenuRecord **link = &p->children;
    while (*link)
        link = &(*link)->next;
    *link = menu;
    menu->next = nullptr;
}

void MN_RemoveMenu(uint8_t parent, uint8_t child)
{
    MenuRecord *p = MNL_FindMenu(parent);
    MenuRecord *c = MNL_FindMenu(child);
    if (!p || !c)
        LB_Quit("MN_RemoveMenu: Unfound parent or child");
    if (c == MN_SelectedMenu)
        MN_SelectedMenu = nullptr;
    MenuRecord **link = &p->children;
    while (*link && *link != c)
        link = &(*link)->next;
    if (!*link)
        LB_Quit("MN_RemoveMenu: Unfound child");
    *link = c->next;
    c->next = nullptr;
}

void MN_LayoutMenuBar()
{
    if (!root)
        return;
    DR_SetFont(menuFont);
    const int16_t h = static_cast<int16_t>(DR_CurrentFont ? DR_CurrentFont->height : 0);
    root->left = 0;
    root->top = 0;
    root->width = kScreenWidth;
    root->height = h;
    int16_t x = 0;
    for (MenuRecord *m = root->children; m; m = m->next) {
        m->left = x;
        m->top = 0;
        m->width = static_cast<int16_t>(DR_MeasureString(m->title->text));
        m->height = h;
        x = static_cast<int16_t>(x + m->width);
    }
}

void MNL_DrawMenuItem(MenuRecord *m)
{
    const bool highlighted = m->flags & MF_Highlighted;
    Fill(highlighted ? 0 : 15, m->left, m->top + 1, m->left + m->width, m->top + m->height - 1);
    uint8_t colour = highlighted ? 15 : 0;
    if ((m->flags & MF_Grey) || MN_ModalDepth > 0)
        colour = 7;
    LB_DrawTitle(m->title, menuFont, colour, m->left, static_cast<int16_t>(m->top + m->height));
}

void MN_DrawMenuBar()
{
    if (!root)
        return;
    Fill(0, root->left, root->top, root->left + root->width, root->top + root->height);
    Fill(15, root->left + 1, root->top + 1, root->left + root->width - 1, root->top + root->height - 1);
    for (MenuRecord *m = root->children; m; m = m->next)
        MNL_DrawMenuItem(m);
}

MenuRecord *MNL_MenuAt(MenuRecord *menu, int16_t x, int16_t y, int depth)
{
    if (!menu)
        return nullptr;
    if (depth > 1)
        for (MenuRecord *m = menu->children; m; m = m->next)
            if (MenuRecord *found = MNL_MenuAt(m, x, y, depth - 1))
                return found;
    return Holds(menu, x, y) ? menu : nullptr;
}

uint8_t MN_HandleEvent(const EventRecord *event)
{
    if (!root || MN_ModalDepth > 0)
        return 0;
    if (event->kind == EV_PRESS && Holds(root, event->x, event->y))
        return TrackMenuBar(event);
    if (event->kind == EV_KEY) {
        // Grey items are chosen by their keys all the same.
        MenuRecord *m = MatchKeyIn(root->children, event);
        if (!m)
            return 0;
        SetHighlight(m, true);
        MN_SelectedMenu = m;
        return m->id;
    }
    return 0;
}

void MN_ClearSelection()
{
    if (!MN_SelectedMenu)
        return;
    SetHighlight(MN_SelectedMenu, false);
    MN_SelectedMenu = nullptr;
}

void MN_SetModal(uint8_t on)
{
    if (on)
        MN_ModalDepth++;
    else
        MN_ModalDepth--;
}

void MN_SetMenuFont(uint8_t font)
{
    menuFont = font;
    MN_LayoutMenuBar();
}

MenuRecord *MNL_Root()
{
    return root;
}

void MNL_FreeMenuTree(MenuRecord *menu)
{
    while (menu) {
        MenuRecord *next = menu->next;
        MNL_FreeMenuTree(menu->children);
        LB_FreeTitle(menu->title);
        LB_Free(menu);
        menu = next;
    }
}

void MN_Startup()
{
    if (root)
        return;
    root = MNL_AllocMenu();
    menuFont = 0;
    MN_SetStatusFont(0);
    MN_LayoutMenuBar();
    MN_StatusDepth = 0;
    MN_StatusStack[0] = "";
    // The clock is kept up to date whenever a fetch finds no event.
    EV_SetIdleHook(MN_UpdateStatusClock);
    LB_RegisterShutdown(MN_Shutdown);
}

void MN_Shutdown()
{
    EV_SetIdleHook(nullptr);
    MNL_FreeMenuTree(root);
    root = nullptr;
    MN_SelectedMenu = nullptr;
}

void MNL_Reset()
{
    root = nullptr;  // its memory goes with the modelled heap
    MN_SelectedMenu = nullptr;
    MN_ModalDepth = 0;
    menuFont = 0;
    MN_SetStatusFont(0);
    MN_StatusDepth = 0;
    for (const char *&entry : MN_StatusStack)
        entry = nullptr;
    MN_StatusStack[0] = "";
    MN_StatusInfo[0] = '\0';
}
