// The question window: one question asked at the player's level, with its
// hint, reference, icon bonus, gamble and clock, the in-game menu, the
// verdict with its colours, sound and humour comment; and the same window
// walking through a browse list.
#include "screens/screens.h"
#include "screens/screens_internal.h"

#include "database/database.h"
#include "game/game.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The window's place and colours.
constexpr int16_t kLeft = 20, kTop = 44, kRight = 620, kBottom = 214;
constexpr uint8_t kBackground = 9;  // light blue
constexpr uint8_t kBevel = 1;       // blue
constexpr uint8_t kQuestionColour = 14;  // yellow

// Control ids the question window reports.
enum : uint8_t {
    kIdOk = 1,
    kIdCancel = 2,
    kIdAnswerField = 4,
    kIdPoints = 5,
    kIdHint = 6,
    kIdReference = 7,
    kIdIconBonus = 8,
    kIdClock = 9,
    kIdPrevious = 10,
    kIdNext = 11,
    kIdTrue = 15,
    kIdFalse = 16,
    kIdFirstAnswer = 17,  // A; up to H (24)
};

constexpr int kMaxAnswers = 8;
constexpr int kHeaderSize = 129;
constexpr long kNoDeadline = -1;

// One question being asked. An icon bonus asks a second question while the
// first waits, so there is one record for each of the two depths; the edit
// fields' records live here, where the controls can keep pointing at them
// for as long as the window shows them.
struct Asking {
    QuestionRecord *question;
    int16_t number;
    int player;            // -1 while browsing
    bool browsing;
    uint8_t bonusKind;
    PlayerOptions copy;    // the options as this question uses them
    int16_t icon;          // icon shown in the header, -1 for none
    int16_t replay;        // question the icon can replay, -1 for none
    long deadline;         // in PC_Seconds, kNoDeadline for none
    long limit;            // the time limit in seconds
    long lastShown;        // the second last shown on the clock, -1 for none
    long lastLeft;         // the seconds left shown then
    bool hintUsed;
    EditRecord answer;
    EditRecord points;
};

Asking askings[2];
Asking *current = nullptr;  // the question on screen, or null
int depth = 0;              // questions being asked (2 during an icon bonus)

WindowRecord *questionWindow = nullptr;
bool openedForBrowsing = false;
bool paused = false;
// The event hook that was there before the question window's own (a
// dialog's), still called with every event and put back at the close.
EV_EventHook outerHook = nullptr;
char header[kHeaderSize];
uint32_t layouts = 0;

int FontHeight()
{
    DR_SetFont(0);
    return DR_CurrentFont ? DR_CurrentFont->height : 14;
}

long Seconds()
{
    return static_cast<long>(PC_Seconds());
}

// The icons the database brought (none when its icon file was missing or
// could not be read).
int IconCount()
{
    return std::clamp<int>(iconCount, 0, DR_MAX_ICONS);
}
const PlanarImage *IconImage(int index)
{
    return index >= 0 && index < IconCount() ? icons[index] : nullptr;
}

ControlRecord *Add(WindowRecord *w, uint8_t kind, uint8_t id, int left, int top, int width, const char *title,
                   const char *status, uint8_t key)
{
    ControlRecord *c = CT_NewControl(kind, id, static_cast<int16_t>(left), static_cast<int16_t>(top),
                                     static_cast<int16_t>(width), 0, title, status, key);
    CT_AddControl(&w->controls, c);
    return c;
}

ControlRecord *AddParagraph(WindowRecord *w, int left, int top, int width, const char *text, uint8_t colour)
{
    ControlRecord *c = CT_NewControl(CK_Paragraph, 0, static_cast<int16_t>(left), static_cast<int16_t>(top),
                                     static_cast<int16_t>(width), 0, nullptr, nullptr, 0);
    c->colour = colour;
    CT_SetControlPara(c, text ? text : "");
    CT_AddControl(&w->controls, c);
    return c;
}

