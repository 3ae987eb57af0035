// The stored records and the preferences file.
#include "app/entry.h"
#include "game/game.h"
#include "tests/game_support.h"
#include "tests/support/support.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each test runs on a freshly reset machine, with the database named after a QUIZ path inside its
// own temporary folder, so the preferences file is the folder's QUIZ.MWC.
class Preferences : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        SetDatabaseName(dir.file("QUIZ").c_str());
    }
    // The bytes WritePreferences stores for the current records, taken without touching the disk;
    // the round-trip test compares the written file with them.
    std::vector<uint8_t> Stored()
    {
        std::vector<uint8_t> image(PREFERENCES_BYTES);
        PackPreferences(image.data());
        return image;
    }
    // ResetGameData wipes the current records before packing, so calling this inside a test also
    // puts every record back to its default.
    static std::vector<uint8_t> DefaultImage()
    {
        ResetGameData();
        std::vector<uint8_t> image(PREFERENCES_BYTES);
        PackPreferences(image.data());
        return image;
    }
    // The default state: options byte for byte as kDefaultOptions, every subject on, and every
    // high-score slot named "Mindwick!" with score 1 and month 0.
    void ExpectDefaults()
    {
        EXPECT_EQ(std::memcmp(&defaultOptions, &kDefaultOptions, sizeof defaultOptions), 0);
        for (int s = 0; s < MAX_SUBJECTS; s++)
            EXPECT_EQ(defaultSubjects[s], 1);
        for (int level = 0; level < LEVELS; level++) {
            for (int place = 0; place < HIGH_SCORES_PER_LEVEL; place++) {
                EXPECT_STREQ(highScores.name[level][place], "Mindwick!");
                EXPECT_EQ(highScores.entry[level][place].score, 1);
                EXPECT_EQ(highScores.entry[level][place].month, 0);
            }
        }
    }
    TempDir dir;
};

}  // namespace

// Fixes the byte layout of a player and of the game state: little-endian 16-bit fields at set
// offsets, with a sentinel one byte past each buffer to show that packing writes no further.
TEST(Records, StoredLayouts)
{
    Player p{};
    std::memset(&p, 0, sizeof p);
    std::strcpy(p.name, "Ann");
    p.options.difficulty = 2;
    p.options.timeLimit = 0x0102;
    p.options.opiconpenalty = 1;
    p.active = 1;
    p.subjectOn[0] = 1;
    // Subject weights are 16-bit from offset 177, so weight 31 lands at 177 + 62 as FF 7F.
    p.subjectWeight[31] = 32767;
    p.stats.newEntry = 1;
    p.stats.year = 1993;
    p.stats.month = 12;
    // Stats start at 241; a score of -2 is stored as FE FF at 248 and 249.
    p.stats.score = -2;
    p.stats.curbonus = 1;
    p.bonusKind = 2;
    p.iconQuestion[0] = -1;
    // pvar starts at 470, so pvar[9] is at 488 and 489.
    p.pvar[9] = 0x0A0B;

    uint8_t bytes[PLAYER_BYTES + 1];
    bytes[PLAYER_BYTES] = 0xEE;
    PackPlayer(p, bytes);
    EXPECT_EQ(bytes[PLAYER_BYTES], 0xEE);  // exactly 490 bytes
    struct At {
        size_t offset;
        uint8_t value;
    } expect[] = {
        {0, 'A'}, {3, 0}, {128, 2}, {129, 0x02}, {130, 0x01}, {143, 1}, {144, 1}, {145, 1},
        {177 + 62, 0xFF}, {177 + 63, 0x7F}, {241, 1}, {242, 1993 & 0xFF}, {243, 1993 >> 8},
        {245, 12}, {241 + 7, 0xFE}, {241 + 8, 0xFF}, {241 + 35, 1}, {277, 2}, {278, 0xFF},
        {279, 0xFF}, {488, 0x0B}, {489, 0x0A},
    };
    for (const At &a : expect)
        EXPECT_EQ(bytes[a.offset], a.value) << "offset " << a.offset;
    // Unpacking and packing again must give back the same 490 bytes.
    Player back;
    UnpackPlayer(bytes, back);
    uint8_t again[PLAYER_BYTES];
    PackPlayer(back, again);
    EXPECT_EQ(std::memcmp(bytes, again, PLAYER_BYTES), 0);

    GameState g{};
    g.numPlayers = 4;
    // A -1 current player comes back as -1, so it is stored as a signed value whose first byte is
    // FF.
    g.currentPlayer = -1;
    g.weightByShare = 1;
    g.questionsLeft[0] = 0x1234;
    g.nextInOrder[0] = 7;
    g.var[9] = 0x0506;
    uint8_t state[GAME_STATE_BYTES + 1];
    state[GAME_STATE_BYTES] = 0xEE;
    PackGameState(g, state);
    EXPECT_EQ(state[GAME_STATE_BYTES], 0xEE);  // exactly 161 bytes
    EXPECT_EQ(state[0], 4);
    EXPECT_EQ(state[4], 0xFF);
    EXPECT_EQ(state[8], 1);
    EXPECT_EQ(state[9], 0x34);
    EXPECT_EQ(state[10], 0x12);
    EXPECT_EQ(state[73], 7);
    EXPECT_EQ(state[159], 0x06);
    EXPECT_EQ(state[160], 0x05);
    GameState gBack;
    UnpackGameState(state, gBack);
    EXPECT_EQ(gBack.questionsLeft[0], 0x1234);
    EXPECT_EQ(gBack.var[9], 0x0506);
    EXPECT_EQ(gBack.currentPlayer, -1);
}

