// What the monitor shows, as the window gets it: the fast conversion of the
// planes to pixels against the plain pixel-at-a-time one, the rows a change
// marks for the window to refill and the runs they are sent in, and the
// string move and string store the screen updates and the fills use.
#include "tests/display_fixture.h"

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

namespace {

void SetRegister(uint16_t indexPort, uint8_t index, uint8_t value)
{
    EGA_OutByte(indexPort, index);
    EGA_OutByte(static_cast<uint16_t>(indexPort + 1), value);
}

void SetAttribute(uint8_t index, uint8_t value)
{
    EGA_InByte(EGA_STATUS);  // the flip-flop back to "index"
    EGA_OutByte(EGA_ATTRIBUTE, index);
    EGA_OutByte(EGA_ATTRIBUTE, value);
}

void SetMode(uint8_t mode)
{
    EGA_Regs regs = {mode, 0, 0, 0, nullptr};
    EGA_VideoBios(regs);
}

// Every byte of the four planes from the generator, written in write mode 0.
void FillPlanes(std::mt19937 &random)
{
    SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 0);
    for (int p = 0; p < 4; p++) {
        SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, static_cast<uint8_t>(1 << p));
        for (unsigned at = 0; at < 65536; at++)
            EGA_Write(static_cast<uint16_t>(at), static_cast<uint8_t>(random()));
    }
    SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, 0x0F);
}

using Planes = std::array<std::vector<uint8_t>, 4>;

Planes CopyOfPlanes()
{
    Planes planes;
    for (int p = 0; p < 4; p++)
        planes[p].assign(EGA_Plane(p), EGA_Plane(p) + 65536);
    return planes;
}

void RestorePlanes(const Planes &planes)
{
    SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 0);
    for (int p = 0; p < 4; p++) {
        SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, static_cast<uint8_t>(1 << p));
        for (unsigned at = 0; at < 65536; at++)
            EGA_Write(static_cast<uint16_t>(at), planes[p][at]);
    }
    SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, 0x0F);
}

// The rows a change marked, as a list.
std::vector<int> TakenRows()
{
    uint8_t rows[350] = {};
    EGA_TakeVisibleChange(rows);
    std::vector<int> marked;
    for (int y = 0; y < 350; y++)
        if (rows[y])
            marked.push_back(y);
    return marked;
}

TEST_F(DisplayTest, FastConversionMatchesThePlainOneOnRandomPlanes)
{
    struct Case {
        const char *name;
        uint8_t mode;
        uint16_t start;      // CRT start address
        uint8_t offset;      // offset register: half the bytes of a line
        uint8_t planeEnable;
    };
    const Case cases[] = {
        {"the program's page", 0x10, 0x0000, 42, 0x0F},
        {"second page, 80-byte lines", 0x10, 0x8000, 40, 0x0F},
        {"page wrapping at the end of memory", 0x10, 0xF000, 42, 0x0F},
        {"odd start, long lines", 0x10, 0x1235, 127, 0x0F},
        {"planes 1 and 3 not shown", 0x10, 0x0000, 40, 0x05},
        {"no plane shown", 0x10, 0x0000, 40, 0x00},
        {"text mode", 0x03, 0x0000, 40, 0x0F},
    };
    std::mt19937 random(19);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetMode(0x10);
        FillPlanes(random);
        for (uint8_t i = 0; i < 16; i++)
            SetAttribute(i, static_cast<uint8_t>(random() & 0x3F));
        SetAttribute(0x12, c.planeEnable);
        SetRegister(EGA_CRTC_INDEX, EGA_CRTC_START_HIGH, static_cast<uint8_t>(c.start >> 8));
        SetRegister(EGA_CRTC_INDEX, EGA_CRTC_START_LOW, static_cast<uint8_t>(c.start));
        SetRegister(EGA_CRTC_INDEX, EGA_CRTC_OFFSET, c.offset);
        if (c.mode != 0x10)
            SetMode(static_cast<uint8_t>(c.mode | 0x80));  // keeps the planes

        std::vector<uint32_t> plain(640 * 350), fast(640 * 350, 0x12345678u);
        EGAL_VisibleRgbPlain(plain.data());
        EGA_VisibleRgb(fast.data());
        EXPECT_EQ(fast, plain);

        // A band of rows goes to its place and leaves the rest alone.
        std::vector<uint32_t> band(640 * 350, 0x12345678u);
        EGA_VisibleRgbRows(band.data(), 173, 190);
        for (int y = 0; y < 350; y++) {
            bool inside = y >= 173 && y < 190;
            for (int x = 0; x < 640; x += 53) {
                ASSERT_EQ(band[y * 640 + x], inside ? plain[y * 640 + x] : 0x12345678u) << x << "," << y;
            }
        }
    }
}