void Disable(WindowRecord *w, uint8_t id, bool disabled)
{
    if (ControlRecord *c = CT_FindControl(w->controls, id))
        CT_DisableControl(c, disabled);
}

const char *SubjectName(const QuestionRecord *q)
{
    if (q->subject < DB_SubjectCount && DB_Subjects[q->subject].name)
        return DB_Subjects[q->subject].name;
    return "";
}

// The header: the player's name, the kind of question and the subject, or
// what is being browsed; always within its 129 bytes.
void BuildHeader(const Asking &a)
{
    if (a.browsing) {
        std::snprintf(header, sizeof header, "Browsing on \"%.38s\" (%d of %d)\n\n%.55s",
                      browseEntry && browseEntry->name ? browseEntry->name : "", browsePosition + 1,
                      browseEntry ? browseEntry->count : 0, SubjectName(a.question));
        return;
    }
    const char *tag = a.bonusKind == BONUS_SCORE ? "<<Score Bonus>>" : a.bonusKind == BONUS_ICON ? "<<Icon Bonus>>" : "";
    // Each side is cut so that all three parts fit (the painter cuts them
    // shorter still, to the room they have on the screen).
    std::snprintf(header, sizeof header, "%.55s\n%s\n%.55s", a.player >= 0 ? players[a.player].name : "", tag,
                  SubjectName(a.question));
}

// One of the three lines of the header, as it can be shown in `maxWidth`.
void HeaderPart(const char *title, int index, char *out, size_t size, int maxWidth)
{
    char part[kHeaderSize];
    const char *p = title;
    for (int i = 0; i < index && p; i++) {
        p = std::strchr(p, '\n');
        if (p)
            p++;
    }
    size_t n = 0;
    if (p)
        while (p[n] && p[n] != '\n' && n + 1 < sizeof part)
            n++;
    std::memcpy(part, p ? p : "", n);
    part[n] = '\0';
    WNL_FitText(part, out, size, std::max(maxWidth, 0));
}

void DrawText(const char *text, int x, int y)
{
    if (!*text)
        return;
    DR_PenX = static_cast<int16_t>(x);
    DR_PenY = static_cast<int16_t>(y);
    DR_DrawString(text);
}

// The question window's title painter: the player's name at the left, the
// bonus tag in the middle, the subject at the right and the question's icon
// in the corner. Each part is cut so that the parts never run into each other.
void DrawHeader(WindowRecord *window, int16_t left, int16_t top, int16_t right, int16_t)
{
    const int h = FontHeight();
    const int y = top + h + 3;
    DR_SetTextColor(0);
    const char *title = window->title ? window->title : "";
    const Asking *a = current;
    const PlanarImage *icon = a && a->icon >= 0 ? IconImage(a->icon) : nullptr;
    const int width = right - left;
    const int rightEnd = right - (icon ? 26 : 8);

    char middle[kHeaderSize], first[kHeaderSize], third[kHeaderSize];
    HeaderPart(title, 1, middle, sizeof middle, width - 12);
    const int mw = DR_MeasureString(middle);
    const int mx = left + (width - mw) / 2;
    // Each side keeps clear of the middle part (or of the centre) by 8 pixels.
    const int leftRoom = (mw ? mx : left + width / 2) - 8 - (left + 6);
    const int rightRoom = rightEnd - ((mw ? mx + mw : left + width / 2) + 8);
    HeaderPart(title, 0, first, sizeof first, leftRoom);
    HeaderPart(title, 2, third, sizeof third, rightRoom);

    DrawText(first, left + 6, y);
    DrawText(middle, mx, y);
    if (icon)
        DR_DrawImage(icon, static_cast<uint16_t>(right - 20), static_cast<uint16_t>(top + 2));
    DrawText(third, rightEnd - DR_MeasureString(third), y);
}

ControlRecord *ClockControl()
{
    return questionWindow ? CT_FindControl(questionWindow->controls, kIdClock) : nullptr;
}

