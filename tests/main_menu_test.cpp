// The main command loop as the user meets it: the program run from start to
// quit by scripts on the headless machine, its pictures compared with golden
// pictures; the About and information boxes with the database's texts
// (present, missing, too long); quitting by the menu, by closing the window
// and at the end of a script.
#include "tests/mwdc_helpers.h"
#include "tests/support/db_builder.h"
#include "tests/support/golden.h"
#include "tests/support/question_sets.h"
#include "tests/support/support.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Resources = std::map<std::string, std::string>;

// The texts of a complete database: credits, edition and the Info boxes.
Resources FullResources()
{
    Resources r = {
        {"DBNM", "The Test Quiz"},
        {"TITL", " - Test Quiz"},
        {"DBAT", "Ada Quizmaster"},
        {"CVAR", "Cy Painter"},
        {"DBED", "Ed Checker"},
        {"ISSS", "0"},
        {"SW01", "The Test Quiz is shareware. Copy it, play it and pass it on to your friends. If you like "
                 "it, please register with us."},
        {"SW02", " "},
        {"SW03", "Registration: 5 dollars"},
        {"SW04", " "},
        {"SW05", "Test Quiz Sets"},
        {"SW06", "1 Test Street"},
        {"SW07", "Testville"},
        {"SW08", ""},
        {"SW09", ""},
        {"SW10", ""},
        {"SW11", ""},
        {"AB21", "Call our bulletin board for new quizzes and a friendly chat with other players."},
        {"AB22", " "},
        {"AB23", "Data line: 555-0100"},
        {"AB24", "2400 baud, 8-N-1"},
        {"AB25", ""},
        {"AB11", "You can write question sets of your own about anything you know well."},
        {"AB12", "Write them in a text file and compile them with mwdc, the database compiler."},
    };
    return r;
}

std::vector<uint8_t> QuizDatabase(const Resources &resources)
{
    MwdBuilder b;
    std::vector<uint16_t> all;
    for (int i = 0; i < 6; i++) {
        std::string n = std::to_string(i + 1);
        all.push_back(static_cast<uint16_t>(
            b.AddQuestion({{0, "Question " + n + "?"}, {8, "Wrong " + n + "."}, {9, "Right " + n + "."}})));
    }
    b.AddSubject("Animals", {all[0], all[1]});
    b.AddSubject("Plants", {all[2], all[3]});
    b.AddSubject("Stones", {all[4], all[5]});
    b.AddBrowse("Question", all);
    for (const auto &[name, text] : resources)
        b.AddResource(name, text);
    return b.Build();
}

// A picture the script took, and the golden it must match.
struct Shot {
    const char *file;
    const char *golden;
};

// An icon file of one plain icon: its count, then 16 x 16 pixels in four
// planes.
std::vector<uint8_t> OneIcon()
{
    std::vector<uint8_t> bytes = {1, 0};
    bytes.resize(2 + 128, 0xFF);
    return bytes;
}

class MainMenu : public ::testing::Test {
protected:
    // Plays `script` with the database made of `resources` (the preferences
    // file, when given, beside it).
    RunResult Play(const std::string &script, const Resources &resources = FullResources())
    {
        dir.write("QUIZ.MWD", QuizDatabase(resources));
        // A set comes with its icons; without them a message box would
        // come before the opening box.
        dir.write("QUIZ.MWI", OneIcon());
        dir.write("script.txt", script);
        return RunProgram(MW_BINARY, {"QUIZ"}, dir.path(),
                          {{"MW_SCRIPT", dir.file("script.txt")},
                           {"MW_DATE", "2024-03-01"},
                           {"MW_TIME", "10:00:00"},
                           {"MW_SEED", "1"}});
    }

    void ExpectShots(const std::vector<Shot> &shots)
    {
        for (const Shot &s : shots)
            EXPECT_TRUE(PictureMatchesGolden(dir.file(s.file), s.golden)) << s.file;
    }

    // The normal end: exit code 0, nothing on the error stream, the
    // preferences written, the exit screen printed.
    void ExpectNormalEnd(const RunResult &r)
    {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(std::filesystem::exists(dir.file("QUIZ.MWC")) ? std::filesystem::file_size(dir.file("QUIZ.MWC"))
                                                                 : 0u,
                  1526u);
        EXPECT_NE(r.out.find("MINDWICK QUESTION SETS"), std::string::npos) << r.out;
    }

    TempDir dir;
};

}  // namespace

