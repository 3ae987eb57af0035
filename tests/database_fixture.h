// The database tests' fixture: a temporary folder to write databases into,
// and the machine at power-on around every test (the program's exit turned
// into an exception).
#pragma once

#include "database/database.h"
#include "database/db_internal.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/support/db_builder.h"
#include "tests/support/power_on.h"
#include "tests/support/support.h"
#include "toolkit/toolkit_internal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class DatabaseTest : public PowerOnTest {
protected:

    std::string Name() const { return dir.file("QUIZ"); }
    void Open(const std::vector<uint8_t> &bytes)
    {
        dir.write("QUIZ.MWD", bytes);
        DB_OpenDatabase(Name().c_str());
    }

    // The fatal message that `body` ends the program with, "" when it returns.
    // A fatal end must have exit code 1.
    template <typename F> std::string Fatal(F body)
    {
        ::testing::internal::CaptureStderr();
        int code = 0;
        try {
            body();
        } catch (const PC_ExitRequest &e) {
            code = e.code;
        }
        std::string err = ::testing::internal::GetCapturedStderr();
        LB_Quitting = false;
        // A fatal end leaves the opening's status text and window behind.
        WNL_Reset();
        MNL_Reset();
        if (code == 0)
            return err;
        EXPECT_EQ(code, 1);
        // LB_Quit writes a line end, the message and a line end.
        if (err.size() >= 2 && err.front() == '\n' && err.back() == '\n')
            return err.substr(1, err.size() - 2);
        return "(unframed) " + err;
    }
    std::string OpenFails(const std::vector<uint8_t> &bytes)
    {
        return Fatal([&] { Open(bytes); });
    }

    TempDir dir;
};

// A builder holding one sound question, one subject and one browse word: the
// smallest base for a test that changes one thing.
inline MwdBuilder OneQuestion()
{
    MwdBuilder b;
    int q = b.AddQuestion({{0, "What is it?"}, {8, "It."}});
    b.AddSubject("Things", {static_cast<uint16_t>(q)});
    b.AddBrowse("Things", {static_cast<uint16_t>(q)});
    return b;
}