// Writes the time left into the clock's title, in place: its text was made
// for "Time left - 00:00" and keeps that length.
void SetClockText(ControlRecord *clock, long left)
{
    char text[32];
    const int seconds = static_cast<int>(std::clamp(left, 0L, 5999L));
    std::snprintf(text, sizeof text, " Time left - %02d:%02d ", seconds / 60, seconds % 60);
    char *shown = clock->title->text;
    const size_t room = std::strlen(shown);
    std::strncpy(shown, text, room);
    shown[room] = '\0';
}

// The event hook: keeps the clock running while another window (a hint, a
// message, a menu command's dialog) covers the question window.
void IdleRoutine(EventRecord *event)
{
    if (outerHook)
        outerHook(event);
    if (!questionWindow || !current || paused || event->kind != EV_NONE || current->deadline == kNoDeadline)
        return;
    if (WN_TopWindow() == questionWindow)
        return;
    bool warning;
    long left;
    if (UpdateQuestionClock(questionWindow, &warning, &left))
        WN_RedrawWindow(questionWindow);
    WN_TopWindow();  // the covering window's rectangle is the current one again
}

// The verdict: a text window in the verdict's colours, blinking nine times,
// with the right answer and a humour comment when the options ask for them;
// it stays until the user acknowledges it.
void ShowVerdict(const Asking &a, const PlayerOptions *record, bool right, bool timedOut)
{
    const uint8_t background = right ? 10 : 12;
    const uint8_t bevel = right ? 2 : 4;
    if (record->opsound)
        SN_PlaySound(right ? SN_SoundRight : SN_SoundWrong);

    // "Wrong - " and an answer of any length: the window cuts what does not
    // fit the screen.
    char verdict[160];
    const char *word = right ? "Right" : timedOut ? "Out of time" : "Wrong";
    const char *answer = a.question->text[8 + a.question->rightAnswer];
    if (record->opshowanswer && answer)
        std::snprintf(verdict, sizeof verdict, "%s - %s", word, answer);
    else
        std::snprintf(verdict, sizeof verdict, "%s", word);

    const char *comment = nullptr;
    if (a.copy.ophumor && a.player >= 0)
        comment = MaybeHumorComment(a.player);

    WindowRecord *w = WN_NewTextWindow(verdict, 0, 0);
    if (comment && *comment) {
        DR_SetFont(0);
        const int h = FontHeight();
        const int pad = DR_MeasureString("    ");
        // The widest client area whose frame stays on the screen.
        const int widest = WNL_TextWindowMaxWidth() + DR_MeasureString("  ");
        char shown[300];
        LabelText(comment, shown, sizeof shown, widest - pad - 8 - DR_MeasureString("  "));
        const int need = DR_MeasureString(shown) + pad;
        if (w->right - w->left < need) {
            w->left = static_cast<int16_t>((640 - need) / 2);
            w->right = static_cast<int16_t>(w->left + need);
        }
        w->bottom = static_cast<int16_t>(w->bottom + h);
        ControlRecord *label = CT_NewControl(CK_Label, 0, 0, static_cast<int16_t>(w->bottom - w->top - 21), 0, 0,
                                             shown, nullptr, 0);
        CTL_CenterControl(label, w->left, w->top, w->right, w->bottom, 1, 0, 0, 0, 0, 0);
        const int16_t space = static_cast<int16_t>(DR_MeasureString(" "));
        label->left = static_cast<int16_t>(label->left + space);
        label->right = static_cast<int16_t>(label->right + space);
        CT_AddControl(&w->controls, label);
        CT_DrawControls(w->controls);
    }

    WN_ShowWindow(w, 1);
    for (int step = 1; step <= 9; step++) {
        SN_WaitTicks(2);
        const bool odd = step % 2 == 1;
        w->background = odd ? background : 7;
        w->bevel = odd ? bevel : 8;
        WN_RedrawWindow(w);
    }
    WN_Acknowledge(w, nullptr);
}

