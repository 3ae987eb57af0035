// The browse dialog driven by scripts: its picture, the letter and digit
// jumps, a double click handing the word to the question window, the place
// kept from one use to the next, and lists shorter than the dialog's rows or
// empty.
#include "tests/dialogs_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// 23 browse words in index order: one starting with a digit, none with Q;
// "Apple" has one question, "Eagle" 120, the others two.
MwdBuilder Animals()
{
    const char *words[] = {"1990s", "Apple", "Arrow", "Bear",  "Cat",   "Dog",    "Eagle",  "Fox",
                           "Goat",  "Horse", "Ibis",  "Jaguar", "Koala", "Lion",  "Mole",   "Newt",
                           "Otter", "Panda", "Rabbit", "Seal",  "Tiger", "Wolf",  "Zebra"};
    MwdBuilder b;
    std::vector<uint16_t> questions;
    for (int i = 0; i < 120; i++)
        questions.push_back(static_cast<uint16_t>(b.AddQuestion(
            {{0, "Question " + std::to_string(i) + "?"}, {8, "Wrong."}, {9, "Right " + std::to_string(i) + "."}})));
    b.AddSubject("Animals", questions);
    for (const char *word : words) {
        const std::string w = word;
        if (w == "Apple")
            b.AddBrowse(w, {questions[0]});
        else if (w == "Eagle")
            b.AddBrowse(w, questions);
        else
            b.AddBrowse(w, {questions[1], questions[2]});
    }
    return b;
}

class BrowseTest : public DialogsTest {
protected:
    static ListRecord *List()
    {
        ControlRecord *c = Control(0, CK_List);
        return c ? static_cast<ListRecord *>(c->data) : nullptr;
    }
    static std::string Title() { return Top() && Top()->title ? Top()->title : ""; }

    // The screen point in the middle of the list's row `row` (0 = the first
    // visible one), from a run that only looks.
    std::string RowAt(int row)
    {
        int x = 0, y = 0;
        onEvent = [&] {
            ControlRecord *c = Control(0, CK_List);
            if (!c)
                return;
            const ListRecord *l = List();
            x = Top()->left + c->left + 40;
            y = Top()->top + c->top + 2 + row * l->rowHeight + l->rowHeight / 2;
        };
        const int16_t selected = browseSelected, top = browseTop;
        Run("", [] { DoBrowse(); });
        browseSelected = selected;
        browseTop = top;
        onEvent = nullptr;
        return std::to_string(x) + " " + std::to_string(y);
    }
};

TEST_F(BrowseTest, LettersAndDigitsJumpToTheFirstWordScrollingOnlyWhenItIsOutOfView)
{
    Open(Animals());
    std::vector<std::pair<int, int>> places;  // (selected, top) at each change
    onEvent = [&] {
        if (const ListRecord *l = List())
            if (places.empty() || places.back() != std::make_pair<int, int>(l->selected, l->top))
                places.emplace_back(l->selected, l->top);
    };
    // q (no word) and Q do nothing; e is in view; t is not; a lies above the
    // view; 1 goes back to the first word; Down is the list's own.
    Run("key q\nwait 2\nkey Shift+q\nwait 2\nkey e\nwait 2\nsnapshot " + Shot("browse.png") +
            "\nkey t\nwait 2\nkey a\nwait 2\nkey 1\nwait 2\nkey Down\nwait 2\nkey z\nwait 2\nkey Esc\nwait 4\n",
        [] { DoBrowse(); });
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {20, 20}, {1, 1}, {0, 0}, {1, 0}, {22, 22}}));
    EXPECT_TRUE(PictureMatchesGolden(Shot("browse.png"), "browse_dialog.png"));
    // The place is kept for the next use.
    EXPECT_EQ(browseSelected, 22);
    EXPECT_EQ(browseTop, 22);
    EXPECT_EQ(MN_ModalDepth, 0);
    EXPECT_EQ(MN_StatusDepth, 0);
    EXPECT_EQ(WN_WindowCount, 0);
}

