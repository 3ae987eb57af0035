// The screens inside the program: the high-score table from a prepared
// preferences file and a game's new entry, the help pages' texts and how
// they fit their window, and boxes kept on the screen.
#include "game/game.h"
#include "screens/screens.h"
#include "screens/screens_internal.h"
#include "tests/support/golden.h"
#include "tests/support/support.h"
#include "tests/toolkit_fixture.h"

#include <cstring>
#include <string>

namespace {

class Screens : public ToolkitTest {
protected:
    // Runs `body` while the machine plays `script`; its `snapshot PICTURE`
    // lines write into the test's folder.
    void WithScript(std::string script, const std::function<void()> &body)
    {
        for (size_t at; (at = script.find("PICTURE")) != std::string::npos;)
            script.replace(at, 7, dir.file("shot.png"));
        Script(script.c_str());
        body();
    }

    TempDir dir;
};

void Entry(int level, int place, const char *name, int score, int year, int month, int day)
{
    PlayerStats &e = highScores.entry[level][place];
    e = PlayerStats{};
    e.score = static_cast<int16_t>(score);
    e.year = static_cast<int16_t>(year);
    e.month = static_cast<uint8_t>(month);
    e.day = static_cast<uint8_t>(day);
    std::memset(highScores.name[level][place], 0, NAME_SIZE);
    std::strncpy(highScores.name[level][place], name, NAME_SIZE - 1);
}

TEST_F(Screens, HighScoresFromAPreparedFileWithANewEntry)
{
    // The preferences file, prepared: dates before 1992 and with no day or
    // no month are not shown; a negative score; a name with "&" and one too
    // long for its column.
    Entry(LEVEL_ADVANCED, 0, "Ada Lovelace", 140, 1993, 5, 12);
    Entry(LEVEL_ADVANCED, 1, "Tom & Jerry", 90, 1991, 12, 31);
    Entry(LEVEL_ADVANCED, 2, "No Month", 40, 1996, 0, 3);
    Entry(LEVEL_INTERMEDIATE, 0, "Grace", 120, 1995, 7, 4);
    Entry(LEVEL_INTERMEDIATE, 1, "No Day", 60, 1996, 5, 0);
    Entry(LEVEL_INTERMEDIATE, 2, "Dropped Out", 50, 1992, 1, 1);
    Entry(LEVEL_BEGINNER, 0, "Bea", 30, 1992, 1, 1);
    Entry(LEVEL_BEGINNER, 1, std::string(127, 'W').c_str(), 1, 2000, 2, 29);
    Entry(LEVEL_BEGINNER, 2, "Minus", -15, 1999, 10, 10);
    highScores.entry[LEVEL_BEGINNER][2].newEntry = 1;  // cleared when the file is read
    uint8_t image[PREFERENCES_BYTES];
    PackPreferences(image);
    dir.write("QUIZ.MWC", std::vector<uint8_t>(image, image + sizeof image));
    SetDefaultHighScores();
    SetDatabaseName(dir.file("QUIZ").c_str());
    ReadPreferences();

    // A game of one player at the Intermediate level enters 75 points today.
    PC_SetDateTime(PC_Date{2024, 3, 1}, PC_Time{10, 0, 0, 0});
    gameState.numPlayers = 1;
    std::strcpy(players[0].name, "Newcomer");
    players[0].options.difficulty = LEVEL_INTERMEDIATE;
    players[0].stats.score = 75;
    ASSERT_TRUE(UpdateHighScores());

    WithScript("wait 3\nsnapshot PICTURE\nkey Enter\nwait 8\n", DoHighScores);
    EXPECT_TRUE(PictureMatchesGolden(dir.file("shot.png"), "high_scores_prepared.png"));
    // No date runs over a panel's frame: its right side, 10 pixels inside the
    // client area (145, 70) to (495, 297), is white from top to bottom.
    std::vector<uint32_t> picture;
    ASSERT_TRUE(ReadPicture(dir.file("shot.png"), picture));
    for (int panelTop : {4, 74, 144})
        for (int y = 70 + panelTop - 1; y <= 70 + panelTop + 55; y++)
            EXPECT_EQ(picture[static_cast<size_t>(y) * 640 + 485] & 0xFFFFFF, 0xFFFFFFu) << "row " << y;
    EXPECT_EQ(WN_WindowCount, 0);
    EXPECT_EQ(MN_ModalDepth, 0);
    EXPECT_EQ(MN_StatusDepth, 0);
}

TEST_F(Screens, HighScoresWindowHoldsItsButton)
{
    // Fifteen lines would end halfway down the OK button; the window is as
    // tall as the other boxes make theirs: the button's top plus a line and 8
    // pixels. Its client area is then (145, 70) to (495, 297), and the frame's
    // black outline runs unbroken 10 pixels below it, under the button too.
    WithScript("wait 3\nsnapshot PICTURE\nkey Enter\nwait 8\n", DoHighScores);
    ASSERT_TRUE(PictureMatchesGolden(dir.file("shot.png"), "high_scores_default.png"));
    std::vector<uint32_t> picture;
    ASSERT_TRUE(ReadPicture(dir.file("shot.png"), picture));
    auto at = [&](int x, int y) { return picture[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; };
    for (int x = 145 - 11; x < 495 + 11; x++)
        EXPECT_EQ(at(x, 297 + 10), 0u) << "outline at x " << x;
    // The button's own black outline ends inside the client area.
    EXPECT_EQ(at(320, 292), 0u);
    EXPECT_NE(at(320, 293), 0u);
}

TEST_F(Screens, HelpPagesFitTheirWindow)
{
    WindowRecord *window = WN_NewDialog(WS_TITLE, 50, 18, 0);
    const int buttonRow = window->bottom - window->top - 20;
    const int strip = window->right - window->left + 20 - 12;  // the title strip inside its margins
    int topics = 0;
    for (const HelpTopic *t = helpTopics; t->button; t++, topics++) {
        int pages = 0;
        for (const HelpPage *p = t->pages; p->title; p++, pages++) {
            SCOPED_TRACE(std::string(t->name) + " / " + p->title);
            const std::string text = p->text;
            EXPECT_GE(text.size(), 60u);
            EXPECT_LE(text.size(), 650u);
            // Paragraphs are set apart by an empty line and start with a space.
            EXPECT_EQ(text[0], ' ');
            for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2))
                EXPECT_EQ(text.substr(at, 3), "\n\n ");
            EXPECT_EQ(text.find_first_of("\t\r~"), std::string::npos);

            ControlRecord *paragraph = CT_NewControl(CK_Paragraph, 0, 0, 4, -1, 0, "", "", 0);
            CT_SetControlPara(paragraph, p->text);
            EXPECT_LE(paragraph->bottom + 4, buttonRow);
            CT_AddControl(&window->controls, paragraph);
            CT_FreeControls(&window->controls);

            const std::string title = "Help on \"" + std::string(p->title) + "\"";
            EXPECT_LE(DR_MeasureString(title.c_str()), strip);
        }
        EXPECT_GE(pages, 1);
    }
    EXPECT_EQ(topics, 8);
    WN_CloseWindow(window);
}