int16_t BrowseQuestion()
{
    if (!browseEntry || browsePosition < 0 || browsePosition >= browseEntry->count)
        return -1;
    return static_cast<int16_t>(browseEntry->questions[browsePosition]);
}

// Reads the question (the browse list's when browsing), shuffles its answers
// and chooses its icon.
void ReadQuestion(Asking &a, int16_t number)
{
    MN_PushStatusText("Please wait... Reading question.");
    DR_UpdateScreen();
    a.number = a.browsing ? BrowseQuestion() : number;
    a.question = DB_ReadQuestion(a.number);
    ShuffleAnswers(a.question);
    BuildHeader(a);
    a.answer.text[0] = '\0';
    a.hintUsed = false;

    a.icon = a.replay = -1;
    if (a.player >= 0 && a.copy.opiconbonus && a.bonusKind == BONUS_NONE && IconCount() > 0) {
        a.icon = static_cast<int16_t>(LB_RandomBelow(IconCount()));
        const int16_t last = players[a.player].iconQuestion[a.icon];
        if (last != -1)
            a.replay = last;
    }
}

// The controls of the question on screen, then the window shown.
void ShowQuestion(Asking &a)
{
    LayoutQuestionControls(questionWindow, header, a.browsing, a.bonusKind, a.question, &a.copy);
    if (a.browsing) {
        Disable(questionWindow, kIdPrevious, browsePosition == 0);
        Disable(questionWindow, kIdNext, !browseEntry || browsePosition + 1 >= browseEntry->count);
    }
    MN_PopStatus();
    WN_ShowWindow(questionWindow, 1);
}

void StartClock(Asking &a)
{
    a.deadline = kNoDeadline;
    if (a.copy.optimedplay && a.player >= 0) {
        a.limit = std::max<long>(players[a.player].options.timeLimit, 0);
        a.deadline = Seconds() + a.limit;
        a.lastLeft = a.limit;
    }
    a.lastShown = -1;
}

// The icon bonus: the question last shown with this icon, asked as a nested
// question at the Advanced level; this question's deadline waits meanwhile.
void AskIconBonus(Asking &a, PlayerOptions *options)
{
    MN_SetModal(1);
    char *kept = static_cast<char *>(LB_Alloc(std::strlen(header) + 1));
    if (!kept)
        LB_Quit("DoQuestion: Out of memory");
    std::strcpy(kept, header);
    const int16_t icon = a.icon;
    const long started = Seconds();

    Player &p = players[a.player];
    p.bonusKind = BONUS_ICON;
    DoQuestion(a.replay, false, a.player, options);
    p.bonusKind = BONUS_NONE;

    current = &a;
    std::snprintf(header, sizeof header, "%s", kept);
    LB_Free(kept);
    LayoutQuestionControls(questionWindow, header, a.browsing, a.bonusKind, a.question, &a.copy);
    Disable(questionWindow, kIdIconBonus, true);
    a.replay = -1;
    a.icon = icon;
    if (a.deadline != kNoDeadline)
        a.deadline += std::max(Seconds() - started, 0L);
    a.lastShown = -1;
    MN_SetModal(0);
    WN_RedrawAll();
}

// The judgement of an answered question.
bool Judge(const Asking &a, uint8_t level, int choice, bool saidTrue)
{
    const QuestionRecord *q = a.question;
    switch (level) {
    case LEVEL_BEGINNER:
        return saidTrue == (q->shownAnswer == q->rightAnswer);
    case LEVEL_INTERMEDIATE:
        return choice == q->rightAnswer;
    default:
        return MatchTypedAnswer(q, a.answer.text);
    }
}

uint8_t LevelOf(const Asking &a)
{
    return a.bonusKind == BONUS_ICON ? LEVEL_ADVANCED : a.copy.difficulty;
}

}  // namespace

