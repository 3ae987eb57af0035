// Display start-up and shut-down, the layout of display memory, and the
// identification of the display adapter.
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <cstring>
#include <utility>

bool DR_Started = false;
uint8_t DR_Busy = 0;
bool DR_IsVGA = false;
uint16_t DR_LineBytes = 84;
uint16_t DR_RowOffset[352];
uint16_t DR_VisiblePage = 0xA000;
uint16_t DR_DrawPage = 0xA740;
uint16_t DR_SaveArea = 0xAE80;
uint8_t DR_ByteMasks[64];

namespace {

// Detection entries: adapter code and display code.
uint8_t primary[2];
uint8_t secondary[2];

// Display-combination code -> adapter, display.
const uint8_t kCombination[13][2] = {
    {0, 0}, {1, 1}, {2, 2}, {0, 0}, {3, 3}, {3, 1}, {0, 0},
    {5, 4}, {5, 5}, {0, 0}, {4, 3}, {4, 4}, {4, 5},
};
// EGA switch setting / 2 -> display.
const uint8_t kEgaSwitchDisplay[6] = {2, 3, 1, 2, 3, 1};

void Record(uint8_t adapter, uint8_t display)
{
    uint8_t *entry = primary[0] == 0 ? primary : secondary;
    entry[0] = adapter;
    entry[1] = display;
}

void RecordCombination(uint8_t code)
{
    if (code < 13)
        Record(kCombination[code][0], kCombination[code][1]);
    else
        Record(0, 0);
}

// A CRT controller answers at index port p when its cursor-location register
// keeps a value written to it.
bool ProbeCrtc(uint16_t port)
{
    bool was = PC_DisableInterrupts();
    EGA_OutByte(port, EGA_CRTC_CURSOR_LOW);
    uint8_t old = EGA_InByte(port + 1);
    EGA_OutByte(port + 1, 0x66);
    volatile int wait = 0;  // a short pause for the controller
    for (int i = 0; i < 256; i++)
        wait = i;
    (void)wait;
    uint8_t back = EGA_InByte(port + 1);
    EGA_OutByte(port + 1, old);
    PC_RestoreInterrupts(was);
    return back == 0x66;
}

void MonochromeTest()
{
    if (!ProbeCrtc(EGA_MONO_CRTC_INDEX))
        return;
    // A Hercules card has a vertical retrace bit that changes; the plain
    // monochrome adapter's never does.
    uint8_t first = EGA_InByte(EGA_MONO_STATUS) & 0x80;
    bool changed = false;
    for (int i = 0; i < 32768; i++) {
        if ((EGA_InByte(EGA_MONO_STATUS) & 0x80) != first) {
            changed = true;
            break;
        }
    }
    if (!changed) {
        Record(VD_MDA, 1);
        return;
    }
    uint8_t id = EGA_InByte(EGA_MONO_STATUS) & 0x70;
    if (id == 0x10)
        Record(VD_HERCULES_PLUS, 1);
    else if (id == 0x50)
        Record(VD_HERCULES_INCOLOR, 3);
    else
        Record(VD_HERCULES, 1);
}

}  // namespace

uint8_t VD_DetectAdapter()
{
    std::memset(primary, 0, sizeof primary);
    std::memset(secondary, 0, sizeof secondary);
    bool ps2Test = true, egaTest = true, colourTest = true, monoTest = true;

    if (ps2Test) {
        EGA_Regs r = {0x1A00, 0, 0, 0, nullptr};
        EGA_VideoBios(r);
        if ((r.ax & 0xFF) == 0x1A) {
            RecordCombination(static_cast<uint8_t>(r.bx));
            uint8_t alternate = static_cast<uint8_t>(r.bx >> 8);
            if (alternate != 0) {
                // The alternate always fills the second entry.
                if (alternate < 13) {
                    secondary[0] = kCombination[alternate][0];
                    secondary[1] = kCombination[alternate][1];
                }
            }
            egaTest = colourTest = monoTest = false;
            // A monochrome adapter may be a Hercules card: let the
            // monochrome test tell them apart.
            uint8_t *mono = primary[0] == VD_MDA ? primary : secondary[0] == VD_MDA ? secondary : nullptr;
            if (mono) {
                mono[0] = mono[1] = 0;
                monoTest = true;
            }
        }
    }
    if (egaTest) {
        EGA_Regs r = {0x1200, 0x0010, 0, 0, nullptr};
        EGA_VideoBios(r);
        if ((r.bx & 0xFF) != 0x10) {
            unsigned setting = (r.cx & 0xFF) / 2;
            uint8_t display = setting < 6 ? kEgaSwitchDisplay[setting] : 0;
            Record(VD_EGA, display);
            if (display == 1)
                monoTest = false;
            else
                colourTest = false;
        }
    }
    if (colourTest && ProbeCrtc(EGA_CRTC_INDEX))
        Record(VD_CGA, 2);
    if (monoTest)
        MonochromeTest();

    // Two adapters of the older kinds: the one in use is the one that fits
    // the current video mode.
    auto modern = [](uint8_t code) { return code == VD_MCGA || code == VD_VGA; };
    if (primary[0] && secondary[0] && !modern(primary[0]) && !modern(secondary[0])) {
        EGA_Regs r = {0x0F00, 0, 0, 0, nullptr};
        EGA_VideoBios(r);
        bool monoMode = (r.ax & 7) == 7;
        if (monoMode != (primary[1] == 1)) {
            std::swap(primary[0], secondary[0]);
            std::swap(primary[1], secondary[1]);
        }
    }
    return primary[0];
}