TEST_F(DisplayTest, ChangesMarkTheRowsTheyFallIn)
{
    SetMode(0x10);
    SetRegister(EGA_CRTC_INDEX, EGA_CRTC_OFFSET, 42);  // 84-byte lines, page at 0
    TakenRows();

    EXPECT_FALSE(EGA_TakeVisibleChange());
    EGA_Write(static_cast<uint16_t>(100 * 84 + 5), 0xFF);
    EXPECT_EQ(TakenRows(), std::vector<int>({100}));
    EGA_Write(static_cast<uint16_t>(350 * 84), 0xFF);  // just below the visible page
    EXPECT_FALSE(EGA_TakeVisibleChange());

    // A string move from the end of row 200 into row 201 marks both; the
    // latched copy from a page further up marks nothing there.
    SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 1);
    EGA_MoveBytes(0x8000, static_cast<uint16_t>(201 * 84 - 3), 6);
    EGA_MoveBytes(0x0000, 0x8000, 84);
    EXPECT_EQ(TakenRows(), std::vector<int>({200, 201}));
    SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 0);

    // A picture's bytes written into rows 30 and 31 mark both.
    const uint8_t picture[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EGA_WriteBytes(static_cast<uint16_t>(31 * 84 - 4), picture, 8);
    EXPECT_EQ(TakenRows(), std::vector<int>({30, 31}));

    // Changes gather in the caller's flags until it clears them.
    uint8_t rows[350] = {};
    EGA_Write(static_cast<uint16_t>(3 * 84), 0xFF);
    EXPECT_TRUE(EGA_TakeVisibleChange(rows));
    EGA_Write(static_cast<uint16_t>(349 * 84 + 83), 0xFF);
    EXPECT_TRUE(EGA_TakeVisibleChange(rows));
    EXPECT_EQ(rows[3] + rows[349], 2);
    EXPECT_EQ(std::count(rows, rows + 350, 1), 2);

    // The palette, the start address and the mode change every row.
    SetAttribute(1, 0x3F);
    EXPECT_EQ(TakenRows().size(), 350u);
    SetRegister(EGA_CRTC_INDEX, EGA_CRTC_START_LOW, 0x10);
    EXPECT_EQ(TakenRows().size(), 350u);
    SetMode(0x03);
    EXPECT_EQ(TakenRows().size(), 350u);
}

// The window and the web page send changed rows in runs: gaps of fewer than
// 8 unchanged rows are sent with them, wider gaps split the runs.
TEST(ChangedRows, GoInRunsWithShortGapsJoined)
{
    using Runs = std::vector<std::pair<int, int>>;
    struct Case {
        std::vector<std::pair<int, int>> flagged;  // [first, end) ranges of flagged rows
        Runs runs;
    } cases[] = {
        {{}, {}},
        {{{0, 1}}, {{0, 1}}},
        {{{349, 350}}, {{349, 350}}},
        {{{0, 350}}, {{0, 350}}},
        {{{3, 4}, {11, 12}}, {{3, 12}}},                       // a gap of 7 rows joined
        {{{3, 4}, {12, 13}}, {{3, 4}, {12, 13}}},              // a gap of 8 rows not
        {{{12, 52}, {336, 350}}, {{12, 52}, {336, 350}}},      // a block and the status line
        {{{0, 2}, {5, 6}, {13, 14}, {30, 31}}, {{0, 14}, {30, 31}}},  // joins chain on
    };
    for (const Case &c : cases) {
        uint8_t rows[350] = {};
        for (auto [first, end] : c.flagged)
            std::fill(rows + first, rows + end, uint8_t{1});
        Runs got;
        int top = -1, bottom = -1;
        for (int y = 0; EGA_NextChangedRun(rows, &y, &top, &bottom);)
            got.emplace_back(top, bottom);
        EXPECT_EQ(got, c.runs) << "first case row " << (c.flagged.empty() ? -1 : c.flagged[0].first);
    }
}