TEST_F(Screens, BoxesTooTallForTheScreenAreCutAndMovedUp)
{
    // A box stays between the menu bar (14 pixels) and the status line (16):
    // its frame reaches 11 pixels outside the client area, and its title strip
    // 14 more above it.
    const int lowestTop = 14 + 11 + 14;
    const int highestBottom = 350 - 16 - 11;
    const struct {
        int lines;   // of its paragraph
        int height;  // of its client area; 0: as its contents
    } cases[] = {{6, 150}, {6, 280}, {40, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        WindowRecord *w = WN_NewDialog(WS_TITLE, 60, 15, 1);
        std::string text;
        for (int i = 0; i < c.lines; i++)
            text += "Line " + std::to_string(i) + "~";
        ControlRecord *paragraph = CT_NewControl(CK_Paragraph, 0, 0, 10, -1, 0, "", "", 0);
        CT_SetControlPara(paragraph, text.c_str());
        CT_AddControl(&w->controls, paragraph);
        const int height = c.height ? c.height : paragraph->bottom + 80;
        ControlRecord *ok = CT_NewControl(CK_DefaultButton, CT_ID_OK, 0, static_cast<int16_t>(height - 40), 0, 0,
                                          "&OK", nullptr, 28);
        CT_AddControl(&w->controls, ok);
        w->bottom = static_cast<int16_t>(w->top + height);
        const int top = w->top;

        FitBoxOnScreen(w);
        EXPECT_GE(w->top, lowestTop);
        EXPECT_LE(w->bottom, highestBottom);
        if (top + height <= highestBottom) {
            EXPECT_EQ(w->top, top);  // it fitted where it was
        } else if (height <= highestBottom - lowestTop) {
            EXPECT_EQ(w->bottom, highestBottom);  // moved up just enough
            EXPECT_EQ(w->bottom - w->top, height);
            EXPECT_EQ(paragraph->bottom - paragraph->top, c.lines * 14);
        } else {
            // The paragraph lost lines, the button moved up with it, and the
            // last line kept ends in "...".
            EXPECT_LT(paragraph->bottom - paragraph->top, c.lines * 14);
            EXPECT_EQ(ok->top, paragraph->bottom + 40);
            EXPECT_EQ(w->bottom - w->top, ok->top + 40);
            const char *line = static_cast<const char *>(paragraph->data);
            const char *last = line;
            for (; static_cast<unsigned char>(*line) != 0xFF; line += std::strlen(line) + 1)
                last = line;
            EXPECT_EQ(std::string(last).substr(std::strlen(last) - 3), "...");
        }
        WN_CloseWindow(w);
    }
}

}  // namespace