// ---------------------------------------------------------------------------
// The window

void OpenQuestionWindow()
{
    questionWindow = WN_NewWindow(nullptr, kLeft, kTop, kRight, kBottom, WS_TITLE);
    questionWindow->background = kBackground;
    questionWindow->bevel = kBevel;
    questionWindow->title = header;
    header[0] = '\0';
    WN_SetTitlePainter(questionWindow, DrawHeader);
}

void CloseQuestionWindow()
{
    if (EV_GetEventHook() == IdleRoutine)
        EV_SetEventHook(outerHook);
    outerHook = nullptr;
    if (questionWindow)
        WN_CloseWindow(questionWindow);
    questionWindow = nullptr;
}

WindowRecord *QuestionWindow()
{
    return questionWindow;
}

// ---------------------------------------------------------------------------
// Layout

void LayoutQuestionControls(WindowRecord *w, const char *text, bool browsing, uint8_t bonusKind,
                            const QuestionRecord *q, const PlayerOptions *options)
{
    layouts++;
    w->title = text;
    CT_FreeControls(&w->controls);
    WN_LoadCurrent(w);
    const int line = FontHeight();
    const int inside = w->right - w->left;
    const bool bonus = bonusKind != BONUS_NONE;
    const uint8_t level = bonusKind == BONUS_ICON ? LEVEL_ADVANCED : options->difficulty;
    Asking &a = *current;

    AddParagraph(w, 0, 4, -1, q->text[0], kQuestionColour);

    const int y = 5 * line;
    const int answers = std::clamp<int>(q->answerCount, 1, kMaxAnswers);
    ControlRecord *answerField = nullptr;
    if (level == LEVEL_BEGINNER) {
        ControlRecord *label = Add(w, CK_Label, 0, 240, y - 3, 0, "&Answer:", nullptr, 0);
        ControlRecord *shown = AddParagraph(w, label->right, y, -1, q->text[8 + q->shownAnswer], kQuestionColour);
        CTL_CenterControl(shown, w->left, w->top, w->right, w->bottom, 1, 0, 0, 0, 0, 0);
        const int16_t labelWidth = static_cast<int16_t>(label->right - label->left);
        label->right = shown->left;
        label->left = static_cast<int16_t>(shown->left - labelWidth);
        const int below = shown->bottom + 10;
        Add(w, CK_Button, kIdTrue, 245, below, 0, "&True", "Assert that the answer shown is correct",
            EV_ScanCodeOfChar('T'));
        Add(w, CK_Button, kIdFalse, 305, below, 0, "&False", "Assert that the answer shown is incorrect",
            EV_ScanCodeOfChar('F'));
    } else if (level == LEVEL_INTERMEDIATE) {
        const int columnWidth = (inside - 30) / ((answers + 1) / 2);
        int top = y;
        for (int i = 0; i < answers; i++) {
            const int x = (i / 2) * columnWidth + 30;
            if (i % 2 == 0)
                top = y;
            const char letter = static_cast<char>('A' + i);
            char title[3] = {'&', letter, '\0'};
            DR_SetFont(0);
            const char one[2] = {letter, '\0'};
            Add(w, CK_Button, static_cast<uint8_t>(kIdFirstAnswer + i), x, top, DR_MeasureString(one) + 10, title,
                "Assert that this answer is the correct one", EV_ScanCodeOfChar(letter));
            ControlRecord *para = AddParagraph(w, x + 25, top + 3, columnWidth - 30, q->text[8 + i], kQuestionColour);
            top = para->bottom + 5;
        }
    } else {
        ControlRecord *ok = Add(w, CK_Button, kIdOk, 10, y, 0, "&OK", "Use this text as your answer", EV_SCAN_ENTER);
        a.answer.maxLength = CT_EDIT_MAX;  // the field's 128 bytes hold 127 characters
        a.answer.maxWidth = 470;
        a.answer.filter = nullptr;
        a.answer.dependent = nullptr;
        answerField = CT_NewControl(CK_Edit, kIdAnswerField, static_cast<int16_t>(ok->right + 10),
                                    static_cast<int16_t>(y), 0, 0, "Answer", "Type your answer here", 0);
        CT_SetControlEdit(answerField, &a.answer);
        CT_AddControl(&w->controls, answerField);
    }

    const int row = (w->bottom - w->top) - 20;
    ControlRecord *hint = Add(w, CK_Button, kIdHint, 10, row, 0, "&Hint", "Get a hint on this question", 0);
    CT_DisableControl(hint, bonus || !options->ophints || !q->text[1]);
    ControlRecord *reference =
        Add(w, CK_Button, kIdReference, 70, row, 0, "&Reference", "See the reference for this question", 0);
    CT_DisableControl(reference, !q->text[2]);
    ControlRecord *iconBonus = Add(w, CK_Button, kIdIconBonus, 170, row, 0, "Icon Bon&us",
                                   "Answer the last question that used this icon", 0);
    CT_DisableControl(iconBonus, a.replay == -1 || !options->opiconbonus || bonus || browsing);

    if (browsing) {
        Add(w, CK_Button, kIdNext, 310, row, 0, "&Next", "Go to the next question in browse list", 0);
        Add(w, CK_Button, kIdPrevious, 370, row, 0, "&Previous", "Go to the previous question in browse list", 0);
        Add(w, CK_Button, kIdCancel, 450, row, 0, "&Cancel", "Go back to the Browse window", EV_SCAN_ESC);
    }
    if (options->oppointselect) {
        a.points.maxLength = 3;
        a.points.maxWidth = 30;
        a.points.filter = DigitsOnly;
        a.points.dependent = nullptr;
        // Only numbers the field can hold are offered again.
        const int kept = std::clamp<int>(options->gamblePoints, 0, 999);
        std::snprintf(a.points.text, sizeof a.points.text, "%d", kept);
        ControlRecord *points =
            CT_NewControl(CK_Edit, kIdPoints, 310, static_cast<int16_t>(row), 0, 0, "Poi&nts", "Number of points to gamble", 0);
        CT_SetControlEdit(points, &a.points);
        CT_AddControl(&w->controls, points);
    }
    if (options->optimedplay) {
        ControlRecord *clock = Add(w, CK_TextBox, kIdClock, 420, row, 0, "Time left - 00:00", nullptr, 0);
        clock->colour = 0;
    }

    CT_DrawControls(w->controls);
    if (answerField && options->oppointselect)
        answerField->handler(answerField, CM_Focus);
    WN_SetTitlePainter(w, DrawHeader);
    if (EV_GetEventHook() != IdleRoutine) {
        outerHook = EV_GetEventHook();
        EV_SetEventHook(IdleRoutine);
    }
}

