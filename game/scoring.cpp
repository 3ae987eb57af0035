// The game loop: turns, bonus questions, scoring and the high-score table.
#include "game/game.h"

#include "platform/pc.h"
#include "toolkit/toolkit.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// A screen set that draws nothing, prints messages with WN_Printf and answers yes to every
// overwrite question. gameScreens starts as this set and can be replaced with a real one.
void Nothing() {}
void NoTurn(int) {}
void NoQuestion(int16_t, int) {}
void MessageBox(const char *text)
{
    WN_Printf("%s", text);
}
bool Replace()
{
    return true;
}

}  // namespace

const GameScreens kPlainGameScreens = {
    Nothing, NoTurn, NoQuestion, MessageBox, Nothing, Nothing, Nothing, Nothing, Nothing,
    Replace,
};
GameScreens gameScreens = kPlainGameScreens;

// Text is cut to 511 characters and goes through the current screen set, so replacing gameScreens
// changes where all messages appear.
void GameMessage(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gameScreens.message(text);
}

// The hint penalty of 5 is separate from `down`. For example, a score of 40 with a penalised hint
// and a wrong answer with down 10 ends at 40 - 5 - 10 = 25. `bonus` is read before bonusKind is
// cleared at the end.
void ScoreQuestion(int player, int16_t question, bool right, bool timedOut, bool hintUsed, int up,
                   int down)
{
    Player &p = players[player];
    PlayerStats &s = p.stats;
    bool bonus = p.bonusKind != BONUS_NONE;

    s.curhint = hintUsed;
    if (hintUsed) {
        if (p.options.ophintpenalty)
            s.score = static_cast<int16_t>(s.score - 5);
        s.hints++;
        s.seqhints++;
    } else {
        s.seqhints = 0;
    }

    // An icon bonus question replays an old question: it is never used up.
    if (p.bonusKind != BONUS_ICON && (right || !p.options.oprepeatwrong))
        MarkQuestionUsed(question);

    // Keeps the streak as it stood before this answer, so rules can see that a streak of 4 became
    // 5 or fell to 0.
    s.prevcorrect = s.seqcorrect;
    s.curcorrect = right;
    s.curbonus = bonus;
    s.curmissed = !right;
    s.curtimeout = timedOut;

    if (right) {
        s.score = static_cast<int16_t>(s.score + up);
        // A right bonus answer counts in bonuses instead of correct, but it still lengthens
        // seqcorrect.
        if (bonus) {
            s.bonuses++;
            s.seqbonuses++;
        } else {
            s.correct++;
        }
        s.seqcorrect++;
        s.seqmissed = 0;
        s.seqtimeouts = 0;
    } else {
        s.score = static_cast<int16_t>(s.score - down);
        s.missed++;
        s.seqmissed++;
        // A timeout also counts as a miss.
        if (timedOut) {
            s.timeouts++;
            s.seqtimeouts++;
        } else {
            s.seqtimeouts = 0;
        }
        if (bonus)
            s.seqbonuses = 0;
        s.seqcorrect = 0;
    }
    // Clearing the kind here makes the next question an ordinary one unless the game loop sets it
    // again.
    p.bonusKind = BONUS_NONE;
}

