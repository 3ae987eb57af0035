// The help viewer: one window that lists the help topics as buttons, then
// shows a topic's pages one at a time. The help text is built into the
// program.
#include "screens/screens.h"

#include "screens/screens_internal.h"
#include "toolkit/toolkit.h"

#include <cstdio>

namespace {

// Control ids of the help window. Topic buttons take ID_FIRST_TOPIC plus their index, so the fixed
// ids stay below 25. Because an id is a uint8_t, ids 25 to 255 leave room for 231 topics.
enum : uint8_t {
    ID_TOPICS = 1,   // back to the topic list (Enter)
    ID_PREVIOUS = 10,
    ID_NEXT = 11,
    // Topic i gets the id 25 + i. For example, Setup at index 2 is 27, and DoHelpTopics returns 27
    // - 25 = 2.
    ID_FIRST_TOPIC = 25,
};

// The pages. Every rule they state is the game's own: change them together.
const HelpPage kBasics[] = {
    {"Welcome",
     " Welcome to Mindwick. Mindwick is a trivia game for one to four players. Each question set brings its "
     "own subjects, and every player picks the subjects to be asked about, a level of play and the options "
     "that make the game easier, harder or funnier.\n\n"
     " Start a game with New Game, answer a question each time your turn comes round, and see whose name ends "
     "up among the high scores. Press F1 whenever you need help, and Next to read on."},
    {"Getting around (with a mouse)",
     " If you have a mouse: click a word in the menu bar at the top of the screen to run that command. In a "
     "window, click a button to press it, click a check box to tick or untick it, and click a round button to "
     "choose it.\n\n"
     " While you hold the mouse button down over a menu item or a button, the line at the bottom of the screen "
     "says what it does. If you change your mind, slide the pointer off it before you let go, and nothing "
     "happens."},
    {"Getting around (with the keyboard)",
     " If you don't have a mouse: hold Alt and press the underlined letter of a menu item or a button to choose "
     "it (Alt+N for New Game, for example). Enter presses the OK button of a window, and Esc its Cancel "
     "button.\n\n"
     " Tab moves on to the next button or box, and Shift+Tab back; the one whose title is white is ready, and "
     "Space presses or ticks it. In lists, use the arrow keys, Page Up, Page Down, Home and End."},
    {"Getting around",
     " Whether or Not You Have a Mouse: the bottom line of the screen tells you what to do next, and shows "
     "how much memory is free and the time. F1 opens this help on the main screen and in the question "
     "window.\n\n"
     " Outside a game Esc chooses Quit; during a game it chooses Stop Game. In Mindwick's own window F11 (or "
     "Alt+Enter) switches full screen on and off, and F12 saves a picture of the screen as SHOT0001.PNG, "
     "SHOT0002.PNG and so on."},
    {nullptr, nullptr},
};

// Each page array ends with a {nullptr, nullptr} entry. DoHelpPage reads the next entry's title to
// decide whether Next is enabled, so each topic needs at least one real page before that marker.
const HelpPage kInfo[] = {
    {"Info",
     " This window gives you information about the program, credits and the version number. It also names "
     "the question set you are playing and the people who made it.\n\n"
     " Three more buttons lead further: Shareware (or Catalog) tells you how to get more question sets, BBS "
     "how to reach the Larkspur bulletin board, and Hey! how to create your own games. Press Enter or click "
     "OK to go back."},
    {nullptr, nullptr},
};

// Twelve pages. Next stays enabled on every page up to the eleventh and is disabled on the
// twelfth.
const HelpPage kSetup[] = {
    {"Setup",
     " The Setup menu can be used to select and set-up your regular game preferences. Every player of a new "
     "game starts with these settings, and Mindwick keeps them for next time when you quit.\n\n"
     " When you start a new game, Customize Setup changes the settings of one player for that game only. The "
     "pages that follow explain each setting."},
    {"Setup (difficulty level)",
     " You can pick your level of difficulty. Beginner shows one answer, and you say whether it is True or "
     "False. Intermediate lets you choose from several answers, usually four. Each level keeps its own high "
     "scores.\n\n"
     " Advanced asks you to type the answer. Small spelling slips, capitals, punctuation and little words "
     "such as \"the\" and \"a\" don't matter, and numbers may be written in words or in digits."},
    {"Setup (Select Points option)",
     " The Select Points option allows you to gamble on your knowledge. Before you answer, type in the Points "
     "box how many points you bet, from 1 to 100.\n\n"
     " A right answer wins your bet and a wrong one loses it, so a score can go below zero. Your last bet "
     "stays in the box for the next question. Bonus questions are never gambled. Without this option a right "
     "answer is worth 10 points and a wrong one costs nothing."},
    {"Setup (Humor Mode option)",
     " The Humor Mode adds a more personal touch to the game. Now and then, after an answer, Mindwick has a "
     "word or two to say about how you are doing: a cheer after a good run, a gentle tease after a few "
     "misses.\n\n"
     " The remarks come with the question set, so every set has its own sense of humour."},
    {"Setup (Display Answer option)",
     " The Display Answer option will do just that. After each answer, the window that says Right or Wrong "
     "also shows the correct answer, so you learn something even from a miss."},
    {"Setup (Randomize option)",
     " The Randomize option will shuffle through the questions and give them to you randomly. Without it, "
     "the questions of each subject come in a fixed order. Either way the subject of each question is picked "
     "at random from the player's subjects."},
    {"Setup (Sound option)",
     " The Sound option, if activated, gives you beeps and buzzes: a little tune for a right answer, a buzz "
     "for a wrong one, a fanfare before a bonus question and, in timed play, a beep in each of the last five "
     "seconds."},
    {"Setup (Timed Play option)",
     " The Timed Play option puts the pressure on you. Each question must be answered within the number of "
     "seconds you type beside the option: 5 to 999, and 30 to start with.\n\n"
     " The clock at the bottom of the question window counts down; when you have more than 9 seconds, it "
     "turns red for the last five. A question not answered in time counts as wrong."},
    {"Setup (Hints option)",
     " The Allow Hints option activates a Hints button in the game. When a question comes with a hint, click "
     "Hint (or press Alt+H) to read it. The button stays grey for questions without a hint and for bonus "
     "questions."},
    {"Setup (Hint Penalty option)",
     " The Hint Penalty option encourages you not to rely too heavily on the Hints option. Every question on "
     "which you look at the hint costs you 5 points, whether you then answer it right or wrong."},
    {"Setup (Repeat Wrong option)",
     " The Repeat Wrong option will bring the questions you missed back up. A question you answered wrong, or "
     "ran out of time on, stays in the game and may come up again later, for you or for another player.\n\n"
     " Without it, a missed question is used up, just like one you got right: no question is asked twice in "
     "one game."},
    {"Setup (Icon Bonus option)",
     " The Icon Bonus gives you brownie points for having a good memory. Each of your questions shows a small "
     "picture in the corner of the question window. When a picture comes up that you have already seen with "
     "one of your earlier questions, the Icon Bonus button lights up.\n\n"
     " Click it and answer that earlier question again by typing the answer: it is worth 20 points. With Icon "
     "Bonus Penalty on, a wrong answer costs 20 points. The option is grey when the question set has no "
     "pictures."},
    {nullptr, nullptr},
};

// Both pages share one title, so the window title does not change between them; only the Previous
// and Next states do.
const HelpPage kBrowse[] = {
    {"Browsing",
     " The browse mode allows you to take a sneak peek at Mindwick and also to use it as an educational tool. "
     "Browse lists the words of the questions, each with the number of questions that contain it.\n\n"
     " Move through the list with the arrow keys, Page Up, Page Down or the scroll bar, or type a letter or a "
     "digit to jump to the first word that starts with it."},
    {"Browsing",
     " Once you find a word you want to browse on, activate the Browse button (a double click on the word "
     "does the same). The questions that contain it come one after another: answer them for practice, as "
     "nothing is scored, or move along with Next and Previous.\n\n"
     " Cancel takes you back to the word list, which keeps its place until you come back."},
    {nullptr, nullptr},
};

// As with kBrowse, the two pages share a title, so only the page text and the button states show
// which page is up.
const HelpPage kNewGame[] = {
    {"Starting a Game",
     " This is where you pick the number of players in a game. Choose 1 to 4 players, then type how many "
     "questions each player will be asked, from 1 to 999.\n\n"
     " Every fifth right answer in a row also earns a bonus question worth 20 points; a wrong answer to it "
     "costs nothing."},
    {"Starting a Game",
     " After you have entered the information for each player, choose Ok. Each player types a name (or is "
     "called Player 1, Player 2 and so on) and ticks the subjects to be asked about: at least one. Customize "
     "Setup changes that player's settings for this game only.\n\n"
     " Previous Player goes back one player. The game begins after the last player's Ok; Cancel starts no "
     "game."},
    {nullptr, nullptr},
};

// A single page, so Next and Previous are both disabled while it shows.
const HelpPage kLoadSave[] = {
    {"Loading and Saving Games",
     " If you have previously saved a game, the Load Game menu item will return you to where you were when "
     "you saved the game. The player whose turn it was gets a fresh question.\n\n"
     " To save, choose Save Game from the menu during a game, or the Save button when you stop the game or "
     "quit. Each question set keeps one saved game; saving again asks before the old one is replaced."},
    {nullptr, nullptr},
};

// Four pages. The first two share a title, and the last two have titles of their own.
const HelpPage kQuestionWindow[] = {
    {"The Question Window",
     " When you are playing Mindwick, you will notice that the question window contains some new "
     "information. Its title shows whose turn it is and the question's subject, and says <<Score Bonus>> or "
     "<<Icon Bonus>> during a bonus question.\n\n"
     " Depending on your level, answer with the True and False buttons, with the lettered buttons (or just "
     "the letter keys), or by typing the answer and pressing Enter."},
    {"The Question Window",
     " If you are playing in Hint mode, the Hint button will be enabled and you can click on it to get a "
     "hint. Reference shows where the answer can be looked up, when the question set tells.\n\n"
     " With Select Points on, type your bet in the Points box before you answer. In timed play the box at "
     "the bottom right shows the time left."},
    {"The Player Status Window",
     " Below the actual question window, you will see a player status window. It has a line for each player "
     "with the question number, the right answers, the misses, the hints used, the bonus questions won and "
     "the score. The line of the player whose turn it is is white."},
    {"The Menu",
     " You will notice that the menu above has changed. During a game it offers Info, Pause, Save Game, Stop "
     "Game and Quit.\n\n"
     " Pause hides the question and stops the clock until you press a key. Stop Game (or Esc) ends the game "
     "and shows the high scores; Quit ends Mindwick. Both let you save the game first."},
    {nullptr, nullptr},
};

// A single page, like kInfo and kLoadSave.
const HelpPage kDone[] = {
    {"When you're done",
     " After each game, you will see a high scores screen that contains the top three scores from each level "
     "of Mindwick, along with the players' names and the date the high score was achieved. New entries are "
     "yellow. High Scores shows it at any time.\n\n"
     " To get in, beat a score: a tie leaves the older name in place. Choose Quit (or press Esc) when you're "
     "done: your settings and the high scores are kept for next time."},
    {nullptr, nullptr},
};

// The title of a page, "Help on \"...\"", lives as long as the window shows it.
char pageTitle[96];

// The y of the row of buttons at the bottom of the window.
int16_t ButtonRow(const WindowRecord *window)
{
    // The row sits 20 units above the bottom edge, measured from the window's top because the
    // controls' y values are relative to it. For example, a top of 40 and a bottom of 300 give a
    // row at 240.
    return static_cast<int16_t>(window->bottom - window->top - 20);
}

// All page buttons share the row's y, so only x is passed. Callers chain each x from the previous
// button's right edge, so the buttons must be added from left to right.
ControlRecord *AddButton(WindowRecord *window, uint8_t id, int16_t x, const char *title, const char *status,
                         uint8_t key)
{
    ControlRecord *button = CT_NewControl(CK_Button, id, x, ButtonRow(window), 0, 0, title, status, key);
    CT_AddControl(&window->controls, button);
    return button;
}

}  // namespace

