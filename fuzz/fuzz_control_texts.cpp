// The paragraph formatter and the title maker on arbitrary texts (up to 8191
// characters, as a question may hold), in a font whose character widths come
// from the input too, at arbitrary paragraph widths and positions. Every
// paragraph must be laid out and drawn without ending the program: its lines
// end with a NUL each and the whole with 0xFF, no line but a single-character
// one is wider than the paragraph, and the heap stays sound. A title either is
// made and drawn anywhere on the screen, or ends with the one message for a
// marked letter that has no key.
//
// Input: byte 0 chooses the character widths, bytes 1-2 the paragraph width
// (signed, so -1 "as wide as the window" comes up), byte 3 its left edge,
// byte 4 the window's width, byte 5 the title's direct key, bytes 6-7 where
// the title is drawn; the rest, up to its first NUL, is the text.
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "toolkit/toolkit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxText = 8191;

bool Setup()
{
    PC_SetExitHook(PC_ThrowOnExit);
    PC_Startup();
    return true;
}

// A font in the FONT1.EGA layout: 14 rows, 2 bytes a row, widths 0 to 11
// chosen by `seed`, glyphs as solid blocks of their width.
std::vector<uint8_t> MakeFont(uint8_t seed)
{
    std::vector<uint8_t> font;
    auto put16 = [&](int v) {
        font.push_back(static_cast<uint8_t>(v));
        font.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(14);
    put16(2);
    put16(3);
    uint8_t widths[96];
    for (int c = 0; c < 96; c++)
        widths[c] = static_cast<uint8_t>((c * (seed | 1) + seed / 3) % 12);
    font.insert(font.end(), widths, widths + 96);
    for (int c = 0; c < 96; c++)
        for (int r = 0; r < 14; r++) {
            const uint16_t bits = static_cast<uint16_t>(0xFFFF << (16 - widths[c] % 16));
            font.push_back(static_cast<uint8_t>(r % 3 ? bits >> 8 : 0));
            font.push_back(static_cast<uint8_t>(r % 3 ? bits : 0));
        }
    return font;
}

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_control_texts: %s\n", what);
    std::abort();
}

// The formatted lines must be well formed and fit the paragraph.
void CheckParagraph(const ControlRecord *control, long available, long space)
{
    const unsigned char *p = static_cast<const unsigned char *>(control->data);
    int lines = 0;
    while (*p != 0xFF) {
        long width = 0;
        size_t length = 0;
        for (; *p; p++, length++) {
            if (*p < 32 || *p > 126)
                Fail("a line holds a byte that is not shown");
            width += DR_MeasureChar(static_cast<char>(*p));
        }
        // A line may end with the space after its last word.
        if (length > 0 && p[-1] == ' ') {
            width -= space;
            length--;
        }
        if (length > 1 && width + space >= available)
            Fail("a line is wider than its paragraph");
        p++;
        lines++;
    }
    if (control->bottom - control->top != lines * DR_CurrentFont->height &&
        control->bottom != INT16_MAX)
        Fail("the paragraph's height does not match its lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = Setup();
    (void)ready;
    if (size < 8)
        return 0;
    DRL_Reset();
    EGA_Reset();
    LB_FreeAll();
    LB_Quitting = false;

    EGA_Regs mode = {0x10, 0, 0, 0, nullptr};
    EGA_VideoBios(mode);
    DRL_SetLineWidth(84);
    DRL_BuildMaskTable();
    DR_DrawPage = 0xA800;
    std::vector<uint8_t> font = MakeFont(data[0]);
    FILE *file = fmemopen(font.data(), font.size(), "rb");
    DRL_ReadFont(file, "FUZZ.EGA");
    std::fclose(file);
    DR_CurrentFont = nullptr;
    DR_SetFont(0);

    const int16_t width = static_cast<int16_t>(data[1] | data[2] << 8);
    const int16_t left = data[3];
    WN_CurLeft = 10;
    WN_CurTop = 30;
    WN_CurRight = static_cast<int16_t>(WN_CurLeft + 4 * data[4]);
    WN_CurBottom = 330;
    WN_CurWidth = static_cast<int16_t>(WN_CurRight - WN_CurLeft);
    WN_CurHeight = static_cast<int16_t>(WN_CurBottom - WN_CurTop);
    const uint8_t key = data[5];
    const int16_t titleX = static_cast<int16_t>(data[6] * 3 - 60);
    const int16_t titleY = static_cast<int16_t>(data[7] * 2 - 100);
    std::string text(reinterpret_cast<const char *>(data + 8), strnlen(reinterpret_cast<const char *>(data + 8), size - 8));
    if (text.size() > kMaxText)
        text.resize(kMaxText);

    try {
        ControlRecord *paragraph = CT_NewControl(CK_Paragraph, 0, left, 4, width, 0, nullptr, nullptr, 0);
        // The band the words must fit in, as the formatter takes it.
        const long space = DR_MeasureChar(' ');
        long right = paragraph->right, leftEdge = paragraph->left;
        if (right < leftEdge)
            right = WN_CurRight - WN_CurLeft - space;
        if (leftEdge == 0)
            leftEdge = space;
        CT_SetControlPara(paragraph, text.c_str());
        CheckParagraph(paragraph, right - leftEdge, space);
        paragraph->handler(paragraph, CM_Draw);
        ControlRecord *chain = nullptr;
        CT_AddControl(&chain, paragraph);
        CT_FreeControls(&chain);
    } catch (const PC_ExitRequest &) {
        Fail("the paragraph ended the program");
    }
    if (LB_HeapWalk() != 0)
        Fail("the paragraph damaged the heap");

    try {
        TitleRecord *title = LB_MakeTitle(key, text.c_str(), text.c_str());
        if (title->hotkey && (title->hotkeyLeft < 0 || title->hotkeyRight < title->hotkeyLeft))
            Fail("a hotkey underline runs backwards");
        LB_DrawTitle(title, 0, 15, titleX, titleY);
        EventRecord event{};
        event.kind = EV_KEY;
        event.scan = key;
        event.shift = EV_ALT;
        (void)LB_TitleMatchesKey(title, &event);
        LB_FreeTitle(title);
    } catch (const PC_ExitRequest &) {
        // Only a marked letter without a key may end it.
        const char *amp = std::strchr(text.c_str(), '&');
        if (!amp)
            Fail("a title without a mark ended the program");
    }
    if (LB_HeapWalk() != 0)
        Fail("the title damaged the heap");
    return 0;
}
