// The timer tick and the sounds, checked on the notes the speaker played.
#include "tests/input_fixture.h"

#include <utility>
#include <vector>

namespace {

using Timer = InputTest;
using Notes = std::vector<std::pair<uint64_t, uint16_t>>;  // (tick, divisor; 0 = silence)

// The speaker's changes, each at the timer interrupt it happened in,
// counted from `base` (the last interrupt before the sound was started).
Notes Played(uint64_t base)
{
    Notes notes;
    for (size_t i = 0; i < PC_SpeakerLogSize(); i++) {
        PC_SpeakerChange c = PC_SpeakerLogEntry(i);
        uint64_t tick = base;
        while (PC_TimerDueTime(tick) < c.time)
            tick++;
        EXPECT_EQ(PC_TimerDueTime(tick), c.time) << "a change between two ticks";
        notes.emplace_back(tick - base, c.divisor);
    }
    return notes;
}

TEST_F(Timer, SoundsPlayTheirNotesForTheirTicks)
{
    struct {
        const char *name;
        const uint16_t *sound;
        Notes notes;
    } cases[] = {
        {"beep", SN_SoundBeep, {{1, 1000}, {3, 0}}},
        {"right", SN_SoundRight, {{1, 7000}, {3, 3500}, {5, 1750}, {7, 0}}},  // 6 ticks
        {"wrong", SN_SoundWrong, {{1, 12000}, {24, 0}}},                     // 23 ticks
        {"fanfare", SN_SoundFanfare, {{1, 3500}, {3, 7000}, {5, 3500}, {7, 1750}, {9, 875}, {11, 0}}},
    };
    for (const auto &c : cases) {
        for (bool late : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (late ? ", ticks delivered late" : ""));
            TearDown();
            SetUp();
            SN_Startup();
            RunTicks(3);
            uint64_t base = PC_TimerInterrupts();
            SN_PlaySound(c.sound);
            if (late)  // a program busy for two seconds: the ticks come all at once
                PC_Idle(2000000);
            else
                RunTicks(30);
            EXPECT_EQ(Played(base), c.notes);
            EXPECT_FALSE(SNL_Playing());
        }
    }
}

TEST_F(Timer, RestsAreSilentAndAnEmptySequencePlaysNothing)
{
    SN_Startup();
    static const uint16_t withRest[] = {1, 2000, 2, 0, 1, 2000, 0, 0};
    uint64_t base = PC_TimerInterrupts();
    SN_PlaySound(withRest);
    RunTicks(10);
    EXPECT_EQ(Played(base), (Notes{{1, 2000}, {3, 0}, {6, 2000}, {8, 0}}));

    PC_SpeakerLogClear();
    static const uint16_t empty[] = {0, 1234};
    base = PC_TimerInterrupts();
    SN_PlaySound(SN_SoundWrong);
    RunTicks(3);
    SN_PlaySound(empty);
    EXPECT_TRUE(SNL_Playing());
    RunTicks(1);
    EXPECT_FALSE(SNL_Playing());
    RunTicks(5);
    EXPECT_EQ(Played(base), (Notes{{1, 12000}, {4, 0}}));
}

TEST_F(Timer, NewSoundCutsOffThePlayingOne)
{
    SN_Startup();
    uint64_t base = PC_TimerInterrupts();
    SN_PlaySound(SN_SoundWrong);
    RunTicks(5);
    SN_PlaySound(SN_SoundRight);
    RunTicks(20);
    EXPECT_EQ(Played(base), (Notes{{1, 12000}, {6, 7000}, {8, 3500}, {10, 1750}, {12, 0}}));
}

TEST_F(Timer, TicksFollowTheClockAndTheBiosStillCounts)
{
    SN_Startup();
    PC_Idle(3600ull * 1000000);  // an hour, delivered at once
    EXPECT_EQ(SN_Ticks, 65543u);  // 1193182 / 65536 a second
    EXPECT_EQ(PC_PeekBiosWord(PC_BDA_TIMER_COUNT), 65543 & 0xFFFF);
    EXPECT_EQ(PC_PeekBiosWord(PC_BDA_TIMER_COUNT + 2), 65543 >> 16);

    SN_Shutdown();
    RunTicks(10);
    EXPECT_EQ(SN_Ticks, 65543u);
    EXPECT_EQ(PC_PeekBiosWord(PC_BDA_TIMER_COUNT), (65543 + 10) & 0xFFFF);
}

TEST_F(Timer, WaitSleepsUntilTheTick)
{
    SN_Startup();
    uint32_t start = SN_Ticks;
    SN_WaitTicks(5);
    EXPECT_EQ(SN_Ticks, start + 5);
    // The machine slept until the tick was due, not a moment longer.
    EXPECT_EQ(PC_Now(), PC_TimerDueTime(PC_TimerInterrupts()));
    SN_WaitUntil(start + 2);  // already past
    EXPECT_EQ(SN_Ticks, start + 5);
}

}  // namespace
