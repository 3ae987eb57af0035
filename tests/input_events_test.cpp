// The event queue, the keyboard and mouse paths into it, and the fix-ups of
// EV_GetEvent.
#include "tests/input_fixture.h"

namespace {

using Events = InputTest;

// Builds a zeroed record that carries only the kind and the scan code, so every other field starts
// at 0.
EventRecord KeyEvent(uint8_t scan)
{
    EventRecord e{};
    e.kind = EV_KEY;
    e.scan = scan;
    return e;
}

TEST_F(Events, FullQueueDropsTheOldest)
{
    SN_Startup();
    // 33 posts go into the queue. Afterwards it holds EV_QUEUE_SIZE events and scans 2 through 33
    // come out, so only the first and oldest key is lost.
    for (uint8_t i = 1; i <= 33; i++) {
        EventRecord e = KeyEvent(i);
        e.time = 999;  // the queue stamps its own time
        EV_PostEvent(&e);
        // Two ticks pass after the twentieth post, so keys up to 20 are stamped 0 and later ones
        // 2; the stamps come from the clock, not from the 999 set by the caller.
        if (i == 20)
            RunTicks(2);
    }
    EXPECT_EQ(EVL_QueueCount(), EV_QUEUE_SIZE);
    EventRecord *e = EV_GetEvent(EV_ALL);
    EXPECT_EQ(e->scan, 2);
    EXPECT_EQ(e->time, 0u);
    for (uint8_t i = 3; i <= 33; i++) {
        e = EV_GetEvent(EV_ALL);
        ASSERT_EQ(e->scan, i);
        EXPECT_EQ(e->time, i <= 20 ? 0u : 2u);
    }
}

TEST_F(Events, MaskTakesTheOldestEventOfItsKinds)
{
    SN_Startup();
    EventRecord key = KeyEvent(0x1E);
    EventRecord release{};
    release.kind = EV_RELEASE;
    release.x = 12;
    EV_PostEvent(&key);
    EV_PostEvent(&release);

    // The mask skips the older key event and takes the release, while the key stays queued, as the
    // count of 1 shows.
    EventRecord *e = EV_GetEvent(EV_RELEASE);
    EXPECT_EQ(e->kind, EV_RELEASE);
    EXPECT_EQ(e->x, 12);
    EXPECT_EQ(EVL_QueueCount(), 1);
    // With nothing of the masked kind queued, the fetch returns an EV_NONE record stamped with the
    // current tick.
    e = EV_GetEvent(EV_PRESS);
    EXPECT_EQ(e->kind, EV_NONE);
    EXPECT_EQ(e->time, SN_Ticks);
    EXPECT_EQ(EV_GetEvent(EV_ALL)->scan, 0x1E);
}

// Keys through the whole path: keyboard, BIOS, our keyboard interrupt (or
// the keyboard service when polling), the queue and the fix-ups.
TEST_F(Events, KeypadAndEnterKeys)
{
    struct Case {
        bool numLock, shift;
        uint8_t code;
        bool extended;
        uint8_t scan, ch;
    } cases[] = {
        {true, false, 0x48, false, 0x00, '8'},   // keypad 8 with Num Lock: a digit
        {false, false, 0x48, false, 0x48, 0},    // without: Up
        {true, false, 0x53, false, 0x00, '.'},
        {true, false, 0x4C, false, 0x4C, '5'},   // keypad 5, minus and plus keep their scan codes
        {true, false, 0x4A, false, 0x4A, '-'},
        {true, true, 0x48, false, 0x48, 0},      // Shift makes it a cursor key again
        {true, false, 0x48, true, 0x48, 0xE0},   // the separate cursor block is never a digit
        {false, false, 0x1C, true, 0x1C, 13},    // keypad Enter reads as Enter
        {false, false, 0x1C, false, 0x1C, 13},
    };
    // Each case runs on a fresh machine, since Num Lock and Shift state from one case would
    // otherwise carry into the next.
    for (bool polling : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "polling " << polling << " key " << int(c.code) << " numlock "
                                            << c.numLock << " shift " << c.shift);
            TearDown();
            SetUp();
            switchOn[SW_POLLKEYBOARD] = polling;
            EV_Startup();
            if (c.numLock)
                Key(0x45);
            if (c.shift)
                PC_KeyStroke(0x2A, false, true);
            Key(c.code, c.extended);
            EventRecord *e = EV_GetEvent(EV_ALL);
            EXPECT_EQ(e->kind, EV_KEY);
            EXPECT_EQ(e->scan, c.scan);
            EXPECT_EQ(e->ch, c.ch);
            // The shift field holds the lock and shift flags that were active, for example
            // EV_NUM_LOCK alone for keypad 8 with Num Lock.
            EXPECT_EQ(e->shift, (c.numLock ? EV_NUM_LOCK : 0) | (c.shift ? EV_LEFT_SHIFT : 0));
            // The key's release must not produce a second key event.
            EXPECT_EQ(EV_GetEvent(EV_KEY)->kind, EV_NONE);
        }
    }
}