// The window and the web page bring their picture up to date from the stale
// rows: only rows that really differ are marked, with the columns they differ
// in, and the picture ends as the monitor shows it.
TEST_F(DisplayTest, OnlyRowsThatDifferReachTheShownPicture)
{
    SetMode(0x10);
    SetRegister(EGA_CRTC_INDEX, EGA_CRTC_OFFSET, 42);  // 84-byte lines, page at 0
    std::vector<uint32_t> shown(640 * 350), fresh(640 * 350), monitor(640 * 350);
    EGA_VisibleRgb(shown.data());
    TakenRows();

    EGA_Write(static_cast<uint16_t>(100 * 84 + 5), 0xFF);  // pixels 40-47 of row 100
    EGA_Write(static_cast<uint16_t>(120 * 84 + 9), 0x00);  // row 120 written as it was
    uint8_t rows[350] = {};
    ASSERT_TRUE(EGA_TakeVisibleChange(rows));
    rows[200] = 1;  // stale, but unchanged
    uint8_t changed[350] = {};
    int16_t left[350] = {}, right[350] = {};
    EGA_UpdateShownRows(rows, fresh.data(), shown.data(), changed, left, right);

    EXPECT_EQ(std::count(rows, rows + 350, 0), 350);
    EXPECT_EQ(std::count(changed, changed + 350, 1), 1);
    EXPECT_EQ(changed[100], 1);
    EXPECT_EQ(left[100], 40);
    EXPECT_EQ(right[100], 48);
    EGA_VisibleRgb(monitor.data());
    EXPECT_EQ(shown, monitor);
}

TEST_F(DisplayTest, StringMoveEqualsAReadAndAWritePerByte)
{
    struct Case {
        const char *name;
        uint8_t writeMode;
        uint8_t mapMask;
        uint16_t src, dst, n;
    };
    const Case cases[] = {
        {"apart, all planes", 1, 0x0F, 0x0100, 0x8100, 84},
        {"apart, planes 0 and 2", 1, 0x05, 0x0100, 0x8100, 84},
        {"no plane enabled", 1, 0x00, 0x0100, 0x8100, 84},
        {"overlapping, one byte on", 1, 0x0F, 0x2000, 0x2001, 40},
        {"overlapping, one byte back", 1, 0x0F, 0x2001, 0x2000, 40},
        {"source wrapping at the end of memory", 1, 0x0F, 0xFFF0, 0x4000, 32},
        {"destination wrapping", 1, 0x0F, 0x4000, 0xFFF0, 32},
        {"write mode 0 writes the bytes read", 0, 0x0F, 0x0100, 0x8100, 84},
        {"nothing to move", 1, 0x0F, 0x0100, 0x8100, 0},
    };
    std::mt19937 random(1919);
    SetMode(0x10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FillPlanes(random);
        const Planes before = CopyOfPlanes();
        // The latches after each way, stored by a write-mode-1 write to a
        // byte neither run touches.
        const uint16_t scratch = 0x6000;
        auto run = [&](bool stringMove) {
            RestorePlanes(before);
            EGA_Read(0x7000);  // latches from somewhere else first
            SetRegister(EGA_GC_INDEX, EGA_GC_MODE, c.writeMode);
            SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, c.mapMask);
            if (stringMove) {
                EGA_MoveBytes(c.src, c.dst, c.n);
            } else {
                for (uint16_t i = 0; i < c.n; i++)
                    EGA_Write(static_cast<uint16_t>(c.dst + i), EGA_Read(static_cast<uint16_t>(c.src + i)));
            }
            SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, 0x0F);
            SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 1);
            EGA_Write(scratch, 0);
            SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 0);
            return CopyOfPlanes();
        };
        const Planes bytewise = run(false);
        const Planes moved = run(true);
        for (int p = 0; p < 4; p++)
            EXPECT_TRUE(moved[p] == bytewise[p]) << "plane " << p;
    }
}

// A write through the graphics controller: its registers as a case sets them,
// with latches loaded from a byte of the off-screen memory.
struct WriteCase {
    const char *name;
    uint8_t writeMode, mapMask, enableSetReset, setReset, rotate, bitMask;
    uint16_t dst, n;
};

void SetWriteRegisters(const WriteCase &c)
{
    EGA_Read(0x7000);
    SetRegister(EGA_GC_INDEX, EGA_GC_MODE, c.writeMode);
    SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, c.mapMask);
    SetRegister(EGA_GC_INDEX, EGA_GC_ENABLE_SET_RESET, c.enableSetReset);
    SetRegister(EGA_GC_INDEX, EGA_GC_SET_RESET, c.setReset);
    SetRegister(EGA_GC_INDEX, EGA_GC_DATA_ROTATE, c.rotate);
    SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, c.bitMask);
}

