// Choosing the next question for a player, marking questions used up, and
// shuffling a question's answers.
#include "game/game.h"

#include "system/lb.h"

#include <cstdint>

void PruneSubjects(int player)
{
    Player &p = players[player];
    bool changed = false;
    for (int s = 0; s < DB_SubjectCount; s++) {
        if (p.subjectOn[s] && gameState.questionsLeft[s] == 0) {
            p.subjectOn[s] = 0;
            changed = true;
        }
    }
    if (changed)
        CalcSubjectWeights();
}

int16_t SelectQuestion(int player)
{
    Player &p = players[player];
    int r = LB_Rand() - 1;
    int chosen = -1;
    int last = -1;
    for (int s = 0; s < DB_SubjectCount; s++) {
        if (p.subjectWeight[s] == 0 || gameState.questionsLeft[s] == 0)
            continue;
        last = s;
        if (p.subjectWeight[s] > r) {
            chosen = s;
            break;
        }
    }
    if (chosen < 0)
        chosen = last;
    if (chosen < 0) {
        p.active = 0;
        GameMessage("%s has run out of categories with questions", p.name);
        return -1;
    }
    int left = gameState.questionsLeft[chosen];
    if (left == 0)
        LB_Quit("SelectQuestion: No questions left in category!");

    // The in-order counter is taken as an unsigned 16-bit number so that a
    // counter that wrapped still gives a position inside the list.
    unsigned n;
    if (p.options.oprandomize)
        n = static_cast<unsigned>(LB_Rand());
    else
        n = static_cast<uint16_t>(gameState.nextInOrder[chosen]++);
    if (left > 0)
        n %= static_cast<unsigned>(left);

    const QuestionList &list = DB_Subjects[chosen];
    unsigned available = 0;
    for (unsigned i = 0; i < list.count; i++) {
        uint16_t q = list.questions[i];
        if (questionUsed[q] == 1)
            continue;
        if (available == n)
            return static_cast<int16_t>(q);
        available++;
    }
    LB_Quit("SelectQuestion: Questions left was incorrect");
}

void MarkQuestionUsed(int16_t question)
{
    // A database may list one question under several subjects (or twice
    // under one). Each listing of it is one question less for its subject to
    // give, so every subject's count stays the number of its listed
    // questions still unused, which is what the walk above counts.
    questionUsed[question] = 1;
    for (int s = 0; s < DB_SubjectCount; s++) {
        const QuestionList &list = DB_Subjects[s];
        for (unsigned i = 0; i < list.count; i++)
            if (list.questions[i] == static_cast<uint16_t>(question))
                gameState.questionsLeft[s]--;
    }
}

void ShuffleAnswers(QuestionRecord *question)
{
    int k = question->answerCount;
    int c = k - 1;
    for (int i = 0; i < k; i++) {
        int j = LB_RandomBelow(k);
        char *swap = question->text[8 + i];
        question->text[8 + i] = question->text[8 + j];
        question->text[8 + j] = swap;
        if (c == i)
            c = j;
        else if (c == j)
            c = i;
    }
    int coin = LB_RandomBelow(31) & 1;
    int shown;
    if (coin || k == 1)
        shown = c;  // a question with one answer can only show that answer
    else
        shown = c == 0 ? 1 : c - 1;
    question->rightAnswer = static_cast<int16_t>(c);
    question->shownAnswer = static_cast<int16_t>(shown);
}
