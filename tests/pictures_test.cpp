// The background picture and the icons: the PCX header's checks, run-length
// decoding with runs cut at the line end, the palette, the memory rule, the
// icon file's count and bodies, the start-up loaders' messages, and the
// bundled picture on the screen, compared with netpbm's own reading of it.
#include "tests/toolkit_fixture.h"

#include "app/entry.h"
#include "tests/support/support.h"

#include <cstdio>
#include <dirent.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The 16 colours of the display's power-up palette, as a PCX file gives them.
const uint8_t kEgaRgb[16][3] = {
    {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};

void Put16(std::vector<uint8_t> &v, size_t at, int value)
{
    v[at] = static_cast<uint8_t>(value);
    v[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A PCX picture as a PCX writer makes it: the header, then each line's 320
// bytes (plane 0's 80, then planes 1 to 3) run-length encoded.
struct Pcx {
    uint8_t version = 5;
    int xmax = 639, ymax = 349, hres = 640, vres = 350, planes = 4, xmin = 0;

    std::vector<uint8_t> Header() const
    {
        std::vector<uint8_t> h(128, 0);
        h[0] = 10;
        h[1] = version;
        h[2] = 1;
        h[3] = 1;
        Put16(h, 4, xmin);
        Put16(h, 8, xmax);
        Put16(h, 10, ymax);
        Put16(h, 12, hres);
        Put16(h, 14, vres);
        for (int i = 0; i < 16; i++)
            for (int c = 0; c < 3; c++)
                h[16 + 3 * i + c] = kEgaRgb[i][c];
        h[65] = static_cast<uint8_t>(planes);
        return h;
    }
    static std::vector<uint8_t> Line(const std::function<int(int, int)> &colour, int y)
    {
        std::vector<uint8_t> line(320, 0);
        for (int x = 0; x < 640; x++)
            for (int p = 0; p < 4; p++)
                if (colour(x, y) & (1 << p))
                    line[static_cast<size_t>(p * 80 + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        return line;
    }
    static void Encode(std::vector<uint8_t> &out, const std::vector<uint8_t> &line)
    {
        for (size_t i = 0; i < line.size();) {
            size_t n = 1;
            while (i + n < line.size() && line[i + n] == line[i] && n < 63)
                n++;
            if (n == 1 && line[i] < 0xC0) {
                out.push_back(line[i]);
            } else {
                out.push_back(static_cast<uint8_t>(0xC0 | n));
                out.push_back(line[i]);
            }
            i += n;
        }
    }
    std::vector<uint8_t> Bytes(const std::function<int(int, int)> &colour) const
    {
        std::vector<uint8_t> out = Header();
        for (int y = 0; y < 350; y++)
            Encode(out, Line(colour, y));
        return out;
    }
};

int Pattern(int x, int y)
{
    return (x / 5 + y / 3 + x * y % 7) % 16;
}

DR_PictureResult Read(const std::vector<uint8_t> &bytes, PlanarImage **image)
{
    FILE *f = fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
    DR_PictureResult r = DR_ReadPicture(f, image);
    std::fclose(f);
    return r;
}

DR_IconResult ReadIconBytes(const std::vector<uint8_t> &bytes)
{
    FILE *f = fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
    DR_IconResult r = DR_ReadIconFile(f);
    std::fclose(f);
    return r;
}

// The colour of pixel (x, y) of a 640 x 350 planar image.
int ImagePixel(const PlanarImage *image, int x, int y)
{
    const uint8_t *data = DR_ImageData(image);
    int c = 0;
    for (int p = 0; p < 4; p++)
        c |= ((data[p * 28000 + y * 80 + x / 8] >> (7 - x % 8)) & 1) << p;
    return c;
}

std::vector<uint8_t> IconFile(int count, int bodies, size_t cut = SIZE_MAX)
{
    std::vector<uint8_t> v = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    for (int i = 0; i < bodies; i++)
        for (int b = 0; b < 128; b++)
            v.push_back(static_cast<uint8_t>(i * 7 + b));
    if (cut < v.size())
        v.resize(cut);
    return v;
}

int OpenDescriptors()
{
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

// The messages the loaders show, taken from the top window at each fetch.
std::vector<std::string> messages;
void CaptureMessage(EventRecord *)
{
    if (WN_WindowCount == 0)
        return;
    WindowRecord *top = WNL_WindowAt(static_cast<int16_t>(WN_WindowCount - 1));
    if (top->painter != WNL_TextWindowPainter)
        return;
    const char *text;
    std::memcpy(&text, top->userData + 4, sizeof text);
    if (messages.empty() || messages.back() != text)
        messages.push_back(text);
}

class PicturesTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        std::snprintf(databaseName, sizeof databaseName, "QUIZ");
        messages.clear();
        EV_SetEventHook(CaptureMessage);
        // Nobody answers the message boxes: the script is over at once, and
        // a box then does not wait (it still shows, and is seen here).
        Script("");
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(home_), 0);
        ToolkitTest::TearDown();
    }
    TempDir dir;

private:
    char home_[4096];
};

}  // namespace

TEST(PictureFormat, PaletteValuesAndHeaderChecks)
{
    PowerOnReset();
    EXPECT_EQ(DR_PaletteValue(255, 255, 255), 0x3F);
    EXPECT_EQ(DR_PaletteValue(170, 85, 0), 0x14);  // red level 2, green level 1
    EXPECT_EQ(DR_PaletteValue(0, 0, 170), 0x01);
    EXPECT_EQ(DR_PaletteValue(84, 86, 254), 0x11);  // levels 0, 1 and 2

    struct Case {
        const char *what;
        std::function<void(Pcx &)> change;
        DR_PictureResult expected;
    } cases[] = {
        {"as written", [](Pcx &) {}, DR_PICTURE_READ},
        {"x min 8", [](Pcx &p) { p.xmin = 8; }, DR_PICTURE_WRONG_FORMAT},
        {"x max 638", [](Pcx &p) { p.xmax = 638; }, DR_PICTURE_WRONG_FORMAT},
        {"y max 479", [](Pcx &p) { p.ymax = 479; }, DR_PICTURE_WRONG_FORMAT},
        {"resolution 320", [](Pcx &p) { p.hres = 320; }, DR_PICTURE_WRONG_FORMAT},
        {"480 lines", [](Pcx &p) { p.vres = 480; }, DR_PICTURE_WRONG_FORMAT},
        {"one plane", [](Pcx &p) { p.planes = 1; }, DR_PICTURE_WRONG_FORMAT},
        {"version 3", [](Pcx &p) { p.version = 3; }, DR_PICTURE_READ},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PowerOnReset();
        Pcx pcx;
        c.change(pcx);
        const size_t blocks = LB_BlockCount();
        PlanarImage *image = nullptr;
        EXPECT_EQ(Read(pcx.Bytes(Pattern), &image), c.expected);
        if (c.expected == DR_PICTURE_READ) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->width, 640);
            EXPECT_EQ(image->height, 350);
            int wrong = 0;
            for (int y = 0; y < 350; y++)
                for (int x = 0; x < 640; x++)
                    wrong += ImagePixel(image, x, y) != Pattern(x, y);
            EXPECT_EQ(wrong, 0);
            LB_Free(image);
        } else {
            EXPECT_EQ(image, nullptr);
        }
        EXPECT_EQ(LB_BlockCount(), blocks);
    }

    // A header cut short, and data ending before the last line: nothing kept.
    PowerOnReset();
    std::vector<uint8_t> bytes = Pcx().Bytes(Pattern);
    PlanarImage *image = nullptr;
    EXPECT_EQ(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 127), &image), DR_PICTURE_UNREADABLE);
    bytes.resize(bytes.size() - 1);
    EXPECT_EQ(Read(bytes, &image), DR_PICTURE_SHORT);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(LB_BlockCount(), 0u);
    PowerOnReset();
}

