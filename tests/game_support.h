// Helpers for tests of the game's rules: fatal ends caught as messages (the
// display tests use it too), made-up subject tables and seeds. The clean slate
// between cases is the power-on reset (ResetGameData, PowerOnReset).
#pragma once

#include "tests/support/power_on.h"

#include <functional>
#include <string>

// Runs `body` with the program's exit turned into an exception. Returns the
// fatal message it ended with ("" when it ended normally or did not end),
// and puts the library back to a running state.
std::string FatalMessage(const std::function<void()> &body);

#include <cstdint>
#include <vector>

// The database's subject tables made up in memory for the engine's rules:
// subject s lists the question numbers given for it. Restores the previous
// tables when it goes.
class FakeSubjects {
public:
    explicit FakeSubjects(const std::vector<std::vector<uint16_t>> &subjects);
    ~FakeSubjects();
    FakeSubjects(const FakeSubjects &) = delete;
    FakeSubjects &operator=(const FakeSubjects &) = delete;

private:
    std::vector<std::vector<uint16_t>> lists_;
    std::vector<struct QuestionList> subjects_;
    std::vector<uint16_t> owner_;
    struct QuestionList *savedSubjects_;
    uint16_t savedSubjectCount_, savedQuestionCount_;
    uint16_t *savedOwner_;
};

// A seed whose first draw is `draw`.
uint32_t SeedForFirstDraw(int draw);