// Returns whether any player entered the table. newEntry flags are cleared each time, so only this
// game's entries are marked.
bool UpdateHighScores()
{
    PC_Date today;
    PC_GetDate(&today);
    bool any = false;
    for (int level = 0; level < LEVELS; level++) {
        for (int place = 0; place < HIGH_SCORES_PER_LEVEL; place++)
            highScores.entry[level][place].newEntry = 0;
        for (int i = 0; i < gameState.numPlayers; i++) {
            const Player &p = players[i];
            if (p.options.difficulty != level)
                continue;
            int place = 0;
            // Finds the first place with a lower score, so ties leave older entries ahead. With
            // 50, 30, 20 and a player on 30, the new entry goes to place 2 and 20 drops out.
            while (place < HIGH_SCORES_PER_LEVEL && highScores.entry[level][place].score >= p.stats.score)
                place++;
            if (place == HIGH_SCORES_PER_LEVEL)
                continue;
            // Players are entered in turn, so a later player can push an earlier player's new
            // entry down or out of the table.
            for (int k = HIGH_SCORES_PER_LEVEL - 1; k > place; k--) {
                highScores.entry[level][k] = highScores.entry[level][k - 1];
                std::memcpy(highScores.name[level][k], highScores.name[level][k - 1], NAME_SIZE);
            }
            PlayerStats &e = highScores.entry[level][place];
            e = p.stats;
            e.newEntry = 1;
            e.year = static_cast<int16_t>(today.year);
            e.day = static_cast<uint8_t>(today.day);
            e.month = static_cast<uint8_t>(today.month);
            // The name slot is zeroed and at most 127 characters are copied, so the stored name
            // always ends in a terminator.
            std::memset(highScores.name[level][place], 0, NAME_SIZE);
            std::memcpy(highScores.name[level][place], p.name, NAME_SIZE - 1);
            any = true;
        }
    }
    return any;
}

void PlayGame(int numPlayers, int questionsPerPlayer, bool resume)
{
    if (!resume)
        InitGame(numPlayers, questionsPerPlayer);
    // A game saved during an icon bonus (closing the window offers the Quit
    // dialog and its Save there) resumes with the turn's own question: the
    // replay belonged to the question that was on screen, and another one
    // would be asked as an icon bonus that replays nothing.
    for (Player &p : players)
        if (p.bonusKind == BONUS_ICON)
            p.bonusKind = BONUS_NONE;
    gameScreens.openGame();
    stopRequested = false;

    // A resumed game restarts at the saved question, and only its first round starts at the saved
    // player.
    int number = resume ? gameState.currentQuestion : 0;
    bool firstPass = resume;
    while (number < gameState.questionsPerPlayer && !stopRequested) {
        gameState.currentQuestion = static_cast<int16_t>(number);
        // Counts players who are inactive or got no question; if that is every player, the game
        // ends early.
        int unable = 0;
        int first = firstPass ? gameState.currentPlayer : 0;
        firstPass = false;
        for (int i = first; i < gameState.numPlayers && !stopRequested; i++) {
            Player &p = players[i];
            if (!p.active) {
                unable++;
                continue;
            }
            gameState.currentPlayer = static_cast<int16_t>(i);
            p.stats.question = static_cast<int16_t>(number);
            gameScreens.showTurn(i);

            // Drops emptied subjects and recalculates the weights before choosing.
            PruneSubjects(i);
            int16_t question = SelectQuestion(i);
            PruneSubjects(i);
            if (question < 0) {
                unable++;
                continue;
            }
            gameScreens.doQuestion(question, i);

            // Five right in a row earn a bonus question. A game the user has
            // just stopped asks nothing more.
            if (stopRequested || p.stats.seqcorrect == 0 || p.stats.seqcorrect % 5 != 0)
                continue;
            if (p.options.opsound)
                gameScreens.fanfare();
            gameScreens.message("You got five questions correct in a row! Time for a bonus question...");
            // The bonus question is chosen from the same subjects; if none is left, it counts as
            // unable.
            question = SelectQuestion(i);
            PruneSubjects(i);
            if (question < 0) {
                unable++;
                continue;
            }
            // Set only after a question was found, so ScoreQuestion counts this answer as a bonus
            // and then clears the kind.
            p.bonusKind = BONUS_SCORE;
            gameScreens.doQuestion(question, i);
        }
        if (unable == gameState.numPlayers)
            break;
        number++;
    }

    // -1 marks that no turn is in progress.
    gameState.currentPlayer = -1;
    bool entered = UpdateHighScores();
    gameScreens.closeQuestionWindow();
    if (entered)
        gameScreens.message("Hey, someone got a high score!");
    else if (!quitRequested)
        gameScreens.message("That's all folks...");
    gameScreens.restoreMenus();
    // The table is shown unless the user quit without any new entry.
    if (entered || !quitRequested)
        gameScreens.showHighScores();
    gameScreens.closeStatusWindow();
    // The question markers end with the game.
    FreeQuestionMarkers();
}
