// The critical-error dialog: Retry or Abort for a device error, asked while
// the program is inside a file operation. It saves the toolkit's routing
// state and puts it back, so that the dialog or control it interrupted goes
// on as if nothing had happened.
#include "toolkit/toolkit_internal.h"

#include "graphics/graphics.h"
#include "input/events.h"
#include "platform/pc.h"
#include "system/lb.h"

namespace {

constexpr uint8_t kRetryId = 1;
constexpr uint8_t kAbortId = 2;
constexpr uint8_t kLightRed = 12;
constexpr uint8_t kRed = 4;

// Everything the routing of a dialog's events changes, and the window
// rectangle a painter or control may be working with.
struct RoutingState {
    WindowRecord *dialogWindow;
    int16_t pointerX, pointerY;
    const EventRecord *keyEvent;
    uint8_t activatedId;
    uint32_t lastTick, elapsedTicks;
    uint8_t tabUsed;
    int16_t curLeft, curTop, curRight, curBottom, curWidth, curHeight;
};

RoutingState SaveRouting()
{
    return RoutingState{CT_DialogWindow, CT_PointerX,  CT_PointerY, CT_KeyEvent, CT_ActivatedId,
                        CT_LastTick,     CT_ElapsedTicks, CT_TabUsed, WN_CurLeft,  WN_CurTop,
                        WN_CurRight,     WN_CurBottom, WN_CurWidth, WN_CurHeight};
}

void RestoreRouting(const RoutingState &s)
{
    CT_DialogWindow = s.dialogWindow;
    CT_PointerX = s.pointerX;
    CT_PointerY = s.pointerY;
    CT_KeyEvent = s.keyEvent;
    CT_ActivatedId = s.activatedId;
    CT_LastTick = s.lastTick;
    CT_ElapsedTicks = s.elapsedTicks;
    CT_TabUsed = s.tabUsed;
    WN_CurLeft = s.curLeft;
    WN_CurTop = s.curTop;
    WN_CurRight = s.curRight;
    WN_CurBottom = s.curBottom;
    WN_CurWidth = s.curWidth;
    WN_CurHeight = s.curHeight;
}

}  // namespace

uint8_t CTL_CriticalErrorDialog(const char *text)
{
    // The dialog needs a window of its own and two places on the status
    // stack (its own text and a button's while the mouse follows it). Where
    // they are used up, asking would itself end the program: Abort at once.
    if (WN_WindowCount >= WN_MAX_WINDOWS || MN_StatusDepth + 2 >= MN_STATUS_DEPTH)
        return 1;
    const RoutingState routing = SaveRouting();

    MN_PushStatusText("An MS-DOS Critical Error has occurred - please select Retry or Abort");
    WindowRecord *dialog = WN_NewDialog(WS_TITLE, 28, 3, 1);
    dialog->title = text;
    dialog->background = kLightRed;
    dialog->bevel = kRed;
    CT_AddControl(&dialog->controls, CT_NewControl(CK_DefaultButton, kRetryId, 20, 15, 0, 0, "&Retry",
                                                   "Retry the operation", EV_SCAN_ENTER));
    CT_AddControl(&dialog->controls,
                  CT_NewControl(CK_Button, kAbortId, 150, 15, 0, 0, "&Abort", "Abort Mindwick", 0));
    CT_DrawControls(dialog->controls);
    WN_ShowWindow(dialog, 1);

    // The user must be able to click even where the program had hidden the
    // pointer (during a long copy, for example).
    const uint8_t hidden = DR_PointerHideCount;
    if (hidden) {
        DR_PointerHideCount = 1;
        DR_ShowPointer();
    }
    DR_UpdateScreen();

    // Closing the program's window meanwhile is an answer too: the run
    // cannot go on without the file, so it ends as with Abort. A request
    // made before the error stays for the main loop.
    const bool quitBefore = PC_QuitPending();
    uint8_t answer = 0;
    while (answer == 0) {
        if (!quitBefore && PC_QuitPending()) {
            answer = kAbortId;
            break;
        }
        EventRecord *event = EV_GetEvent(EV_ALL);
        if (WN_EventWindow(event) == WN_TopWindow()) {
            const uint8_t id = CT_HandleEvent(dialog->controls, event);
            if (id == kRetryId || id == kAbortId)
                answer = id;
        }
    }

    if (hidden) {
        DR_PointerHideCount = static_cast<uint8_t>(hidden - 1);
        DR_HidePointer();
    }
    MN_PopStatus();
    WN_CloseWindow(dialog);
    DR_UpdateScreen();
    RestoreRouting(routing);
    return answer == kAbortId;
}