TEST_F(Events, InterruptPathEmptiesTheBiosBufferAndPollingReadsIt)
{
    EV_Startup();
    for (int i = 0; i < 20; i++)
        Key(0x1E);
    EXPECT_FALSE(PC_KeyboardStatus(nullptr));  // nothing is left for other readers
    // All 20 keys went straight into the event queue, which is more than the BIOS buffer's
    // fifteen.
    EXPECT_EQ(EVL_QueueCount(), 20);

    TearDown();
    SetUp();
    switchOn[SW_POLLKEYBOARD] = 1;
    EV_Startup();
    for (int i = 0; i < 20; i++)
        Key(0x1E);
    EXPECT_TRUE(PC_KeyboardStatus(nullptr));
    int keys = 0;
    // With polling, the keys waited in the BIOS buffer, so the five beyond what it holds were lost
    // before the first fetch.
    while (EV_GetEvent(EV_KEY)->kind == EV_KEY)
        keys++;
    EXPECT_EQ(keys, 15);  // what the BIOS buffer holds between two fetches
}

TEST_F(Events, MouseButtonsArePositionedAndClamped)
{
    for (bool polling : {false, true}) {
        SCOPED_TRACE(polling ? "polling" : "event handler");
        TearDown();
        SetUp();
        switchOn[SW_POLLMOUSE] = polling;
        EV_Startup();
        ASSERT_TRUE(EV_MousePresent);
        // A detected mouse leaves the pointer shown, which undoes the hide made when the fixture
        // started the display.
        EXPECT_EQ(DR_PointerHideCount, 0);

        PC_MouseHostMove(700, 400);  // beyond the pointer area: kept at 623, 333
        PC_MouseHostButton(1, true);
        PC_Service();
        EventRecord *e = EV_GetEvent(EV_ALL);
        EXPECT_EQ(e->kind, EV_PRESS);
        EXPECT_EQ(e->button, 1);
        EXPECT_EQ(e->x, 623);
        EXPECT_EQ(e->y, 333);
        // With button 1 down, EV_MouseButtons reads 2; the release below brings it back to 0.
        EXPECT_EQ(EV_MouseButtons, 2);

        // A negative x is clamped to 0, while y = 100 lies inside the area and passes through
        // unchanged.
        PC_MouseHostMove(-5, 100);
        PC_MouseHostButton(1, false);
        PC_Service();
        e = EV_GetEvent(EV_ALL);
        EXPECT_EQ(e->kind, EV_RELEASE);
        EXPECT_EQ(e->x, 0);
        EXPECT_EQ(e->y, 100);
        EXPECT_EQ(EV_MouseX, 0);
        EXPECT_EQ(EV_MouseY, 100);
        EXPECT_EQ(EV_MouseButtons, 0);
    }
}

TEST_F(Events, HiddenPointerReportsNoClicks)
{
    EV_Startup();
    DR_HidePointer();
    PC_MouseHostButton(0, true);
    PC_MouseHostButton(0, false);
    PC_Service();
    // Neither the press nor the release was queued while the pointer was hidden.
    EXPECT_EQ(EV_GetEvent(EV_ALL)->kind, EV_NONE);

    // Pressed while shown, released while hidden: once shown again, no
    // release ever comes.
    DR_ShowPointer();
    PC_MouseHostButton(0, true);
    PC_Service();
    EXPECT_EQ(EV_GetEvent(EV_ALL)->kind, EV_PRESS);
    DR_HidePointer();
    PC_MouseHostButton(0, false);
    PC_Service();
    DR_ShowPointer();
    // The release came while the pointer was hidden, so it is never delivered, yet the button
    // state still reads as up.
    EXPECT_EQ(EV_GetEvent(EV_ALL)->kind, EV_NONE);
    EXPECT_EQ(EV_MouseButtons, 0);
}