// ---------------------------------------------------------------------------
// The clock

bool UpdateQuestionClock(WindowRecord *window, bool *warning, long *secondsLeft)
{
    Asking *a = current;
    if (!a || a->deadline == kNoDeadline)
        return false;
    const long now = Seconds();
    if (now == a->lastShown)
        return false;
    // A wall clock set back moves the deadline back with it, so the count
    // goes on from where it was; a clock set forward only brings the end
    // nearer. The seconds left stay between 0 and the limit.
    if (a->lastShown >= 0 && now < a->lastShown)
        a->deadline -= a->lastShown - now;
    a->lastShown = now;
    long left = std::clamp(a->deadline - now, 0L, a->limit);
    if (left > a->lastLeft)
        left = a->lastLeft;
    a->deadline = now + left;
    a->lastLeft = left;
    *secondsLeft = left;
    *warning = left <= 5 && a->limit > 9;

    if (ControlRecord *clock = window ? CT_FindControl(window->controls, kIdClock) : nullptr) {
        clock->colour = *warning ? 4 : 0;
        WN_LoadCurrent(window);
        CTL_Fill(window->background, window->left + clock->left, window->top + clock->top,
                 window->left + clock->right, window->top + clock->bottom);
        SetClockText(clock, left);
    }
    return true;
}

