// The game screens' tests: the whole library started on the headless machine
// with a question set open, the clock and the random numbers fixed, the
// game's screens installed; and a player at the keyboard (`Robot`) who waits
// for what the test expects on the screen, then types what the test says.
#pragma once

#include "app/entry.h"
#include "database/database.h"
#include "game/game.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "screens/screens.h"
#include "system/lb.h"
#include "tests/display_fixture.h"  // PagePixel, MatchesGolden
#include "tests/support/power_on.h"
#include "tests/support/support.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_internal.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The text a text window shows (its user data keeps the pointer from byte
// 4), or "" for another window.
inline std::string TextOf(const WindowRecord *w)
{
    if (!w || w->painter != WNL_TextWindowPainter)
        return "";
    const char *text = nullptr;
    std::memcpy(&text, w->userData + 4, sizeof text);
    return text ? text : "";
}

// The first label of a window (the verdict's humour comment), or "".
inline std::string LabelOf(const WindowRecord *w)
{
    for (const ControlRecord *c = w ? w->controls : nullptr; c; c = c->next)
        if (c->kind == CK_Label && c->title)
            return c->title->text;
    return "";
}

// The title text of a control of the question window, or "".
inline std::string ControlText(uint8_t id)
{
    WindowRecord *w = QuestionWindow();
    const ControlRecord *c = w ? CT_FindControl(w->controls, id) : nullptr;
    return c && c->title ? c->title->text : "";
}

// One thing the player waits for, and what the player then does.
struct Step {
    // Question: a question newly laid out; Back: the question window on top
    // again (after a hint, say); Text, Title: a text window or a titled one;
    // HighScores: the high-score table (or the note standing in for it).
    enum Kind { Question, Back, Text, Title, HighScores } kind;
    std::string text;  // Text: how the window's text begins; Title: the window's title
    // What to type, in the script language (docs/scripted-input.md); computed
    // when the step comes, so that it can answer the question on screen.
    std::function<std::string()> act;
    // Looked at the moment the step comes (goldens, the clock).
    std::function<void()> look;
    int after = 0;  // ticks to let pass after the step before it ended
};

inline Step OnQuestion(std::function<std::string()> act, std::function<void()> look = nullptr, int after = 0)
{
    return Step{Step::Question, "", std::move(act), std::move(look), after};
}
inline Step OnText(const std::string &begins, const std::string &keys = "key Enter",
                   std::function<void()> look = nullptr, int after = 0)
{
    return Step{Step::Text, begins, [keys] { return keys; }, std::move(look), after};
}
inline Step OnBack(std::function<std::string()> act, std::function<void()> look = nullptr, int after = 0)
{
    return Step{Step::Back, "", std::move(act), std::move(look), after};
}
// The end of a game; a second and a half go by first, so that the last
// verdict's sound has ended.
inline Step OnHighScores()
{
    return Step{Step::HighScores, "", [] { return std::string("key Enter"); }, nullptr, 27};
}
inline Step OnTitle(const std::string &title, const std::string &keys, std::function<void()> look = nullptr,
                    int after = 0)
{
    return Step{Step::Title, title, [keys] { return keys; }, std::move(look), after};
}

// The keys that answer the question on screen rightly or wrongly, at its level.
inline std::string Answer(bool right)
{
    const QuestionView v = ShownQuestion();
    const QuestionRecord *q = v.question;
    if (!q)
        return "";
    if (v.level == LEVEL_BEGINNER)
        return right == (q->shownAnswer == q->rightAnswer) ? "key t" : "key f";
    if (v.level == LEVEL_INTERMEDIATE) {
        int choice = right ? q->rightAnswer : (q->rightAnswer + 1) % q->answerCount;
        return std::string("key ") + static_cast<char>('a' + choice);
    }
    std::string typed = right ? q->text[8 + q->rightAnswer] : "Zanzibar";
    std::string quoted;
    for (char ch : typed) {
        if (ch == '"' || ch == '\\')
            quoted += '\\';
        quoted += ch;
    }
    return "type \"" + quoted + "\"\nkey Enter";
}
inline std::function<std::string()> Right()
{
    return [] { return Answer(true); };
}
inline std::function<std::string()> Wrong()
{
    return [] { return Answer(false); };
}
inline std::function<std::string()> Keys(const std::string &keys)
{
    return [keys] { return keys; };
}