// The topic list, ended by an all-null entry. DoHelpTopics stops at the first null `button`, and
// DoHelpPage indexes the list by the number DoHelpTopics returned. `button` holds the label with &
// before its Alt letter; `name` is the plain text used in the topic button's status line.
const HelpTopic helpTopics[] = {
    {"&The Basics", "The Basics", kBasics},
    {"&Info", "Info", kInfo},
    {"&Setup", "Setup", kSetup},
    {"&Browse", "Browse", kBrowse},
    {"Starting a &New Game", "Starting a New Game", kNewGame},
    {"&Loading and Saving Games", "Loading and Saving Games", kLoadSave},
    {"The &Question Window", "The Question Window", kQuestionWindow},
    {"When you're &done", "When you're done", kDone},
    {nullptr, nullptr, nullptr},
};

// Rebuilds the shared window as the topic list on every call: Cancel plus one centred button per
// topic, stacked 25 units apart from y 18. Returns the chosen topic's index, or -1 for Cancel, Esc
// or an interruption.
int DoHelpTopics(WindowRecord *window)
{
    // Freeing the old controls first lets DoHelp reuse one window for the list and the pages
    // without piling controls on top of each other.
    CT_FreeControls(&window->controls);
    AddCentred(window, CT_NewControl(CK_Button, CT_ID_CANCEL, 0, ButtonRow(window), 0, 0, "&Cancel",
                                     "Cancel this dialog", EV_SCAN_ESC));
    for (int i = 0; helpTopics[i].button; i++) {
        char status[96];
        // A topic name longer than 85 characters is cut by snprintf to fit `status`.
        std::snprintf(status, sizeof status, "Help on \"%s\"", helpTopics[i].name);
        // F1 again opens the basics.
        AddCentred(window, CT_NewControl(CK_Button, static_cast<uint8_t>(ID_FIRST_TOPIC + i), 0,
                                         static_cast<int16_t>(18 + 25 * i), 200, 0, helpTopics[i].button, status,
                                         i == 0 ? EV_SCAN_F1 : 0));
    }
    // Set rather than pushed: DoHelp pushes once and pops once for the whole session, however
    // often the list and the pages alternate.
    MN_SetStatus("Select a topic for help, or press F1 for basic help");
    window->title = "Help Topics";
    CT_DrawControls(window->controls);
    // On the first call the window is not yet shown, so it is shown here. Coming back from a page,
    // it is already up and only needs a redraw.
    if (window->shown)
        WN_RedrawWindow(window);
    else
        WN_ShowWindow(window, 1);

    // Any id other than Cancel or a topic button is ignored, and the wait resumes.
    for (;;) {
        const uint8_t id = WaitForId();
        if (id == CT_ID_CANCEL || DialogInterrupted())
            return -1;
        // In the list built above, any id from 25 up is a topic button, so id - 25 is a valid
        // index into helpTopics.
        if (id >= ID_FIRST_TOPIC)
            return id - ID_FIRST_TOPIC;
    }
}