void MoveQuestionDeadline(long seconds)
{
    if (current && current->deadline != kNoDeadline) {
        current->deadline += std::max(seconds, 0L);
        current->lastShown = -1;
    }
}

// ---------------------------------------------------------------------------
// Events

uint8_t QuestionCommand()
{
    // The program's window closed: in a game the user is asked whether to
    // quit it; while browsing the question is left, and the request stays for
    // the browse dialog and the main menu. A test script that has run out
    // ends the game and the program: nobody is left to answer.
    if (PC_QuitPending()) {
        if (!current || current->browsing)
            return kIdCancel;
        if (PC_InputEnded()) {
            stopRequested = quitRequested = true;
            return kIdCancel;
        }
        PC_TakeQuitRequest();
        return QuitGameDialog() ? kIdCancel : 0;
    }

    EventRecord *event = EV_GetEvent(EV_ALL);
    // The menu bar belongs to the game; while browsing it is not offered
    // the event (Esc is the Cancel button's there).
    const uint8_t command = current && current->browsing ? 0 : MN_HandleEvent(event);
    if (command) {
        uint8_t id = 0;
        switch (command) {
        case CMD_INFO:
            DoAbout();
            break;
        case CMD_SAVE_GAME:
            SaveGame();
            break;
        case CMD_STOP_GAME:
            if (StopGameDialog())
                id = kIdCancel;
            break;
        case CMD_QUIT:
            if (QuitGameDialog())
                id = kIdCancel;
            break;
        case CMD_PAUSE:
            paused = true;
            PauseGame();
            paused = false;
            break;
        default:
            break;
        }
        MN_ClearSelection();
        DR_UpdateScreen();
        return id;
    }
    uint8_t id = 0;
    WindowRecord *w = WN_EventWindow(event);
    if (w && w == WN_TopWindow())
        id = CT_HandleEvent(w->controls, event);
    if (id == 0 && event->kind == EV_KEY && event->scan == EV_SCAN_F1)
        DoHelp();
    return id;
}

// ---------------------------------------------------------------------------
// Asking