// A player at the keyboard. It looks at the screen each time the program
// waits with nothing to do, once everything it typed has been fed; when the
// next step's window is on top it types that step's keys (through the
// headless machine's script, one input per wait, as a person would).
class Robot {
public:
    explicit Robot(std::vector<Step> steps) : steps_(std::move(steps))
    {
        active_ = this;
        lastTick_ = SN_Ticks;
        EV_SetIdleHook(Idle);
    }
    ~Robot()
    {
        EV_SetIdleHook(MN_UpdateStatusClock);
        active_ = nullptr;
    }
    Robot(const Robot &) = delete;
    Robot &operator=(const Robot &) = delete;

    // Called every time the program waits with nothing to do (the clock).
    void Watch(std::function<void()> watch) { watch_ = std::move(watch); }

    bool Finished() const { return next_ == steps_.size(); }
    size_t StepsDone() const { return next_; }
    // Every text window's text and label seen by a Text step, in order.
    const std::vector<std::string> &Seen() const { return seen_; }
    const std::vector<std::string> &Comments() const { return comments_; }

private:
    static void Idle()
    {
        MN_UpdateStatusClock();
        if (active_) {
            if (active_->watch_)
                active_->watch_();
            active_->Look();
        }
    }

    void Feed(const std::string &script)
    {
        // The last wait keeps the machine from taking the end of the piece
        // for the end of the input.
        std::string text = script + "\nwait 1000000\n";
        char error[256];
        if (!PC_ScriptLoad(text.c_str(), error, sizeof error))
            ADD_FAILURE() << error << " in\n" << script;
    }

    void Look()
    {
        if (PC_ScriptPending() > 0 || gaveUp_)
            return;
        const uint32_t now = SN_Ticks;
        if (next_ == steps_.size()) {
            if (now - lastTick_ > kPatience)
                GiveUp("the program still waits after the last step");
            return;
        }
        const Step &s = steps_[next_];
        if (now - lastTick_ < static_cast<uint32_t>(s.after))
            return;
        WindowRecord *top = WN_TopWindow();
        bool matches = false;
        switch (s.kind) {
        case Step::Question:
            matches = top && top == QuestionWindow() && ShownQuestion().question &&
                      ShownQuestion().layouts != layoutsSeen_;
            break;
        case Step::Back:
            matches = top && top == QuestionWindow() && ShownQuestion().question;
            break;
        case Step::Text:
            matches = TextOf(top).rfind(s.text, 0) == 0 && top->shown;
            break;
        case Step::HighScores:
            matches = top && ((top->title && std::strcmp(top->title, "High Scores") == 0) ||
                              TextOf(top) == "Sorry, not implemented yet");
            break;
        case Step::Title:
            matches = top && top->title && s.text == top->title;
            break;
        }
        if (!matches) {
            if (now - lastTick_ > kPatience)
                GiveUp("waiting for step " + std::to_string(next_ + 1) + " (\"" + s.text + "\"); on top: \"" +
                       (top && top->title ? top->title : TextOf(top)) + "\"");
            return;
        }
        if (s.kind == Step::Question)
            layoutsSeen_ = ShownQuestion().layouts;
        if (s.kind == Step::Text) {
            seen_.push_back(TextOf(top));
            comments_.push_back(LabelOf(top));
        }
        next_++;
        lastTick_ = now;
        if (s.look)
            s.look();
        Feed(s.act ? s.act() : "");
    }

    void GiveUp(const std::string &why)
    {
        ADD_FAILURE() << "Robot: " << why;
        gaveUp_ = true;
        // An empty script ends at once: the program takes it as the end of
        // the input and quits.
        char error[64];
        PC_ScriptLoad("", error, sizeof error);
    }