void VD_LastDetection(uint8_t first[2], uint8_t second[2])
{
    std::memcpy(first, primary, 2);
    std::memcpy(second, secondary, 2);
}

void VDL_SetRegister(uint16_t indexPort, uint8_t index, uint8_t value)
{
    bool was = PC_DisableInterrupts();
    EGA_OutByte(indexPort, index);
    EGA_OutByte(static_cast<uint16_t>(indexPort + 1), value);
    PC_RestoreInterrupts(was);
}

void DRL_BuildMaskTable()
{
    for (int i = 0; i < 8; i++) {
        for (int j = 0; j < 8; j++) {
            uint8_t mask = 0;
            for (int k = i; k < j; k++)
                mask |= static_cast<uint8_t>(0x80 >> k);
            DR_ByteMasks[i * 8 + j] = mask;
        }
    }
}

void DRL_SetLineWidth(uint16_t w)
{
    DR_LineBytes = w;
    for (int r = 0; r < 352; r++)
        DR_RowOffset[r] = static_cast<uint16_t>(r * w);
    DR_VisiblePage = 0xA000;
    uint16_t paragraphs = static_cast<uint16_t>(((w * 353 + 255) & ~0xFF) / 16);
    DR_DrawPage = static_cast<uint16_t>(0xA000 + paragraphs);
    DR_SaveArea = static_cast<uint16_t>(0xA000 + 2 * paragraphs);
    VDL_SetRegister(EGA_CRTC_INDEX, EGA_CRTC_OFFSET, static_cast<uint8_t>(w / 2));
}

void DRL_SetMode(uint8_t mode)
{
    if (mode == 3)
        DR_Busy++;  // never lowered: after text mode the pointer code keeps away
    EGA_Regs r = {mode, 0, 0, 0, nullptr};
    EGA_VideoBios(r);
    if (mode != 0x10)
        return;
    VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, 0xFF);
    VDL_SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, 0x0F);
    EGA_StoreBytes(0, 0, 65535);
    DRL_SetLineWidth(switchOn[SW_SCREENSHOTS] ? 80 : 84);
    DRL_BuildMaskTable();
    DR_Busy--;
}

void DR_SetPalette(const uint8_t table[17])
{
    EGA_Regs r = {0x1002, 0, 0, 0, table};
    EGA_VideoBios(r);
}

void DR_Startup()
{
    if (DR_Started)
        return;
    DR_Busy = 1;
    if (!switchOn[SW_GRAPHICS]) {
        uint8_t adapter = VD_DetectAdapter();
        if (adapter == VD_VGA)
            DR_IsVGA = true;
        else if (adapter != VD_EGA && EGA_DisplayError()[0])
            // The machine has no adapter because it has no display: a
            // second line says why.
            LB_Quit("Sorry, this program requires an EGA or VGA card.\n"
                    "No window could be opened for the display: %s.",
                    EGA_DisplayError());
        else if (adapter != VD_EGA)
            LB_Quit("Sorry, this program requires an EGA or VGA card.");
    }
    DRL_LoadFont(0);
    DRL_SetMode(0x10);
    // The adapter keeps its mode when there is nothing to show it on (a
    // machine without a display, started with the "graphics" switch).
    EGA_Regs query = {0x0F00, 0, 0, 0, nullptr};
    EGA_VideoBios(query);
    if ((query.ax & 0xFF) != 0x10) {
        if (EGA_DisplayError()[0])
            LB_Quit("Sorry, no window could be opened for the display (%s).", EGA_DisplayError());
        LB_Quit("Sorry, no window could be opened for the display.");
    }
    DR_SetPointerShape(0);
    // The pointer starts hidden; the input manager shows it when it finds a
    // mouse (in the start-up order it has not looked yet).
    if (!DRL_MouseKnown())
        DR_PointerHideCount++;
    DR_Started = true;
    DR_Busy = 0;
    LB_RegisterShutdown(DR_Shutdown);
}

void DR_Shutdown()
{
    if (!DR_Started)
        return;
    DRL_SetMode(3);
    DR_Started = false;
}

void DRL_Reset()
{
    DR_Started = false;
    DR_Busy = 0;
    DR_IsVGA = false;
    std::memset(primary, 0, sizeof primary);
    std::memset(secondary, 0, sizeof secondary);
    DRL_ResetDrawing();
    DRL_ResetText();
    DRL_ResetIcons();
}