TEST(PictureFormat, PaletteIsTheFilesUnlessVersionThree)
{
    PowerOnReset();
    Pcx pcx;
    std::vector<uint8_t> bytes = pcx.Bytes(Pattern);
    bytes[16 + 3 * 2] = 170;  // entry 2 becomes brown
    bytes[16 + 3 * 2 + 1] = 85;
    bytes[16 + 3 * 2 + 2] = 0;
    PlanarImage *image = nullptr;
    EXPECT_EQ(Read(bytes, &image), DR_PICTURE_READ);
    EXPECT_EQ(EGA_PaletteRegister(2), 0x14);
    EXPECT_EQ(EGA_PaletteRegister(15), 0x3F);
    LB_Free(image);

    EGA_Reset();
    const uint8_t before = EGA_PaletteRegister(2);
    bytes[1] = 3;  // no palette in the file: the one in force stays
    EXPECT_EQ(Read(bytes, &image), DR_PICTURE_READ);
    EXPECT_EQ(EGA_PaletteRegister(2), before);
    LB_Free(image);

    // The palette is set before the memory is looked at, and stays.
    bytes[1] = 5;
    LB_FailAllocation(1);
    EXPECT_EQ(Read(bytes, &image), DR_PICTURE_NO_MEMORY);
    EXPECT_EQ(EGA_PaletteRegister(2), 0x14);
    PowerOnReset();
}

