// The setup dialog: the level of play, the eleven option boxes and the
// seconds of timed play of one options record (the default options, or one
// player's for a game). The record changes only when the user accepts.
#include "screens/screens.h"
#include "screens/screens_internal.h"

#include "graphics/graphics.h"
#include "toolkit/toolkit_internal.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Ids of the dialog's own controls; the option boxes are 25 to 35.
constexpr uint8_t kSecondsId = 4;
constexpr uint8_t kTimedPlayId = 26;
constexpr uint8_t kAllowHintsId = 31;
constexpr uint8_t kHintPenaltyId = 32;
constexpr uint8_t kIconBonusId = 34;
constexpr uint8_t kIconPenaltyId = 35;

// Where the boxes stand: two columns, one row every 18 pixels.
constexpr int16_t kLeftColumn = 4;
constexpr int16_t kRightColumn = 220;
constexpr int16_t kFirstRowY = 65;
constexpr int16_t kRowStep = 18;

struct OptionBox {
    uint8_t id;
    uint8_t PlayerOptions::*flag;
    const char *title;
    const char *status;
    int16_t column;
    int16_t row;
};

// In screen order, which is also the order of the chain and of Tab: the left
// column from the top, then the right one.
const OptionBox kBoxes[] = {
    {25, &PlayerOptions::oppointselect, "Select poi&nts", "Choose the number of points to gamble for each question",
     kLeftColumn, 0},
    {30, &PlayerOptions::ophumor, "Humor &mode", "Allow Mindwick to make comments about your performance",
     kLeftColumn, 1},
    {29, &PlayerOptions::opshowanswer, "&Display answer", "Display the answer", kLeftColumn, 2},
    {28, &PlayerOptions::oprandomize, "&Randomize", "Randomly order the questions", kLeftColumn, 3},
    {27, &PlayerOptions::opsound, "&Sound", "Play sounds", kLeftColumn, 4},
    {26, &PlayerOptions::optimedplay, "&Timed play", "Play against the clock", kLeftColumn, 5},
    {31, &PlayerOptions::ophints, "Allow &hints", "Let you look at the hints during the game", kRightColumn, 0},
    {32, &PlayerOptions::ophintpenalty, "Hint &penalty", "Take 5 points away from your score when you look at a hint",
     kRightColumn, 1},
    {33, &PlayerOptions::oprepeatwrong, "Repeat &wrong", "Use incorrectly answered questions again", kRightColumn, 2},
    {34, &PlayerOptions::opiconbonus, "Icon bon&us", "Icon bonus - see the help", kRightColumn, 3},
    {35, &PlayerOptions::opiconpenalty, "Icon &bonus penalty", "Take 20 points away if you miss an icon bonus question",
     kRightColumn, 4},
};

// The dialog's records, refilled each time it opens.
GroupRecord levelGroup;
EditRecord secondsEdit;

void FillLevelGroup(uint8_t difficulty)
{
    static const char *const kTexts[] = {"Beginner", "Intermediate", "Advanced"};
    static const char *const kStatus[] = {"Answer true/false questions", "Answer multiple choice questions",
                                          "Type in the answer"};
    levelGroup = GroupRecord{};
    levelGroup.count = 3;
    levelGroup.horizontal = 1;
    for (int i = 0; i < 3; i++) {
        levelGroup.items[i].text = kTexts[i];
        levelGroup.items[i].status = kStatus[i];
    }
    levelGroup.selected = difficulty <= LEVEL_ADVANCED ? difficulty : LEVEL_INTERMEDIATE;
}

bool IsOn(ControlRecord *chain, uint8_t id)
{
    ControlRecord *c = CT_FindControl(chain, id);
    return c && (c->flags & CF_On);
}

bool IsDisabled(ControlRecord *chain, uint8_t id)
{
    ControlRecord *c = CT_FindControl(chain, id);
    return !c || (c->flags & CF_Disabled);
}

void Disable(ControlRecord *chain, uint8_t id, bool disabled)
{
    if (ControlRecord *c = CT_FindControl(chain, id))
        CT_DisableControl(c, disabled ? 1 : 0);
}

}  // namespace