// Shows the topic's pages, starting at page 0, and rebuilds the controls on every page change.
// Returns 1 when help should close (Cancel, Esc or an interruption) and 0 to go back to the topic
// list. DoHelp checks only for 1.
int DoHelpPage(WindowRecord *window, int topic)
{
    MN_SetStatus("Use Next/Previous to move through help");
    const HelpPage *pages = helpTopics[topic].pages;
    int n = 0;
    for (;;) {
        // Rewritten for every page, so window->title, which points at this buffer, always shows
        // the current page. A title longer than 85 characters is cut.
        std::snprintf(pageTitle, sizeof pageTitle, "Help on \"%s\"", pages[n].title);
        window->title = pageTitle;
        CT_FreeControls(&window->controls);
        ControlRecord *text = CT_NewControl(CK_Paragraph, 0, 0, 4, -1, 0, "", "", 0);
        WN_TopWindow();  // the paragraph is as wide as this window
        CT_SetControlPara(text, pages[n].text);
        CT_AddControl(&window->controls, text);
        // Next is placed first, at x 75. Previous, Topics and Cancel follow from each one's right
        // edge, with gaps of 5, 10 and 5.
        ControlRecord *next = AddButton(window, ID_NEXT, 75, "&Next", "Go to the next page", 0);
        // Disabled on the last page, where the entry after it is the null end marker.
        CT_DisableControl(next, pages[n + 1].title == nullptr);
        ControlRecord *previous = AddButton(window, ID_PREVIOUS, static_cast<int16_t>(next->right + 5),
                                            "&Previous", "Go to the previous page", 0);
        // Disabled on the first page, where there is nothing before it.
        CT_DisableControl(previous, n == 0);
        // Topics takes Enter, so Enter returns to the list instead of turning the page.
        ControlRecord *topics = AddButton(window, ID_TOPICS, static_cast<int16_t>(previous->right + 10),
                                          "&Topics", "Go back to the topics", EV_SCAN_ENTER);
        AddButton(window, CT_ID_CANCEL, static_cast<int16_t>(topics->right + 5), "&Cancel", "Cancel help",
                  EV_SCAN_ESC);
        CT_DrawControls(window->controls);
        WN_RedrawWindow(window);

        // One id per pass: after any id the whole page is rebuilt and redrawn, even when the id
        // changed nothing.
        const uint8_t id = WaitForId();
        if (id == CT_ID_CANCEL || DialogInterrupted())
            return 1;
        if (id == ID_TOPICS)
            return 0;
        // The n > 0 and next-title checks repeat the disabled states, so a Previous or Next id
        // that arrives anyway cannot move n outside the page array.
        if (id == ID_PREVIOUS && n > 0)
            n--;
        else if (id == ID_NEXT && pages[n + 1].title)
            n++;
    }
}

// Runs a help session: it alternates between the topic list and a topic's pages in one window
// until Cancel, Esc or an interruption. Modal mode and the status push wrap the whole loop once
// and are undone in reverse order.
void DoHelp()
{
    MN_SetModal(1);
    // One window, sized once, serves both the list and every page, so all eight topic buttons and
    // the longest page must fit in its height above the button row.
    WindowRecord *window = WN_NewDialog(WS_TITLE, 50, 18, 0);
    MN_PushStatus();
    for (;;) {
        const int topic = DoHelpTopics(window);
        // A page's return of 0 loops back to the topic list. A return of 1 ends help, as does -1
        // from the list, in which case DoHelpPage is never called.
        if (topic < 0 || DoHelpPage(window, topic) == 1)
            break;
    }
    MN_PopStatus();
    MN_SetModal(0);
    WN_CloseWindow(window);
}
