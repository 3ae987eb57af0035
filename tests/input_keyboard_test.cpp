// The keyboard model: the BIOS buffer, the shift state, held keys, and the
// window's translation of host keys into PC keys.
#include "tests/input_fixture.h"
#ifdef MW_HAVE_SDL
#include "platform/sdl_input.h"
#endif

namespace {

using Keyboard = InputTest;

TEST_F(Keyboard, BiosBufferHoldsFifteenKeysAndWraps)
{
    for (int round = 0; round < 2; round++) {
        // Sixteen keys go in against fifteen slots. Scan codes 0x10 to 0x19 repeat from the
        // eleventh key on, so key i has scan 0x10 + i % 10.
        for (int i = 0; i < 16; i++)
            Key(static_cast<uint8_t>(0x10 + i % 10));  // q w e r t y u i o p
        for (int i = 0; i < 15; i++) {
            uint16_t key = 0;
            ASSERT_TRUE(PC_KeyboardStatus(&key));
            // Status shows the next word without removing it, and Read then returns that same
            // word.
            EXPECT_EQ(PC_KeyboardRead(), key);
            // The scan code is the word's high byte.
            EXPECT_EQ(key >> 8, 0x10 + i % 10);
        }
        EXPECT_FALSE(PC_KeyboardStatus(nullptr));  // the sixteenth was lost
    }
    // After two rounds of fifteen reads the head has wrapped past the buffer end. It still lies
    // inside the buffer and equals the tail, which marks the buffer empty.
    uint16_t head = PC_PeekBiosWord(PC_BDA_KEYBOARD_HEAD);
    EXPECT_GE(head, PC_BDA_KEYBOARD_BUFFER);
    EXPECT_LT(head, PC_BDA_KEYBOARD_BUFFER_END);
    EXPECT_EQ(head, PC_PeekBiosWord(PC_BDA_KEYBOARD_TAIL));
}

TEST_F(Keyboard, HeldKeyRepeatsLikeAPcKeyboard)
{
    uint64_t start = PC_Now();
    PC_KeyStroke(0x1E, false, true);
    while (PC_Now() < start + 1000000)
        PC_Halt();
    // The key was held for one second: the press, then repeats from 0.5 s at steps of about 0.092
    // s, that is 0.5 s plus k steps for k from 0 to 5, giving 7 keys.
    PC_KeyStroke(0x1E, false, false);
    // Pressed, then repeated after half a second, 10.9 times a second.
    int keys = 0;
    while (PC_KeyboardStatus(nullptr)) {
        // Each word holds scan 0x1E in the high byte and 'a' (0x61) in the low byte.
        EXPECT_EQ(PC_KeyboardRead(), 0x1E61);
        keys++;
    }
    EXPECT_EQ(keys, 7);
    // After the release no further repeats arrive.
    RunTicks(30);
    EXPECT_FALSE(PC_KeyboardStatus(nullptr));

    // Shift and the locks do not repeat into the buffer, nor toggle again.
    PC_KeyStroke(0x2A, false, true);
    PC_KeyStroke(0x3A, false, true);
    RunTicks(30);
    EXPECT_FALSE(PC_KeyboardStatus(nullptr));
    // 0x42 is left Shift (0x02) plus Caps Lock (0x40), the same bits the window-key cases below
    // expect. Caps Lock toggled only once, although it was held for 30 ticks.
    EXPECT_EQ(PC_PeekBios(PC_BDA_SHIFT_FLAGS), 0x42);
}

TEST_F(Keyboard, ExtendedShiftStateTellsLeftFromRight)
{
    PC_KeyStroke(0x1D, false, true);  // left Ctrl
    PC_KeyStroke(0x38, true, true);   // right Alt
    PC_Service();
    // The low byte 0x0C is Ctrl 0x04 plus Alt 0x08, as in the shift flags. The high byte changes
    // from 0x09 to 0x0C when left Ctrl is swapped for right Ctrl, which is how the two sides are
    // told apart.
    EXPECT_EQ(PC_KeyboardShiftState(), 0x090C);
    PC_KeyStroke(0x1D, false, false);
    PC_KeyStroke(0x1D, true, true);   // right Ctrl
    PC_Service();
    EXPECT_EQ(PC_KeyboardShiftState(), 0x0C0C);
}

#ifdef MW_HAVE_SDL
// Host keys, named as SDL names them, to what the BIOS puts in its buffer.
TEST_F(Keyboard, WindowKeysBecomePcKeys)
{
    // Each case names the host key and what the window's text input reports for it, then the scan
    // code, character and shift flags the BIOS buffer should end with.
    struct Case {
        const char *modifier;  // held around the key, or null
        const char *key;
        const char *text;      // the layout's text input for the key, or null
        char layoutKey;        // the letter the layout puts on the key (0: US)
        bool numLock, capsLock;
        // shift is the BIOS shift-flags byte while the key is held. The cases show 0x02 for left
        // Shift, 0x01 for right Shift, 0x04 for Ctrl, 0x08 for Alt, 0x20 for Num Lock, 0x40 for
        // Caps Lock and 0x80 for Insert.
        uint8_t scan, ch, shift;
    } cases[] = {
        {nullptr, "A", "a", 0, false, false, 0x1E, 'a', 0x00},
        {"Left Shift", "A", "A", 0, false, false, 0x1E, 'A', 0x02},
        {nullptr, "A", "A", 0, false, true, 0x1E, 'A', 0x40},
        {nullptr, "Q", "a", 'a', false, false, 0x10, 'a', 0x00},       // French layout: A where Q is
        {nullptr, "2", "\xC3\xA9", 0, false, false, 0x03, 0x82, 0x00},  // and é on the 2 key
        {"Right Alt", "Q", "@", 0, false, false, 0x10, '@', 0x08},      // German AltGr+Q
        {nullptr, "1", "1", 0, false, false, 0x02, '1', 0x00},
        {"Left Shift", "1", "!", 0, false, false, 0x02, '!', 0x02},
        {nullptr, "0", "0", 0, false, false, 0x0B, '0', 0x00},
        {nullptr, "-", "-", 0, false, false, 0x0C, '-', 0x00},
        {nullptr, "=", "=", 0, false, false, 0x0D, '=', 0x00},
        {nullptr, "[", "[", 0, false, false, 0x1A, '[', 0x00},
        {nullptr, "]", "]", 0, false, false, 0x1B, ']', 0x00},
        {nullptr, ";", ";", 0, false, false, 0x27, ';', 0x00},
        {nullptr, "'", "'", 0, false, false, 0x28, '\'', 0x00},
        {nullptr, "`", "`", 0, false, false, 0x29, '`', 0x00},
        {nullptr, "\\", "\\", 0, false, false, 0x2B, '\\', 0x00},
        {nullptr, ",", ",", 0, false, false, 0x33, ',', 0x00},
        {nullptr, ".", ".", 0, false, false, 0x34, '.', 0x00},
        {"Right Shift", "/", "?", 0, false, false, 0x35, '?', 0x01},
        {nullptr, "Space", " ", 0, false, false, 0x39, ' ', 0x00},
        {nullptr, "F1", nullptr, 0, false, false, 0x3B, 0, 0x00},
        {nullptr, "F10", nullptr, 0, false, false, 0x44, 0, 0x00},
        {nullptr, "F11", nullptr, 0, false, false, 0x57, 0, 0x00},
        {nullptr, "F12", nullptr, 0, false, false, 0x58, 0, 0x00},
        {nullptr, "Escape", nullptr, 0, false, false, 0x01, 0x1B, 0x00},
        {nullptr, "Return", nullptr, 0, false, false, 0x1C, 0x0D, 0x00},
        {nullptr, "Tab", nullptr, 0, false, false, 0x0F, 0x09, 0x00},
        {"Left Shift", "Tab", nullptr, 0, false, false, 0x0F, 0, 0x02},
        {nullptr, "Backspace", nullptr, 0, false, false, 0x0E, 0x08, 0x00},
        {nullptr, "Home", nullptr, 0, false, false, 0x47, 0xE0, 0x00},
        {nullptr, "Up", nullptr, 0, true, false, 0x48, 0xE0, 0x20},
        {nullptr, "PageUp", nullptr, 0, false, false, 0x49, 0xE0, 0x00},
        {nullptr, "Left", nullptr, 0, false, false, 0x4B, 0xE0, 0x00},
        {nullptr, "Right", nullptr, 0, false, false, 0x4D, 0xE0, 0x00},
        {nullptr, "End", nullptr, 0, false, false, 0x4F, 0xE0, 0x00},
        {nullptr, "Down", nullptr, 0, false, false, 0x50, 0xE0, 0x00},
        {nullptr, "PageDown", nullptr, 0, false, false, 0x51, 0xE0, 0x00},
        {nullptr, "Insert", nullptr, 0, false, false, 0x52, 0xE0, 0x80},
        {nullptr, "Delete", nullptr, 0, false, false, 0x53, 0xE0, 0x00},
        {"Left Alt", "Left", nullptr, 0, false, false, 0x4B, 0, 0x08},
        {nullptr, "Keypad 8", "8", 0, true, false, 0x48, '8', 0x20},
        {nullptr, "Keypad 8", nullptr, 0, false, false, 0x48, 0, 0x00},
        {nullptr, "Keypad 0", nullptr, 0, false, false, 0x52, 0, 0x80},
        {nullptr, "Keypad .", ".", 0, true, false, 0x53, '.', 0x20},
        {nullptr, "Keypad 5", nullptr, 0, false, false, 0x4C, 0, 0x00},
        {nullptr, "Keypad -", "-", 0, false, false, 0x4A, '-', 0x00},
        {nullptr, "Keypad +", "+", 0, false, false, 0x4E, '+', 0x00},
        {nullptr, "Keypad *", "*", 0, false, false, 0x37, '*', 0x00},
        {nullptr, "Keypad /", "/", 0, false, false, 0xE0, '/', 0x00},
        {nullptr, "Keypad Enter", nullptr, 0, false, false, 0xE0, 0x0D, 0x00},
        {"Left Alt", "F", "f", 0, false, false, 0x21, 0, 0x08},  // the host's text for Alt+F is dropped
        {"Left Alt", "1", "1", 0, false, false, 0x02, 0, 0x08},
        {"Left Alt", "F4", nullptr, 0, false, false, 0x3E, 0, 0x08},
        {"Left Ctrl", "C", nullptr, 0, false, false, 0x2E, 0x03, 0x04},
        {"Left Ctrl", "A", nullptr, 0, false, false, 0x1E, 0x01, 0x04},
        {"Right Ctrl", "Z", nullptr, 0, false, false, 0x2C, 0x1A, 0x04},
        {"Left Ctrl", "Q", nullptr, 'a', false, false, 0x10, 0x01, 0x04},  // Ctrl+A on a French layout
        {"Left Ctrl", "Return", nullptr, 0, false, false, 0x1C, 0x0A, 0x04},
        {"Left Ctrl", "Backspace", nullptr, 0, false, false, 0x0E, 0x7F, 0x04},
    };
    // The cases show the rules. The layout's letter wins over the US one (Q with layoutKey 'a'
    // gives 'a'), and UTF-8 text becomes its code page 437 byte. Alt clears the character, Ctrl
    // gives control codes counted from the letter (A 1, C 3, Z 0x1A), and the separate cursor keys
    // carry 0xE0 as their character.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.modifier ? c.modifier : "") << " " << c.key);
        // Devices and the window translator are reset for each case, so held modifiers, locks and
        // buffered keys cannot leak into the next one.
        PC_ResetDevices();
        SDLI_ResetTest();
        SDLI_SetTestLocks(c.numLock, c.capsLock);
        if (c.modifier) {
            ASSERT_TRUE(SDLI_FeedKey(c.modifier, true));
        }
        ASSERT_TRUE(SDLI_FeedKey(c.key, true, c.text, c.layoutKey));
        PC_Service();
        // The flags are checked while the key and its modifier are still held, before the releases
        // below.
        EXPECT_EQ(PC_PeekBios(PC_BDA_SHIFT_FLAGS), c.shift);
        ASSERT_TRUE(SDLI_FeedKey(c.key, false));
        if (c.modifier) {
            ASSERT_TRUE(SDLI_FeedKey(c.modifier, false));
        }
        PC_Service();
        // The key is read only after its release, and the press and release together must leave
        // exactly one word in the buffer.
        ASSERT_TRUE(PC_KeyboardStatus(nullptr));
        uint16_t key = PC_KeyboardRead();
        EXPECT_EQ(key >> 8, c.scan);
        EXPECT_EQ(key & 0xFF, c.ch);
        EXPECT_FALSE(PC_KeyboardStatus(nullptr)) << "one key only";
    }
    // The translator is reset once more so that its test state does not reach later tests.
    SDLI_ResetTest();
}
#endif

}  // namespace
