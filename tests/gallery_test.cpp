// The control gallery as golden pictures: every kind of control in each of
// its states as the dialog opens, and the same dialog after it was used with
// the keyboard and the mouse.
#include "tests/controls_fixture.h"
#include "tests/support/gallery.h"
#include "tests/support/support.h"

namespace {

using GalleryTest = ControlsTest;

TEST_F(GalleryTest, EveryKindInEveryState)
{
    Gallery *gallery = OpenGallery();
    DR_UpdateScreen();
    EXPECT_TRUE(MatchesGolden("controls_gallery.png"));
    CloseGallery(gallery);
}

TEST_F(GalleryTest, AfterUse)
{
    MN_PushStatusText("Click, type and Tab through the controls");
    Gallery *gallery = OpenGallery();
    WindowRecord *w = gallery->window;
    auto at = [&](const ControlRecord *c, int dx, int dy) {
        return std::to_string(w->left + c->left + dx) + " " + std::to_string(w->top + c->top + dy);
    };
    ControlRecord *india = CT_FindControl(w->controls, GALLERY_CHECK_BOX + 4);
    ControlRecord *juliet = nullptr;
    for (ControlRecord *c = w->controls; c; c = c->next)
        if (c->kind == CK_RadioGroup && !juliet)
            juliet = c;
    const GroupItem &two = gallery->groups[0].items[1];
    const std::vector<uint8_t> ids = RouteScript(
        ("key Alt+I\n"                                              // India unchecked
         "click " + at(juliet, two.left + 6, two.top + 5) + "\n"    // Juliet: Two
         "key Alt+O\ntype 7x\nkey Left\n"                           // Oscar: "427", cursor before the 7
         "key Down\nkey Down\n"                                     // Romeo has the focus: two down
         "key Alt+E\n"                                              // Echo checked
         "press " + at(CT_FindControl(w->controls, GALLERY_BUTTON), 10, 8) + "\nwait 2\nrelease\n")
            .c_str());
    EXPECT_EQ(ids, (std::vector<uint8_t>{GALLERY_CHECK_BOX + 4, GALLERY_CHECK_BOX, GALLERY_BUTTON}));
    EXPECT_FALSE(india->flags & CF_On);
    EXPECT_EQ(gallery->groups[0].selected, 1);
    EXPECT_STREQ(gallery->edits[1].text, "427");
    EXPECT_EQ(gallery->lists[1].selected, 6);
    EXPECT_TRUE(MatchesGolden("controls_gallery_used.png"));
    CloseGallery(gallery);
}

// The program a person runs to look at the gallery in the real window,
// here on the headless machine with a script.
TEST(GalleryProgram, ReportsTheIdsOfTheControlsUsedAndEndsWhenClosed)
{
    TempDir dir;
    // Each key's press shows for five ticks; the script waits for it.
    dir.write("input.txt", "key Alt+A\nwait 8\nkey Alt+F\nwait 8\nkey Enter\nwait 8\nquit\n");
    RunResult run = RunProgram(MW_GALLERY, {}, dir.path(), {{"MW_SCRIPT", dir.file("input.txt")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ready\nid 10\nid 21\nid 11\nquit\n");
}

}  // namespace
