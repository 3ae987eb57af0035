// The control gallery: one dialog that holds every kind of control in each
// of its states (normal, focused, pressed, disabled, checked or selected),
// for the golden pictures and for a person to look at and click in the real
// window (tests/programs/gallery.cpp).
#pragma once

#include "toolkit/toolkit.h"

// Ids the gallery's buttons and check boxes report.
enum : uint8_t {
    GALLERY_BUTTON = 10,     // the buttons are 10 to 13, normal to disabled
    GALLERY_CHECK_BOX = 20,  // the check boxes are 20 to 24
};

// The gallery's data records (the controls keep pointers to them).
struct Gallery {
    WindowRecord *window;
    GroupRecord groups[4];
    ListRecord lists[5];
    EditRecord edits[3];
};

// Opens the gallery (a window with a title strip at (20, 44)-(620, 320)),
// prepares its controls and shows it. The library must be started.
Gallery *OpenGallery();
// Closes the gallery's window.
void CloseGallery(Gallery *gallery);
