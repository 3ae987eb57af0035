/*
 * Helpers for the game-rule tests. FatalMessage runs a body with the platform's exit turned into
 * an exception and returns what the body wrote to stderr, trimmed. FakeSubjects points the
 * database's subject globals at tables built from the given lists, and its destructor restores the
 * saved globals. SeedForFirstDraw tries seeds upward until the first draw matches.
 */
#include "tests/game_support.h"

#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

std::string FatalMessage(const std::function<void()> &body)
{
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    ::testing::internal::CaptureStderr();
    try {
        body();
    } catch (const PC_ExitRequest &) {
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    // The exit left the library marked as quitting; clearing the flag lets later calls run
    // normally.
    LB_Quitting = false;
    // LB_Quit prints "\n<message>\n".
    while (!err.empty() && err.back() == '\n')
        err.pop_back();
    while (!err.empty() && err.front() == '\n')
        err.erase(err.begin());
    return err;
}

FakeSubjects::FakeSubjects(const std::vector<std::vector<uint16_t>> &subjects)
    : lists_(subjects), savedSubjects_(DB_Subjects), savedSubjectCount_(DB_SubjectCount),
      savedQuestionCount_(DB_QuestionCount), savedOwner_(DB_QuestionSubject)
{
    // Count is one past the largest question number in any list, so lists {{0,4},{2}} give 5
    // questions. Numbers in no list keep owner 0.
    uint16_t count = 0;
    for (const auto &list : lists_)
        for (uint16_t q : list)
            count = std::max<uint16_t>(count, static_cast<uint16_t>(q + 1));
    owner_.assign(count, 0);
    for (size_t s = 0; s < lists_.size(); s++) {
        // These entries point into lists_'s buffers, and the globals set below point into members,
        // so they are valid only while this object lives.
        subjects_.push_back(QuestionList{"Subject", static_cast<uint16_t>(lists_[s].size()), lists_[s].data()});
        for (uint16_t q : lists_[s])
            owner_[q] = static_cast<uint16_t>(s);
    }
    DB_Subjects = subjects_.data();
    DB_SubjectCount = static_cast<uint16_t>(subjects_.size());
    DB_QuestionCount = count;
    DB_QuestionSubject = owner_.data();
}

FakeSubjects::~FakeSubjects()
{
    DB_Subjects = savedSubjects_;
    DB_SubjectCount = savedSubjectCount_;
    DB_QuestionCount = savedQuestionCount_;
    DB_QuestionSubject = savedOwner_;
}

uint32_t SeedForFirstDraw(int draw)
{
    // Has no bound: if no seed ever draws `draw`, this never returns.
    for (uint32_t seed = 0;; seed++) {
        LB_Srand(seed);
        if (LB_Rand() == draw)
            return seed;
    }
}