void SetupDependencies(ControlRecord *chain)
{
    Disable(chain, kSecondsId, !IsOn(chain, kTimedPlayId));
    Disable(chain, kHintPenaltyId, !IsOn(chain, kAllowHintsId));
    // The icon bonus needs the database's icons; without them its box stays
    // grey but keeps (and stores) its state.
    Disable(chain, kIconBonusId, iconCount == 0);
    Disable(chain, kIconPenaltyId, IsDisabled(chain, kIconBonusId) || !IsOn(chain, kIconBonusId));
}

void DoSetupDialog(PlayerOptions *options, const char *title)
{
    MN_PushStatusText("Click on the OK button or press Enter to accept these settings");
    WindowRecord *window = WN_NewDialog(WS_TITLE, 50, 15, 0);
    window->title = title;

    AddControl(window, CK_DefaultButton, CT_ID_OK, 144, 198, "&OK", "Accept these settings", EV_SCAN_ENTER);
    AddControl(window, CK_Button, CT_ID_CANCEL, 200, 198, "&Cancel", "Ignore any setting changes", EV_SCAN_ESC);

    FillLevelGroup(options->difficulty);
    ControlRecord *level = CT_NewControl(CK_RadioGroup, 0, 140, 20, 0, 0, "&Level of play",
                                         "Choose how you'd like to answer questions", 0);
    CT_SetControlGroup(level, &levelGroup);
    CTL_CenterControl(level, window->left, window->top, window->right, window->bottom, 1, 0, 0, 0, 0, 0);
    CT_AddControl(&window->controls, level);

    // The time limit is kept between 5 and 999 by everything that stores
    // it; a value outside that is shown cut to the field's three digits.
    secondsEdit = EditRecord{};
    secondsEdit.maxLength = 3;
    secondsEdit.maxWidth = 30;
    secondsEdit.filter = DigitsOnly;
    int limit = options->timeLimit;
    if (limit < 0 || limit > 999)
        limit = 999;
    std::snprintf(secondsEdit.text, sizeof secondsEdit.text, "%d", limit);

    for (const OptionBox &box : kBoxes) {
        ControlRecord *c = AddControl(window, CK_CheckBox, box.id, box.column,
                                      static_cast<int16_t>(kFirstRowY + kRowStep * box.row), box.title, box.status, 0);
        if (options->*box.flag)
            c->flags |= CF_On;
        if (box.id == kTimedPlayId) {
            // The seconds field sits on the Timed play row, with its label
            // after it.
            ControlRecord *field = CT_NewControl(CK_Edit, kSecondsId, static_cast<int16_t>(box.column + 100), c->top,
                                                 0, 0, "- ", "Enter the amount of time allowed for each question", 0);
            CT_SetControlEdit(field, &secondsEdit);
            CT_AddControl(&window->controls, field);
            AddControl(window, CK_Label, 0, field->right, static_cast<int16_t>(field->top + 1), "seconds.", nullptr, 0);
        }
    }

    SetupDependencies(window->controls);
    HoldControls(window);
    CT_DrawControls(window->controls);
    WN_ShowWindow(window, 1);

    uint8_t id;
    while ((id = WaitForId()) != CT_ID_OK && id != CT_ID_CANCEL) {
        if (id == kTimedPlayId || id == kAllowHintsId || id == kIconBonusId) {
            SetupDependencies(window->controls);
            WN_RedrawWindow(window);
        }
    }

    if (id == CT_ID_OK) {
        options->difficulty = static_cast<uint8_t>(levelGroup.selected);
        for (const OptionBox &box : kBoxes)
            options->*box.flag = IsOn(window->controls, box.id) ? 1 : 0;
        // Limits under 5 seconds (and an empty field) keep the old one.
        int seconds = std::atoi(secondsEdit.text);
        if (seconds > 4)
            options->timeLimit = static_cast<int16_t>(seconds);
    }

    MN_PopStatus();
    WN_CloseWindow(window);
}
