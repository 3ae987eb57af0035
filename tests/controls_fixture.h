// Shared by the controls' tests: the toolkit's fixture (the library started
// on the headless machine) with the current window rectangle set, a dialog
// window to put controls in, the dialog loop driven by a script, and helpers
// to read paragraph lines and to watch the status line while a control
// follows the mouse.
#pragma once

#include "tests/toolkit_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

class ControlsTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        DR_SetFont(0);
        H = DR_CurrentFont->height;
        SetWindowRect(20, 44, 620, 320);
        shown.clear();
        pressedSeen = false;
        watched = nullptr;
    }

    static void SetWindowRect(int left, int top, int right, int bottom)
    {
        WN_CurLeft = static_cast<int16_t>(left);
        WN_CurTop = static_cast<int16_t>(top);
        WN_CurRight = static_cast<int16_t>(right);
        WN_CurBottom = static_cast<int16_t>(bottom);
        WN_CurWidth = static_cast<int16_t>(right - left);
        WN_CurHeight = static_cast<int16_t>(bottom - top);
    }
    static int W(const char *text)
    {
        DR_SetFont(0);
        return DR_MeasureString(text);
    }

    // A hidden dialog window at (20, 44)-(620, 320) with a title strip.
    static WindowRecord *NewWindow()
    {
        WindowRecord *window = WN_NewWindow(nullptr, 20, 44, 620, 320, WS_TITLE);
        window->title = "Dialog";
        return window;
    }
    static ControlRecord *AddTo(WindowRecord *window, uint8_t kind, uint8_t id, int16_t x, int16_t y, const char *title,
                                const char *status, uint8_t key)
    {
        ControlRecord *control = CT_NewControl(kind, id, x, y, 0, 0, title, status, key);
        CT_AddControl(&window->controls, control);
        return control;
    }
    // Prepares the window's controls and shows it, with "Dialog" on the
    // status line as a dialog puts its instruction there.
    static void Show(WindowRecord *window)
    {
        if (MN_StatusDepth == 0)
            MN_PushStatusText("Dialog");
        CT_DrawControls(window->controls);
        WN_ShowWindow(window, 1);
        WN_TopWindow();
    }

    // The dialog loop over `script`: every event for the top window goes to
    // its controls until the script has run out. The ids they reported. The
    // script's end (a quit request) comes 100 ticks after its last input,
    // when every input it fed has been taken: the script goes on feeding
    // input while a control shows its press, and that input waits in the
    // queue.
    static std::vector<uint8_t> RouteScript(const char *script)
    {
        Script((std::string(script) + "wait 100\n").c_str());
        std::vector<uint8_t> ids;
        for (int guard = 0; guard < 100000; guard++) {
            EventRecord *event = EV_GetEvent(EV_ALL);
            if (event->kind == EV_NONE && PC_QuitPending())
                break;
            WindowRecord *window = WN_EventWindow(event);
            if (window && window == WN_TopWindow())
                if (uint8_t id = CT_HandleEvent(window->controls, event))
                    ids.push_back(id);
        }
        PC_TakeQuitRequest();
        PC_ScriptStop();
        return ids;
    }

    // The formatted lines of a paragraph control.
    static std::vector<std::string> Lines(const ControlRecord *control)
    {
        std::vector<std::string> lines;
        const char *p = static_cast<const char *>(control->data);
        while (static_cast<unsigned char>(*p) != 0xFF) {
            lines.emplace_back(p);
            p += lines.back().size() + 1;
        }
        return lines;
    }

    // Lets `n` timer ticks pass (virtual time).
    static void RunTicks(uint64_t n)
    {
        uint64_t target = PC_TimerInterrupts() + n;
        while (PC_TimerInterrupts() < target)
            PC_Halt();
    }

    // An event hook: the status line's text at every fetch (each change
    // once), and whether the watched control was ever pressed.
    static inline std::vector<std::string> shown;
    static inline bool pressedSeen = false;
    static inline ControlRecord *watched = nullptr;
    static void RecordStatus(EventRecord *)
    {
        const char *text = MN_StatusStack[MN_StatusDepth];
        std::string s = text ? text : "(none)";
        if (shown.empty() || shown.back() != s)
            shown.push_back(s);
        if (watched && (watched->flags & CF_Pressed))
            pressedSeen = true;
    }

    int H = 0;
};