    static constexpr uint32_t kPatience = 4000;  // ticks, about 3.7 minutes
    static inline Robot *active_ = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint32_t lastTick_ = 0;
    uint32_t layoutsSeen_ = 0;
    bool gaveUp_ = false;
    std::function<void()> watch_;
    std::vector<std::string> seen_, comments_;
};

// The options of a player; `change` edits the defaults.
inline PlayerOptions Options(const std::function<void(PlayerOptions &)> &change = nullptr)
{
    PlayerOptions o = kDefaultOptions;
    o.opsound = 1;
    if (change)
        change(o);
    return o;
}

class GameScreensTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override
    {
        DB_CloseDatabase();
        DR_FreeIcons();
        if (LB_Started)
            LB_Shutdown();
        PowerOnReset();
    }

    // Power-on; the library started on 14 March 2026 at 9:09 PM with random
    // numbers from `seed`; GENERAL (or `database`) open (a copy in a folder of the test's own,
    // where a saved game goes), its word list and humour rules read; the idle
    // menu bar and the game's screens.
    void Start(uint32_t seed = 1, const std::vector<uint8_t> &database = {})
    {
        PowerOnReset();
        PC_SetDateTime(PC_Date{2026, 3, 14}, PC_Time{21, 9, 0, 0});
        LB_SetManagers(MW_Managers);
        LB_Startup();
        LB_Srand(seed);
        dir_.write("GENERAL.MWD",
                   database.empty() ? ReadBytes(std::string(MW_BUILD_DATA) + "/GENERAL.MWD") : database);
        SetDatabaseName(dir_.file("GENERAL").c_str());
        DB_OpenDatabase(databaseName);
        ReadElimination();
        ReadHumorExprs();
        CreateMainMenus();
        ShowIdleMenus();
        MN_SetStatus("Press F1 for help");
        InstallGameScreens();
        // The free memory is set to 300K here, so that the status line's
        // figure in the pictures stays put when what the game allocates
        // changes (run alone or after other tests, it is the same).
        LB_SetMemoryBudget(LB_MemoryBudget() - LB_FreeMemory() + 300 * 1024);
        WN_RedrawAll();
    }

    // The set's icon file, written beside it and read as at start-up.
    void LoadIcons(const std::vector<uint8_t> &bytes)
    {
        dir_.write("GENERAL.MWI", bytes);
        ReadIcons();
    }

    // Everything started again with another seed or database (the test's own
    // `database` stands in for GENERAL).
    void Restart(uint32_t seed, const std::vector<uint8_t> &database = {})
    {
        TearDown();
        Start(seed, database);
    }

    // The players of the next game: their names and options, every subject on.
    static void SetPlayers(const std::vector<std::pair<std::string, PlayerOptions>> &list)
    {
        for (size_t i = 0; i < list.size() && i < MAX_PLAYERS; i++) {
            Player &p = players[i];
            std::memset(&p, 0, sizeof p);
            std::snprintf(p.name, sizeof p.name, "%s", list[i].first.c_str());
            p.options = list[i].second;
            std::memset(p.subjectOn, 1, sizeof p.subjectOn);
        }
    }

    // The speaker's notes since the log was cleared: (divisor, ticks) for each
    // tone, silences left out.
    static std::vector<std::pair<int, int>> Notes()
    {
        std::vector<std::pair<int, int>> notes;
        const size_t n = PC_SpeakerLogSize();
        for (size_t i = 0; i + 1 < n; i++) {
            const PC_SpeakerChange a = PC_SpeakerLogEntry(i), b = PC_SpeakerLogEntry(i + 1);
            if (a.divisor == 0)
                continue;
            notes.emplace_back(a.divisor, static_cast<int>((b.time - a.time) / PC_TICK_MICROS + 0.5));
        }
        return notes;
    }

    TempDir dir_;
};