TEST_F(Events, WithoutAMouseThePointerStaysHidden)
{
    for (int way = 0; way < 2; way++) {
        TearDown();
        SetUp();
        // Way 0 turns the mouse off by switch and way 1 removes the driver's interrupt vector;
        // both must end alike.
        if (way == 0)
            switchOn[SW_NOMOUSE] = 1;
        else
            PC_SetVector(PC_INT_MOUSE, nullptr);  // no driver loaded
        EV_Startup();
        EXPECT_FALSE(EV_MousePresent);
        // Without a mouse, the hide made when the display started is never undone.
        EXPECT_EQ(DR_PointerHideCount, 1);
        PC_MouseHostButton(0, true);
        PC_Service();
        EXPECT_EQ(EV_GetEvent(EV_ALL)->kind, EV_NONE);
    }
}

TEST_F(Events, WaitEventIgnoresPressesAndDropsPendingInput)
{
    SN_Startup();
    EV_Startup();
    Key(0x1E);  // pending before the wait: dropped
    // The idle callback is a lambda without captures, so its counter is a static rather than a
    // local.
    static int idleCalls;
    idleCalls = 0;
    EventRecord *e = EV_WaitEvent([] {
        if (++idleCalls == 2)
            PC_MouseHostButton(0, true);
        if (idleCalls == 4)
            PC_MouseHostButton(0, false);
    });
    // The press made at the second idle call is ignored. The wait returns the release made at the
    // fourth call, and the idle calls stop there.
    EXPECT_EQ(e->kind, EV_RELEASE);
    EXPECT_EQ(idleCalls, 4);
}

TEST_F(Events, EmptyFetchWaitsForTheNextTickAndFlushDoesNot)
{
    SN_Startup();
    EV_Startup();
    uint32_t start = SN_Ticks;
    // Each empty fetch sleeps until the next tick, so 18 fetches advance SN_Ticks by exactly 18
    // and leave the clock at the last tick's due time.
    for (int i = 0; i < 18; i++)
        EXPECT_EQ(EV_GetEvent(EV_ALL)->kind, EV_NONE);
    EXPECT_EQ(SN_Ticks, start + 18);
    EXPECT_EQ(PC_Now(), PC_TimerDueTime(PC_TimerInterrupts()));

    Key(0x1E);
    // Flushing discards the queued key without waiting for a tick.
    EV_FlushEvents(EV_ALL);
    EXPECT_EQ(SN_Ticks, start + 18);
    EXPECT_EQ(EVL_QueueCount(), 0);
}

TEST_F(Events, HookSeesAndMayChangeEveryFetch)
{
    EV_Startup();
    static int calls;
    calls = 0;
    EV_SetEventHook([](EventRecord *e) {
        calls++;
        if (e->kind == EV_KEY)
            e->ch = 'z';
    });
    Key(0x1E);
    EXPECT_EQ(EV_GetEvent(EV_ALL)->ch, 'z');
    EXPECT_EQ(EV_GetEvent(EV_ALL)->kind, EV_NONE);
    // The hook ran on both fetches, the empty one included.
    EXPECT_EQ(calls, 2);
    EV_SetEventHook(nullptr);
    EV_GetEvent(EV_ALL);
    // Once removed, the hook is no longer called.
    EXPECT_EQ(calls, 2);
}

TEST_F(Events, ShutdownGivesBackKeyboardAndMouse)
{
    PC_InterruptHandler bios = PC_GetVector(PC_INT_KEYBOARD);
    EV_Startup();
    EXPECT_NE(PC_GetVector(PC_INT_KEYBOARD), bios);
    EV_Shutdown();
    EXPECT_EQ(PC_GetVector(PC_INT_KEYBOARD), bios);
    PC_MouseHostButton(0, true);
    Key(0x1E);
    // After shut-down, neither the mouse press nor the key reaches the event queue.
    EXPECT_EQ(EVL_QueueCount(), 0);
    EXPECT_TRUE(PC_KeyboardStatus(nullptr));  // the BIOS keeps its keys again
}

TEST_F(Events, ScanCodeOfCharacter)
{
    struct {
        char ch;
        uint8_t scan;
    } cases[] = {{'a', 0x1E}, {'A', 0x1E}, {'m', 0x32}, {'-', 0x0C}, {'5', 0x06}, {'0', 0x0B},
                 {'/', 0x35}, {'!', 0},    {'&', 0},    {' ', 0},    {'\0', 0}};
    // Upper and lower case letters share a scan code, while characters such as !, &, space and NUL
    // give 0.
    for (const auto &c : cases)
        EXPECT_EQ(EV_ScanCodeOfChar(c.ch), c.scan) << c.ch;
}

}  // namespace