// A run that would pass the end of a line writes only up to it; the next line
// starts with the byte after the run.
TEST(PictureFormat, RunsAreCutAtTheEndOfTheLine)
{
    PowerOnReset();
    std::vector<uint8_t> bytes = Pcx().Header();
    for (int i = 0; i < 317; i++)
        bytes.push_back(0x11);
    bytes.push_back(0xC5);  // five zeros, of which three fit
    bytes.push_back(0x00);
    const auto white = [](int, int) { return 15; };
    for (int y = 1; y < 350; y++)
        Pcx::Encode(bytes, Pcx::Line(white, y));
    PlanarImage *image = nullptr;
    ASSERT_EQ(Read(bytes, &image), DR_PICTURE_READ);
    const uint8_t *data = DR_ImageData(image);
    EXPECT_EQ(data[3 * 28000 + 76], 0x11);  // plane 3's bytes 76 and 77 of line 0
    EXPECT_EQ(data[3 * 28000 + 77], 0x00);
    EXPECT_EQ(data[3 * 28000 + 79], 0x00);
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(data[p * 28000 + 80], 0xFF) << "plane " << p;  // line 1 is white
    LB_Free(image);
    PowerOnReset();
}

TEST(PictureFormat, MemoryRule)
{
    // Room for the picture and its line buffer, but not 20000 bytes more.
    PowerOnReset();
    std::vector<uint8_t> bytes = Pcx().Bytes(Pattern);
    const uint32_t cost = LB_BlockCost(320 * 350 + 5) + LB_BlockCost(320);
    PlanarImage *image = nullptr;
    for (uint32_t budget : {cost + 19999, cost + 20000}) {
        PowerOnReset();
        LB_SetMemoryBudget(budget);
        EXPECT_EQ(Read(bytes, &image), budget < cost + 20000 ? DR_PICTURE_NO_MEMORY : DR_PICTURE_READ);
    }
    for (int n : {1, 2}) {
        PowerOnReset();
        LB_FailAllocation(n);
        EXPECT_EQ(Read(bytes, &image), DR_PICTURE_NO_MEMORY);
        EXPECT_EQ(LB_BlockCount(), 0u);
    }
    PowerOnReset();
}

