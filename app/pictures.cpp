// Start-up steps that load the database's background picture and icons: the
// status text and the reading window while the file is read, and a message
// box for every problem, shown once the window is closed and the status text
// popped. Nothing here ends the program.
#include "app/entry.h"

#include "graphics/graphics.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"

#include <cstdio>

namespace {

// The file's name and the reading window's text, built from the database's
// name (at most 255 characters).
struct Names {
    char file[272];
    char reading[320];
};

Names NamesOf(const char *extension, const char *reading)
{
    Names n;
    std::snprintf(n.file, sizeof n.file, "%s%s", databaseName, extension);
    std::snprintf(n.reading, sizeof n.reading, "%s \"%s\"", reading, n.file);
    return n;
}

}  // namespace

void ReadBackground()
{
    const Names n = NamesOf(".PCX", "Reading background picture");
    MN_PushStatusText("Please wait...");
    FILE *file = PC_OpenFile(n.file, "rb");
    if (!file) {
        MN_PopStatus();
        return;
    }
    WindowRecord *window = WN_NewTextWindow(n.reading, 0, 0);
    WN_ShowWindow(window, 1);
    PlanarImage *image = nullptr;
    const DR_PictureResult result = DR_ReadPicture(file, &image);
    PC_CloseFile(file);
    WN_CloseWindow(window);
    MN_PopStatus();
    switch (result) {
    case DR_PICTURE_READ:
        WN_SetBackground(image);
        break;
    case DR_PICTURE_UNREADABLE:
        WN_Printf("Error reading %s", n.file);
        break;
    case DR_PICTURE_WRONG_FORMAT:
        WN_Printf("%s isn't the right format", n.file);
        break;
    case DR_PICTURE_NO_MEMORY:
        WN_Printf("Not enough memory to load %s", n.file);
        break;
    case DR_PICTURE_SHORT:
        WN_Printf("Couldn't read from %s", n.file);
        break;
    }
}

void ReadIcons()
{
    const Names n = NamesOf(".MWI", "Reading icon file");
    MN_PushStatusText("Please wait...");
    FILE *file = PC_OpenFile(n.file, "rb");
    if (!file) {
        MN_PopStatus();
        DR_FreeIcons();
        WN_Printf("Couldn't open %s - Icon Bonuses won't be available", n.file);
        return;
    }
    WindowRecord *window = WN_NewTextWindow(n.reading, 0, 0);
    WN_ShowWindow(window, 1);
    const DR_IconResult result = DR_ReadIconFile(file);
    PC_CloseFile(file);
    WN_CloseWindow(window);
    MN_PopStatus();
    if (result == DR_ICONS_UNREADABLE)
        WN_Printf("Error reading %s", n.file);
    else if (result == DR_ICONS_NO_MEMORY)
        WN_Printf("Not enough memory to load icons");
}