void DoQuestion(int16_t number, bool browsing, int player, PlayerOptions *options)
{
    if (depth >= 2)
        LB_Quit("DoQuestion: Questions nested too deeply");
    Asking *outer = current;
    Asking &a = askings[depth++];
    a = Asking{};
    current = &a;
    a.browsing = browsing;
    a.player = browsing ? -1 : player;
    a.copy = *options;

    // Points at stake, and what a bonus question changes.
    int up = 10, down = 0;
    if (browsing) {
        a.copy.oppointselect = a.copy.optimedplay = a.copy.ophumor = 0;
        a.copy.ophintpenalty = a.copy.opiconbonus = 0;
        a.copy.ophints = 1;
    }
    a.bonusKind = a.player >= 0 ? players[a.player].bonusKind : BONUS_NONE;
    if (a.bonusKind != BONUS_NONE) {
        up = 20;
        if (a.bonusKind == BONUS_ICON && options->opiconpenalty)
            down = 20;
        a.copy.oppointselect = 0;
        if (a.bonusKind == BONUS_ICON)
            a.copy.difficulty = LEVEL_ADVANCED;
    }

    const bool opened = !questionWindow;
    if (opened) {
        MN_PushStatusText("Press F1 for help");
        OpenQuestionWindow();
        openedForBrowsing = true;
    }

    bool over = false;
    while (!over) {
        ReadQuestion(a, number);
        ShowQuestion(a);
        StartClock(a);

        bool answered = false, timedOut = false, saidTrue = false, reread = false;
        int choice = -1;
        while (!answered && !over && !reread) {
            const uint8_t id = QuestionCommand();
            switch (id) {
            case 0: {
                bool warning;
                long left;
                if (!UpdateQuestionClock(questionWindow, &warning, &left))
                    break;
                if (warning && left > 0 && options->opsound)
                    SN_PlaySound(SN_SoundBeep);
                if (ControlRecord *clock = ClockControl()) {
                    WN_LoadCurrent(questionWindow);
                    clock->handler(clock, CM_Draw);
                    DR_UpdateScreen();
                }
                if (left == 0)
                    answered = timedOut = true;
                break;
            }
            case kIdOk:
                answered = true;
                break;
            case kIdCancel:
                over = true;
                break;
            case kIdHint:
                if (a.question->text[1]) {
                    WN_Printf("%s", a.question->text[1]);
                    a.hintUsed = true;
                }
                break;
            case kIdReference:
                if (a.question->text[2])
                    WN_Printf("%s", a.question->text[2]);
                break;
            case kIdIconBonus:
                if (a.replay != -1 && a.player >= 0 && depth == 1)
                    AskIconBonus(a, options);
                // A game stopped or quit during the icon bonus ends this
                // question too.
                if (stopRequested)
                    over = true;
                break;
            case kIdPrevious:
                if (browsing && browsePosition != 0) {
                    browsePosition--;
                    reread = true;
                }
                break;
            case kIdNext:
                if (browsing && browseEntry && browsePosition + 1 < browseEntry->count) {
                    browsePosition++;
                    reread = true;
                }
                break;
            case kIdTrue:
            case kIdFalse:
                if (LevelOf(a) == LEVEL_BEGINNER) {
                    answered = true;
                    saidTrue = id == kIdTrue;
                }
                break;
            default:
                if (id >= kIdFirstAnswer && id < kIdFirstAnswer + kMaxAnswers && LevelOf(a) == LEVEL_INTERMEDIATE) {
                    answered = true;
                    choice = id - kIdFirstAnswer;
                }
                break;
            }
        }

        bool right = false;
        if (answered) {
            if (a.copy.oppointselect) {
                long g = std::strtol(a.points.text, nullptr, 10);
                if (g < 1 || g > 100) {
                    WN_Printf("Sorry, you may only gamble between 1 and 100 points. Resetting to 10 points.");
                    g = 10;
                }
                options->gamblePoints = static_cast<int16_t>(g);
                up = down = static_cast<int>(g);
            }
            if (a.player >= 0 && a.icon >= 0)
                players[a.player].iconQuestion[a.icon] = a.number;
            right = !timedOut && Judge(a, LevelOf(a), choice, saidTrue);
        }

        if (browsing) {
            if (answered) {
                if (browseEntry && browsePosition + 1 < browseEntry->count)
                    browsePosition++;
                else
                    over = true;
            }
        } else {
            if (a.player >= 0 && answered)
                ScoreQuestion(a.player, a.number, right, timedOut, a.hintUsed, up, down);
            over = true;
        }

        a.deadline = kNoDeadline;
        if (answered)
            ShowVerdict(a, options, right, timedOut);
        DB_FreeQuestion(a.question);
        a.question = nullptr;
    }

    depth--;
    current = outer;
    if (opened) {
        CloseQuestionWindow();
        openedForBrowsing = false;
        MN_PopStatus();
    }
}

QuestionView ShownQuestion()
{
    QuestionView v{};
    v.icon = -1;
    if (current && current->question) {
        v.icon = current->icon;
        v.question = current->question;
        v.number = current->number;
        v.level = LevelOf(*current);
    }
    v.layouts = layouts;
    return v;
}

void ResetQuestionWindow()
{
    for (Asking &a : askings)
        a = Asking{};
    current = nullptr;
    depth = 0;
    questionWindow = nullptr;
    openedForBrowsing = false;
    paused = false;
    header[0] = '\0';
    layouts = 0;
    outerHook = nullptr;
}