// The registers back to plain writes, and the planes as the write left them.
Planes PlanesAfterWrite()
{
    for (uint8_t r : {EGA_GC_ENABLE_SET_RESET, EGA_GC_DATA_ROTATE, EGA_GC_MODE})
        SetRegister(EGA_GC_INDEX, r, 0);
    SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, 0xFF);
    SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, 0x0F);
    return CopyOfPlanes();
}

TEST_F(DisplayTest, StringStoreEqualsAWritePerByte)
{
    const WriteCase cases[] = {
        {"set/reset colour on all planes", 0, 0x0F, 0x0F, 0x05, 0x00, 0xFF, 0x0100, 84},
        {"the byte written, rotated", 0, 0x0F, 0x00, 0x00, 0x03, 0xFF, 0x0100, 84},
        {"some planes set/reset, some not", 0, 0x0B, 0x06, 0x0F, 0x00, 0xFF, 0x0100, 84},
        {"a bit mask keeps latched pixels", 0, 0x0F, 0x0F, 0x09, 0x00, 0x3C, 0x0100, 84},
        {"or with the latches", 0, 0x0F, 0x0F, 0x09, 0x10, 0xFF, 0x0100, 84},
        {"write mode 2", 2, 0x0F, 0x00, 0x00, 0x00, 0xFF, 0x0100, 84},
        {"wrapping at the end of memory", 0, 0x0F, 0x0F, 0x03, 0x00, 0xFF, 0xFFF0, 32},
    };
    std::mt19937 random(191919);
    SetMode(0x10);
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        FillPlanes(random);
        const Planes before = CopyOfPlanes();
        auto run = [&](bool stringStore) {
            RestorePlanes(before);
            SetWriteRegisters(c);
            if (stringStore) {
                EGA_StoreBytes(c.dst, 0xA7, c.n);
            } else {
                for (uint16_t i = 0; i < c.n; i++)
                    EGA_Write(static_cast<uint16_t>(c.dst + i), 0xA7);
            }
            return PlanesAfterWrite();
        };
        const Planes bytewise = run(false);
        const Planes stored = run(true);
        for (int p = 0; p < 4; p++)
            EXPECT_TRUE(stored[p] == bytewise[p]) << "plane " << p;
    }
}

TEST_F(DisplayTest, StringWriteEqualsAWritePerByte)
{
    const WriteCase cases[] = {
        {"the bytes as they are, one plane", 0, 0x04, 0x00, 0x00, 0x00, 0xFF, 0x0100, 84},
        {"the bytes as they are, all planes", 0, 0x0F, 0x00, 0x00, 0x00, 0xFF, 0x0100, 84},
        {"some planes set/reset, some not", 0, 0x0B, 0x06, 0x0D, 0x00, 0xFF, 0x0100, 84},
        {"rotated", 0, 0x0F, 0x00, 0x00, 0x03, 0xFF, 0x0100, 84},
        {"and with the latches", 0, 0x0F, 0x00, 0x00, 0x08, 0xFF, 0x0100, 84},
        {"a bit mask keeps latched pixels", 0, 0x0F, 0x00, 0x00, 0x00, 0x3C, 0x0100, 84},
        {"write mode 2", 2, 0x0F, 0x00, 0x00, 0x00, 0xFF, 0x0100, 84},
        {"wrapping at the end of memory", 0, 0x0F, 0x00, 0x00, 0x00, 0xFF, 0xFFF0, 32},
        {"nothing", 0, 0x0F, 0x00, 0x00, 0x00, 0xFF, 0x0100, 0},
    };
    std::mt19937 random(191920);
    SetMode(0x10);
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        FillPlanes(random);
        const Planes before = CopyOfPlanes();
        std::vector<uint8_t> bytes(c.n);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(random());
        auto run = [&](bool stringWrite) {
            RestorePlanes(before);
            SetWriteRegisters(c);
            if (stringWrite) {
                EGA_WriteBytes(c.dst, bytes.data(), c.n);
            } else {
                for (uint16_t i = 0; i < c.n; i++)
                    EGA_Write(static_cast<uint16_t>(c.dst + i), bytes[i]);
            }
            return PlanesAfterWrite();
        };
        const Planes bytewise = run(false);
        const Planes written = run(true);
        for (int p = 0; p < 4; p++)
            EXPECT_TRUE(written[p] == bytewise[p]) << "plane " << p;
    }
}

}  // namespace