// With no file present, reading also turns every player's subjects back on, as player 2's subject
// 5 shows.
TEST_F(Preferences, NoFileGivesTheDefaults)
{
    players[2].subjectOn[5] = 0;
    ReadPreferences();
    ExpectDefaults();
    EXPECT_EQ(players[2].subjectOn[5], 1);
}

// The file is the 16-bit version 11, options from byte 2, subject flags from 18, nine 36-byte
// high-score entries from 50 and nine 128-byte names from 374: 374 + 9 × 128 = 1526.
TEST_F(Preferences, RoundTripIsExactly1526Bytes)
{
    defaultOptions.difficulty = LEVEL_ADVANCED;
    defaultOptions.timeLimit = 45;
    defaultOptions.oprepeatwrong = 1;
    defaultSubjects[3] = 0;
    highScores.entry[2][0].score = 250;
    highScores.entry[2][0].newEntry = 1;
    highScores.entry[2][0].month = 6;
    std::strcpy(highScores.name[2][0], "Ada");
    std::vector<uint8_t> before = Stored();

    WritePreferences();
    std::vector<uint8_t> file = ReadBytes(dir.file("QUIZ.MWC"));
    ASSERT_EQ(file.size(), 1526u);
    EXPECT_EQ(file[0], 11);
    EXPECT_EQ(file[1], 0);
    EXPECT_EQ(file, before);

    ResetGameData();
    ReadPreferences();
    EXPECT_EQ(defaultOptions.difficulty, LEVEL_ADVANCED);
    EXPECT_EQ(defaultOptions.timeLimit, 45);
    EXPECT_EQ(players[0].subjectOn[3], 0);
    EXPECT_STREQ(highScores.name[2][0], "Ada");
    EXPECT_EQ(highScores.entry[2][0].newEntry, 0);  // cleared when read
    // Entry [2][0] is the seventh entry, index 6 at three per level, and its newEntry byte is the
    // entry's first.
    before[50 + 6 * 36] = 0;                           // that entry's newEntry byte
    EXPECT_EQ(Stored(), before);
}

TEST_F(Preferences, OtherVersionsAreIgnoredAndReplaced)
{
    // Versions 10 and 12 on either side of 11 are both refused whole: even the changed difficulty
    // and subject 0 are dropped, and the next write stores the plain default image.
    for (int16_t version : {10, 12}) {
        std::vector<uint8_t> file = DefaultImage();
        file[0] = static_cast<uint8_t>(version);
        file[2] = LEVEL_BEGINNER;
        file[18] = 0;
        dir.write("QUIZ.MWC", file);
        ResetGameData();
        ReadPreferences();
        ExpectDefaults();
        WritePreferences();
        EXPECT_EQ(ReadBytes(dir.file("QUIZ.MWC")), DefaultImage()) << version;
    }
}

// A short file overwrites only the bytes it holds: 18 bytes cover the options, 50 the subjects,
// and 380 only the first six bytes of the first name, so "Mindwick!" keeps its tail after the 'Z'.
TEST_F(Preferences, ShortFilesSupplyWhatTheyHold)
{
    std::vector<uint8_t> full = DefaultImage();
    full[2] = LEVEL_BEGINNER;  // options
    full[18 + 1] = 0;          // subject 1 off
    full[374] = 'Z';           // first name
    for (size_t length : {size_t(1), size_t(18), size_t(50), size_t(380)}) {
        dir.write("QUIZ.MWC", std::vector<uint8_t>(full.begin(), full.begin() + length));
        ResetGameData();
        ReadPreferences();
        EXPECT_EQ(defaultOptions.difficulty, length >= 18 ? LEVEL_BEGINNER : LEVEL_INTERMEDIATE) << length;
        EXPECT_EQ(defaultSubjects[1], length >= 50 ? 0 : 1) << length;
        EXPECT_STREQ(highScores.name[0][0], length >= 380 ? "Zindwick!" : "Mindwick!") << length;
    }
}