TEST(IconFile, CountsBodiesAndMemory)
{
    struct Case {
        std::vector<uint8_t> bytes;
        DR_IconResult expected;
        int count;
    } cases[] = {
        {IconFile(95, 95), DR_ICONS_READ, 95},
        {IconFile(1, 1), DR_ICONS_READ, 1},
        {IconFile(96, 96), DR_ICONS_UNREADABLE, 0},
        {IconFile(0, 0), DR_ICONS_UNREADABLE, 0},
        {IconFile(0xFFFF, 1), DR_ICONS_UNREADABLE, 0},  // read unsigned: far above 95
        {IconFile(3, 3, 1), DR_ICONS_UNREADABLE, 0},    // the count itself cut short
        {IconFile(3, 3, 2 + 2 * 128 + 64), DR_ICONS_UNREADABLE, 0},  // the third icon cut short
    };
    for (const Case &c : cases) {
        PowerOnReset();
        EXPECT_EQ(ReadIconBytes(c.bytes), c.expected) << c.bytes.size() << " bytes";
        EXPECT_EQ(iconCount, c.count);
        EXPECT_EQ(LB_BlockCount(), static_cast<size_t>(c.count));  // nothing kept of a refused file
        if (c.count) {
            EXPECT_EQ(icons[c.count - 1]->width, 16);
            EXPECT_EQ(DR_ImageData(icons[c.count - 1])[5], static_cast<uint8_t>((c.count - 1) * 7 + 5));
            EXPECT_EQ(icons[c.count], nullptr);
        }
    }
    // No memory for the third icon: the first two go too.
    PowerOnReset();
    LB_FailAllocation(3);
    EXPECT_EQ(ReadIconBytes(IconFile(5, 5)), DR_ICONS_NO_MEMORY);
    EXPECT_EQ(iconCount, 0);
    EXPECT_EQ(LB_BlockCount(), 0u);
    PowerOnReset();
}

// The start-up loaders: what each file gives on the screen and in a message,
// with the reading window closed, the status text popped and the file closed
// before the message shows.
TEST_F(PicturesTest, LoadersReportEveryProblemAndGoOn)
{
    const std::vector<uint8_t> good = Pcx().Bytes(Pattern);
    Pcx tall;
    tall.ymax = 479;
    struct Case {
        const char *what;
        std::vector<uint8_t> pcx;  // empty: no file
        std::vector<std::string> expected;
        bool pictureShown;
    } cases[] = {
        {"no picture", {}, {}, false},
        {"the picture", good, {}, true},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 500), {"Couldn't read from QUIZ.PCX"}, false},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60), {"Error reading QUIZ.PCX"}, false},
        {"wrong size", tall.Bytes(Pattern), {"QUIZ.PCX isn't the right format"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        std::snprintf(databaseName, sizeof databaseName, "QUIZ");
        Script("");
        messages.clear();
        EV_SetEventHook(CaptureMessage);
        std::remove("QUIZ.PCX");
        if (!c.pcx.empty())
            dir.write("QUIZ.PCX", c.pcx);
        const int descriptors = OpenDescriptors();
        ReadBackground();
        EXPECT_EQ(messages, c.expected);
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_EQ(WN_WindowCount, 0);
        EXPECT_EQ(MN_StatusDepth, 0);
        WN_RedrawAll();
        DR_HidePointer();
        EXPECT_EQ(Visible(100, 100), c.pictureShown ? Pattern(100, 100) : 1);
        EXPECT_EQ(Visible(333, 201), c.pictureShown ? Pattern(333, 201) : 1);
    }

    // Icons: a missing file is told, and so is a bad one; a good one loads.
    std::remove("QUIZ.MWI");
    messages.clear();
    ReadIcons();
    EXPECT_EQ(messages, std::vector<std::string>{"Couldn't open QUIZ.MWI - Icon Bonuses won't be available"});
    EXPECT_EQ(iconCount, 0);
    dir.write("QUIZ.MWI", IconFile(96, 96));
    messages.clear();
    ReadIcons();
    EXPECT_EQ(messages, std::vector<std::string>{"Error reading QUIZ.MWI"});
    dir.write("QUIZ.MWI", IconFile(12, 12));
    messages.clear();
    const int descriptors = OpenDescriptors();
    ReadIcons();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(iconCount, 12);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(MN_StatusDepth, 0);
    LB_FailAllocation(1);
    messages.clear();
    ReadIcons();
    EXPECT_EQ(messages, std::vector<std::string>{"Not enough memory to load icons"});
    EXPECT_EQ(iconCount, 0);
}