TEST_F(BrowseTest, DoubleClickBrowsesTheWordAndTheDialogComesBackInTheSamePlace)
{
    Open(Animals());
    // Scroll to Goat (row 0 = Goat after the jump), then double-click the
    // fourth visible row (Jaguar).
    browseSelected = 8;
    browseTop = 8;
    const std::string jaguar = RowAt(3);
    std::vector<std::string> seen;  // "Browse sel/top" or "word N" for what is on top, at each change
    onEvent = [&] {
        std::string now;
        if (Title() == "Browse") {
            const ListRecord *l = List();
            now = "Browse " + std::to_string(l->selected) + "/" + std::to_string(l->top);
        } else if (browseEntry) {
            now = std::string(browseEntry->name) + " " + std::to_string(browsePosition);
        }
        if (!now.empty() && (seen.empty() || seen.back() != now))
            seen.push_back(now);
    };
    // The question window (or what stands for it) is left with Esc; the
    // dialog comes back on the same word; Esc there too.
    Run("click " + jaguar + "\nclick " + jaguar + "\nwait 6\nkey Esc\nwait 6\nkey Esc\nwait 6\n", [] { DoBrowse(); });
    EXPECT_EQ(seen, (std::vector<std::string>{"Browse 8/8", "Browse 11/8", "Jaguar 0", "Browse 11/8"}));
    EXPECT_EQ(browseSelected, 11);
    EXPECT_EQ(browseTop, 8);

    // Used again later: the same word selected and the same rows shown, and
    // the Browse button (Enter) browses it.
    seen.clear();
    browseEntry = nullptr;
    Run("key Enter\nwait 6\nkey Esc\nwait 6\nkey Esc\nwait 6\n", [] { DoBrowse(); });
    EXPECT_EQ(seen, (std::vector<std::string>{"Browse 11/8", "Jaguar 0", "Browse 11/8"}));
}

TEST_F(BrowseTest, ShortAndEmptyListsWork)
{
    // Three words in 13 rows: keys and clicks below the last word keep the
    // selection on a word; a word's count of one shows.
    MwdBuilder b;
    const int q = b.AddQuestion({{0, "Question?"}, {8, "Wrong."}, {9, "Right."}});
    for (const char *w : {"Alpha", "Beta", "Gamma"})
        b.AddBrowse(w, {static_cast<uint16_t>(q)});
    b.AddSubject("All", {static_cast<uint16_t>(q)});
    Open(b);
    const std::string below = RowAt(8);
    std::vector<int> selected;
    onEvent = [&] {
        if (const ListRecord *l = List())
            if (selected.empty() || selected.back() != l->selected)
                selected.push_back(l->selected);
    };
    Run("key End\nwait 2\nkey PgUp\nwait 2\nkey PgDn\nwait 2\nkey Home\nwait 2\nclick " + below +
            "\nwait 2\nsnapshot " + Shot("short.png") + "\nkey Esc\nwait 4\n",
        [] { DoBrowse(); });
    EXPECT_EQ(selected, (std::vector<int>{0, 2, 0, 2, 0, 2}));
    EXPECT_TRUE(PictureMatchesGolden(Shot("short.png"), "browse_short.png"));

    // No words at all (the list as the dialog would get it): Browse is grey,
    // keys and clicks do nothing, Esc leaves; the kept place stays at 0.
    const uint16_t count = DB_BrowseCount;
    DB_BrowseCount = 0;
    browseSelected = browseTop = 0;
    bool browseGrey = false;
    onEvent = [&] {
        if (ControlRecord *c = Control(1))
            browseGrey = c->flags & CF_Disabled;
    };
    Run("key End\nwait 2\nkey Down\nwait 2\nkey a\nwait 2\nkey Enter\nwait 2\nclick " + below +
            "\nclick " + below + "\nwait 2\nkey Esc\nwait 4\n",
        [] { DoBrowse(); });
    DB_BrowseCount = count;
    EXPECT_TRUE(browseGrey);
    EXPECT_EQ(browseSelected, 0);
    EXPECT_EQ(browseTop, 0);
    EXPECT_EQ(WN_WindowCount, 0);
}

}  // namespace