namespace {

// A script written step by step: every key and click is followed by a wait
// long enough for a button's visible press (five ticks) and what it opens;
// every picture is taken with the pointer parked at the same place.
class Script {
public:
    Script &Key(const std::string &key) { return Add("key " + key + "\nwait 8"); }
    // Each key of a space-separated list in turn ("" adds nothing).
    Script &Keys(const std::string &keys)
    {
        for (size_t at = 0; at < keys.size();) {
            size_t end = keys.find(' ', at);
            if (end == std::string::npos)
                end = keys.size();
            Key(keys.substr(at, end - at));
            at = end + 1;
        }
        return *this;
    }
    Script &Click(const std::string &at) { return Add("click " + at + "\nwait 8"); }
    Script &Shot(const std::string &file) { return Add("move 600 300\nwait 2\nsnapshot " + file); }
    Script &Add(const std::string &line)
    {
        text_ += line + "\n";
        return *this;
    }
    const std::string &Text() const { return text_; }

private:
    std::string text_;
};

// Centres of the idle bar's items, and of buttons in the boxes of the test
// database.
const char kInfoAt[] = "18 7";
const char kBrowseAt[] = "62 7";
const char kSetupAt[] = "111 7";
const char kNewGameAt[] = "169 7";
const char kLoadGameAt[] = "241 7";
const char kHighScoresAt[] = "315 7";
const char kQuitAt[] = "371 7";
const char kAboutShareware[] = "320 238";
const char kAboutOk[] = "320 264";
const char kOpeningOk[] = "320 252";
const char kAttentionOk[] = "320 126";
const char kHighScoresOk[] = "320 283";
const char kQuitCancel[] = "356 125";
const char kHelpNext[] = "240 289";
const char kHelpInfoTopic[] = "320 100";
const char kBrowseCancel[] = "380 291";
const char kSetupCancel[] = "369 276";
const char kNewGameCancel[] = "369 218";

TEST_F(MainMenu, ScriptedRunFromStartToQuit)
{
    Script s;
    // The opening box of a shareware edition is the shareware box.
    s.Shot("opening.png").Key("Enter").Shot("main.png");
    // With no window open, clicks and keys that choose nothing go nowhere.
    s.Click("300 200").Key("x").Key("Tab").Key("Enter").Shot("main-after-keys.png");

    // Info by its hotkey, and the three boxes it leads to, by mouse and keys.
    s.Key("Alt+I").Shot("about.png");
    s.Click(kAboutShareware).Shot("about-shareware.png").Click(kOpeningOk).Shot("about-again.png");
    s.Key("Alt+B").Shot("bbs.png").Key("Enter");
    s.Key("Alt+H").Shot("attention.png").Click(kAttentionOk);
    s.Key("Enter");
    // Info by mouse.
    s.Click(kInfoAt).Shot("about-by-mouse.png").Click(kAboutOk);

    // Browse, Setup and New Game, each by hotkey (left with Esc) and by
    // mouse (left with its Cancel button); Load Game with no saved game.
    s.Key("Alt+B").Shot("browse.png").Key("Esc").Shot("after-browse.png");
    s.Click(kBrowseAt).Shot("browse-by-mouse.png").Click(kBrowseCancel);
    s.Key("Alt+U").Shot("setup.png").Key("Esc").Shot("after-setup.png");
    s.Click(kSetupAt).Shot("setup-by-mouse.png").Click(kSetupCancel);
    s.Key("Alt+N").Shot("new-game.png").Key("Esc").Shot("after-new-game.png");
    s.Click(kNewGameAt).Shot("new-game-by-mouse.png").Click(kNewGameCancel);
    s.Key("Alt+L").Shot("load-game.png").Key("Space");
    s.Click(kLoadGameAt).Shot("load-game-by-mouse.png").Key("Space").Shot("after-load-game.png");

    // High Scores (no preferences file: the built-in entries).
    s.Key("Alt+H").Shot("high-scores.png").Key("Enter");
    s.Click(kHighScoresAt).Shot("high-scores-by-mouse.png").Click(kHighScoresOk);

    // Quit, cancelled three ways: the idle bar comes back unchanged.
    s.Key("Esc").Shot("quit.png").Click(kQuitCancel).Shot("after-cancel.png");
    s.Click(kQuitAt).Shot("quit-by-mouse.png").Key("Alt+C").Shot("after-alt-c.png");
    s.Key("Alt+Q").Shot("quit-by-hotkey.png").Key("Esc").Shot("after-esc.png");

    // Help: the topics, a topic paged through, back to the topics, a topic
    // of one page, and out.
    s.Key("F1").Shot("help-topics.png");
    s.Key("F1").Shot("help-first-page.png");
    s.Click(kHelpNext).Key("Alt+N").Key("Alt+N").Shot("help-last-page.png");
    s.Key("Enter").Shot("help-topics-again.png");
    s.Click(kHelpInfoTopic).Shot("help-one-page.png");
    s.Key("Esc").Shot("after-help.png");
    s.Key("F1").Key("Esc").Shot("after-help-topics.png");

    // Quit, confirmed with Enter.
    s.Key("Esc").Key("Enter");

    RunResult r = Play(s.Text());
    ExpectNormalEnd(r);
    ExpectShots({
        {"opening.png", "menu_opening.png"},
        {"main.png", "menu_main.png"},
        {"main-after-keys.png", "menu_main.png"},
        {"about.png", "menu_about.png"},
        {"about-shareware.png", "menu_about_shareware.png"},
        {"about-again.png", "menu_about.png"},
        {"bbs.png", "menu_bbs.png"},
        {"attention.png", "menu_attention.png"},
        {"about-by-mouse.png", "menu_about.png"},
        {"browse.png", "menu_browse.png"},
        {"after-browse.png", "menu_main.png"},
        {"browse-by-mouse.png", "menu_browse.png"},
        {"setup.png", "menu_setup.png"},
        {"after-setup.png", "menu_main.png"},
        {"setup-by-mouse.png", "menu_setup.png"},
        {"new-game.png", "menu_new_game.png"},
        {"after-new-game.png", "menu_main.png"},
        {"new-game-by-mouse.png", "menu_new_game.png"},
        {"load-game.png", "menu_load_game.png"},
        {"load-game-by-mouse.png", "menu_load_game.png"},
        {"after-load-game.png", "menu_main.png"},
        {"high-scores.png", "menu_high_scores.png"},
        {"high-scores-by-mouse.png", "menu_high_scores.png"},
        {"quit.png", "menu_quit.png"},
        {"after-cancel.png", "menu_main.png"},
        {"quit-by-mouse.png", "menu_quit.png"},
        {"after-alt-c.png", "menu_main.png"},
        {"quit-by-hotkey.png", "menu_quit.png"},
        {"after-esc.png", "menu_main.png"},
        {"help-topics.png", "help_topics.png"},
        {"help-first-page.png", "help_first_page.png"},
        {"help-last-page.png", "help_last_page.png"},
        {"help-topics-again.png", "help_topics.png"},
        {"help-one-page.png", "help_one_page.png"},
        {"after-help.png", "menu_main.png"},
        {"after-help-topics.png", "menu_main.png"},
    });
}

TEST_F(MainMenu, ClosingTheWindowOffersToQuitAsEscDoes)
{
    Script s;
    s.Key("Enter");
    // Closed while idle: the Quit dialog, with Quit chosen on the bar.
    s.Add("quit").Add("wait 8").Shot("quit.png");
    // Closed again while the dialog asks: it goes on asking.
    s.Add("quit").Add("wait 8").Shot("still-asking.png");
    s.Key("Esc").Shot("back.png");
    s.Add("quit").Add("wait 8").Key("Enter");
    RunResult r = Play(s.Text());
    ExpectNormalEnd(r);
    ExpectShots({
        {"quit.png", "menu_quit.png"},
        {"still-asking.png", "menu_quit.png"},
        {"back.png", "menu_main.png"},
    });
}

TEST_F(MainMenu, ScriptEndingAnywhereEndsTheProgramNormally)
{
    // Nobody is left to answer once the script has run out: whatever is open
    // closes, and the program ends as after a confirmed Quit.
    const struct {
        const char *where;
        const char *keys;
    } cases[] = {
        {"the opening box", ""},
        {"the main screen", "Enter"},
        {"the About box", "Enter Alt+I"},
        {"the bulletin-board box over the About box", "Enter Alt+I Alt+B"},
        {"a help page", "Enter F1 F1"},
        {"the high scores", "Enter Alt+H"},
        {"the Quit dialog", "Enter Esc"},
        {"a message box", "Enter Alt+N"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        Script s;
        s.Keys(c.keys);
        std::filesystem::remove(dir.file("QUIZ.MWC"));
        ExpectNormalEnd(Play(s.Text()));
    }
}

TEST_F(MainMenu, CatalogueEditionOpensWithTheAboutBox)
{
    Resources r = FullResources();
    r["ISSS"] = "1";
    Script s;
    s.Shot("opening.png").Key("Alt+C").Shot("catalogue.png").Key("Enter").Key("Enter");
    ExpectNormalEnd(Play(s.Text(), r));
    ExpectShots({
        {"opening.png", "about_catalogue_edition.png"},
        {"catalogue.png", "about_catalogue_box.png"},
    });
}

TEST_F(MainMenu, AboutBoxWithoutOptionalCredits)
{
    // No title, author, cover artist, editor or edition: the plain title, the
    // publisher credited, no empty lines for the missing credits, and the
    // shareware edition.
    Resources r = FullResources();
    for (const char *name : {"TITL", "DBAT", "CVAR", "DBED", "ISSS"})
        r.erase(name);
    Script s;
    s.Shot("opening.png").Key("Enter").Key("Alt+I").Shot("about.png").Key("Enter");
    ExpectNormalEnd(Play(s.Text(), r));
    ExpectShots({
        {"opening.png", "menu_opening.png"},
        {"about.png", "about_plain.png"},
    });
}

TEST_F(MainMenu, MissingInfoBoxTextsEndTheProgram)
{
    const struct {
        const char *missing;
        const char *keys;
        const char *message;
    } cases[] = {
        {"SW01", "", "AddRParaToAbout: Couldn't find resource SW01"},
        {"SW11", "", "AddRStringToAbout: Couldn't find resource SW11"},
        {"AB21", "Enter Alt+I Alt+B", "AddRParaToAbout: Couldn't find resource AB21"},
        {"AB24", "Enter Alt+I Alt+B", "AddRStringToAbout: Couldn't find resource AB24"},
        {"AB12", "Enter Alt+I Alt+H", "AddRParaToAbout: Couldn't find resource AB12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.missing);
        Resources r = FullResources();
        r.erase(c.missing);
        Script s;
        s.Keys(c.keys);
        RunResult run = Play(s.Text(), r);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "\n" + std::string(c.message) + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("QUIZ.MWC")));
    }
}

TEST_F(MainMenu, SetCompiledWithoutInfoBoxesShowsStandInTexts)
{
    // A set that gives none of the three boxes gets short general texts of
    // mwdc's for them, so the game opens it and every Info box shows.
    GeneratedSetOptions o;
    o.questions = 12;
    o.infoBoxes = false;
    mwtest::Compiled c = mwtest::CompileYaml(GenerateQuestionSetYaml(o));
    ASSERT_TRUE(c.ok) << c.all();
    for (const char *name : {"SW01", "SW11", "AB11", "AB12", "AB21", "AB25"})
        EXPECT_TRUE(c.image.Resource(name)) << name;
    dir.write("BARE.MWD", c.bytes);
    dir.write("BARE.MWI", OneIcon());
    Script s;
    s.Shot("shareware.png").Key("Enter").Key("Alt+I").Key("Alt+S").Key("Enter");
    s.Key("Alt+B").Shot("bbs.png").Key("Enter").Key("Alt+H").Shot("attention.png").Key("Enter");
    s.Key("Enter").Key("Esc").Key("Enter");
    dir.write("script.txt", s.Text());
    RunResult r = RunProgram(MW_BINARY, {"BARE"}, dir.path(),
                             {{"MW_SCRIPT", dir.file("script.txt")},
                              {"MW_DATE", "2024-03-01"},
                              {"MW_TIME", "10:00:00"},
                              {"MW_SEED", "1"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("BARE.MWC")));
    ExpectShots({
        {"shareware.png", "box_stand_in_shareware.png"},
        {"bbs.png", "box_stand_in_bbs.png"},
        {"attention.png", "box_stand_in_attention.png"},
    });
}

TEST_F(MainMenu, LongTextsAreCutAndBoxesStayOnTheScreen)
{
    std::string words;
    for (int i = 0; words.size() < 6000; i++)
        words += "word" + std::to_string(i) + " ";
    Resources r = FullResources();
    r["DBNM"] = "Tom & Jerry's \x01 Big Quiz ";
    while (r["DBNM"].size() < 300)
        r["DBNM"] += "& more ";
    r["TITL"] = " - " + std::string(200, 'T');
    r["DBAT"] = std::string(500, 'A');
    r["SW01"] = words;                  // far taller than the screen: cut
    r["AB21"] = words.substr(0, 960);   // taller than its place: moved up
    Script s;
    s.Shot("shareware.png").Key("Enter").Key("Alt+I").Shot("about.png");
    s.Key("Alt+B").Shot("bbs.png").Key("Enter").Key("Enter");
    ExpectNormalEnd(Play(s.Text(), r));
    ExpectShots({
        {"shareware.png", "box_long_shareware.png"},
        {"about.png", "box_long_about.png"},
        {"bbs.png", "box_long_bbs.png"},
    });
}

}  // namespace