// The bundled picture behind the menus: the screen without windows is the
// picture, pixel for pixel as netpbm's pcxtoppm reads the same file.
TEST_F(PicturesTest, BundledPictureIsTheScreenBackground)
{
    const std::string pcx = std::string(MW_BUILD_DATA) + "/GENERAL.PCX";
    dir.write("GENERAL.PCX", ReadBytes(pcx));
    std::snprintf(databaseName, sizeof databaseName, "GENERAL");
    MN_AddMenu(0, MN_NewMenu("&Info", nullptr, 0, 1, 0));
    MN_AddMenu(0, MN_NewMenu("&Quit", nullptr, 1, 10, 0));
    MN_LayoutMenuBar();
    MN_SetStatus("Press F1 for help");
    ReadBackground();
    EXPECT_TRUE(messages.empty());
    WN_RedrawAll();
    DR_HidePointer();
    EXPECT_TRUE(MatchesGolden("background_general.png"));

    ASSERT_EQ(std::system(("pcxtoppm " + pcx + " > reference.ppm 2>/dev/null").c_str()), 0)
        << "pcxtoppm (Debian's netpbm, scripts/packages.txt) is needed";
    std::vector<uint8_t> ppm = ReadBytes(dir.file("reference.ppm"));
    const std::string head = "P6\n640 350\n255\n";
    ASSERT_GE(ppm.size(), head.size() + 640 * 350 * 3);
    ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<long>(head.size())), head);
    std::vector<uint32_t> shown(640 * 350);
    EGA_VisibleRgb(shown.data());
    DR_SetFont(0);
    const int statusTop = 350 - DR_CurrentFont->height - 2;
    int compared = 0, wrong = 0;
    for (int y = DR_CurrentFont->height; y < statusTop; y++) {  // between menu bar and status line
        for (int x = 0; x < 640; x++, compared++) {
            const uint8_t *rgb = &ppm[head.size() + static_cast<size_t>(y * 640 + x) * 3];
            const uint32_t expected = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
            if (shown[static_cast<size_t>(y * 640 + x)] != expected && wrong++ < 3)
                ADD_FAILURE() << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, 640 * 300);
}

// A picture written by a tool nobody here wrote (netpbm's ppmtopcx, four
// planes) loads and shows the colours it was made of.
TEST_F(PicturesTest, PictureWrittenByNetpbmShowsItsColours)
{
    std::string ppm = "P6\n640 350\n255\n";
    for (int y = 0; y < 350; y++)
        for (int x = 0; x < 640; x++)
            for (int c = 0; c < 3; c++)
                ppm += static_cast<char>(kEgaRgb[(x / 9 + y / 4) % 16][c]);
    dir.write("stripes.ppm", ppm);
    ASSERT_EQ(std::system("ppmtopcx -planes 4 stripes.ppm > QUIZ.PCX 2>/dev/null"), 0)
        << "ppmtopcx (Debian's netpbm, scripts/packages.txt) is needed";
    ReadBackground();
    EXPECT_TRUE(messages.empty());
    WN_RedrawAll();
    DR_HidePointer();
    std::vector<uint32_t> shown(640 * 350);
    EGA_VisibleRgb(shown.data());
    int wrong = 0;
    for (int y = 20; y < 330; y++)
        for (int x = 0; x < 640; x++) {
            const uint8_t *rgb = kEgaRgb[(x / 9 + y / 4) % 16];
            wrong += shown[static_cast<size_t>(y * 640 + x)] != (0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        }
    EXPECT_EQ(wrong, 0);
}