// One bad option field sends the whole options block back to the defaults, the difficulty written
// alongside it included, while the high scores in the same file are still read.
TEST_F(Preferences, OutOfRangeRecordsFallBackToTheirDefaults)
{
    struct Case {
        const char *what;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"difficulty above 2", 2, 3},
        {"time limit below 5", 3, 4},
        {"gamble above 100", 5, 101},
        {"flag not 0 or 1", 2 + 9, 2},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> file = DefaultImage();
        file[2 + 0] = LEVEL_ADVANCED;
        file[c.offset] = c.value;
        // Offset 7 of an entry is its score.
        file[50 + 7] = 99;  // a kept high score
        dir.write("QUIZ.MWC", file);
        ResetGameData();
        ReadPreferences();
        EXPECT_EQ(std::memcmp(&defaultOptions, &kDefaultOptions, sizeof defaultOptions), 0) << c.what;
        EXPECT_EQ(highScores.entry[0][0].score, 99) << c.what;
    }

    std::vector<uint8_t> file = DefaultImage();
    file[2] = LEVEL_ADVANCED;
    // A single subject flag outside 0 and 1 drops every flag: all subjects come back on.
    file[18 + 4] = 7;                                // a subject flag that is not a flag
    // Offset 4 of an entry is its month; month 13 makes that entry default, score included.
    file[50 + 36 + 4] = 13;                          // entry 2: month 13
    file[50 + 2 * 36 + 7] = 55;                      // entry 3: kept
    std::memset(file.data() + 374 + 128 * 8, 'x', 128);  // entry 9: name without its end
    // The unterminated name is entry [2][2]'s, so its score of 77 is dropped together with the
    // name.
    file[50 + 8 * 36 + 7] = 77;
    dir.write("QUIZ.MWC", file);
    ResetGameData();
    ReadPreferences();
    EXPECT_EQ(defaultOptions.difficulty, LEVEL_ADVANCED);
    for (int s = 0; s < MAX_SUBJECTS; s++)
        EXPECT_EQ(defaultSubjects[s], 1);
    EXPECT_EQ(highScores.entry[0][1].month, 0);
    EXPECT_EQ(highScores.entry[0][1].score, 1);
    EXPECT_EQ(highScores.entry[0][2].score, 55);
    EXPECT_STREQ(highScores.name[2][2], "Mindwick!");
    EXPECT_EQ(highScores.entry[2][2].score, 1);
}

TEST_F(Preferences, AFailedWriteKeepsTheOldFile)
{
    WritePreferences();
    std::vector<uint8_t> old = ReadBytes(dir.file("QUIZ.MWC"));
    // The new file cannot be written in full: the old one stays as it was,
    // and the part written is gone.
    defaultOptions.difficulty = LEVEL_BEGINNER;
    {
        // Caps the file size below the 1526 bytes to be written; the cap ends with this block.
        FileSizeLimit full(100);
        WritePreferences();
    }
    EXPECT_EQ(ReadBytes(dir.file("QUIZ.MWC")), old);
    size_t files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        files += e.path().filename().string().rfind("QUIZ.MWC", 0) == 0;
    EXPECT_EQ(files, 1u);
}

// The real program, run on a minimal database with a file of another version present, leaves a
// version 11 file of default records when it ends normally.
TEST(PreferencesProgram, WrittenAtTheNormalEnd)
{
    TempDir dir;
    dir.write("QUIZ.MWD", MinimalDatabase());
    std::vector<uint8_t> old(PREFERENCES_BYTES, 0);
    old[0] = 12;  // another version: ignored and replaced
    dir.write("QUIZ.MWC", old);
    RunResult r = RunProgram(MW_BINARY, {"QUIZ"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<uint8_t> file = ReadBytes(dir.file("QUIZ.MWC"));
    ASSERT_EQ(file.size(), PREFERENCES_BYTES);
    EXPECT_EQ(file[0], 11);
    EXPECT_EQ(file[2], LEVEL_INTERMEDIATE);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data() + 374)), "Mindwick!");
}
