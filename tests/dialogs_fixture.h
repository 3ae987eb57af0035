// Shared by the tests of the setup, new-game and browse dialogs: the
// toolkit's fixture with a question database opened from a temporary
// folder, a dialog run under a script (whose end, a quit request, ends any
// dialog loop still waiting), a look at the top window at every event the
// dialog fetches, and game screens that record the game instead of playing
// it.
#pragma once

#include "database/database.h"
#include "game/game.h"
#include "screens/screens.h"
#include "tests/support/db_builder.h"
#include "tests/support/support.h"
#include "tests/toolkit_fixture.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class DialogsTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        onEvent = nullptr;
        messages.clear();
        games.clear();
        gameScreens = kPlainGameScreens;
        gameScreens.message = [](const char *text) { messages.emplace_back(text); };
        gameScreens.openGame = [] { games.push_back(Game{gameState, {players[0], players[1], players[2], players[3]}}); };
        gameScreens.showHighScores = [] {};
        EV_SetEventHook(Watch);
        // As at start-up: every player uses the default subjects.
        for (Player &p : players)
            std::memcpy(p.subjectOn, defaultSubjects, sizeof p.subjectOn);
    }
    void TearDown() override
    {
        EV_SetEventHook(nullptr);
        onEvent = nullptr;
        ToolkitTest::TearDown();
    }

    // Opens the database `b` builds, as the program opens its database.
    void Open(const MwdBuilder &b)
    {
        dir.write("QUIZ.MWD", b.Build());
        std::snprintf(databaseName, sizeof databaseName, "%s", dir.file("QUIZ").c_str());
        DB_OpenDatabase(databaseName);
    }

    // Runs `dialog` while the machine plays `script`. A quit request comes
    // 20 ticks after the script's last line and ends whatever still waits.
    static void Run(const std::string &script, const std::function<void()> &dialog)
    {
        Script((script + "wait 20\n").c_str());
        dialog();
        PC_TakeQuitRequest();
        PC_ScriptStop();
    }

    // A file in the test's folder, for the script's snapshots.
    std::string Shot(const std::string &name) const { return dir.file(name); }

    // The top window and one of its controls, as the dialog has them now.
    static WindowRecord *Top() { return WN_TopWindow(); }
    static ControlRecord *Control(uint8_t id, uint8_t kind = 0xFF)
    {
        WindowRecord *w = WN_TopWindow();
        for (ControlRecord *c = w ? w->controls : nullptr; c; c = c->next)
            if (c->id == id && (kind == 0xFF || c->kind == kind))
                return c;
        return nullptr;
    }
    static std::string TitleText(const ControlRecord *c) { return c && c->title ? c->title->text : "(none)"; }
    // The focused control of the top window: its id, or -1 for none; a
    // radio group counts as 100, an edit field as 100 + its id.
    static int Focused()
    {
        WindowRecord *w = WN_TopWindow();
        for (ControlRecord *c = w ? w->controls : nullptr; c; c = c->next)
            if (c->flags & CF_Focused)
                return c->kind == CK_RadioGroup ? 100 : c->kind == CK_Edit ? 100 + c->id : c->id;
        return -1;
    }

    // Called at every event the program fetches (before it handles it).
    static inline std::function<void()> onEvent;
    static void Watch(EventRecord *)
    {
        if (onEvent)
            onEvent();
    }

    // What the game screens saw: each game as it opened, and every message.
    struct Game {
        GameState state;
        std::vector<Player> players;
    };
    static inline std::vector<Game> games;
    static inline std::vector<std::string> messages;

    TempDir dir;
};

// Five subjects, the first with an ampersand, each with a few questions,
// and browse words.
inline MwdBuilder FiveSubjects()
{
    MwdBuilder b;
    const char *names[] = {"Arts & Letters", "Science", "History", "Geography", "Sports"};
    std::vector<uint16_t> all;
    for (int s = 0; s < 5; s++) {
        std::vector<uint16_t> qs;
        for (int i = 0; i < 4; i++) {
            const int n = s * 4 + i;
            qs.push_back(static_cast<uint16_t>(b.AddQuestion(
                {{0, "Question " + std::to_string(n) + "?"}, {8, "Wrong."}, {9, "Right " + std::to_string(n) + "."}})));
        }
        b.AddSubject(names[s], qs);
        all.insert(all.end(), qs.begin(), qs.end());
    }
    b.AddBrowse("Question", all);
    return b;
}
