// Device errors: the errno classes, the critical-error handler's decisions
// (with its dialog stubbed), the file services repeating an operation at the
// same position, and the failures planned by tests and by MW_FAULT.
#include "app/entry.h"
#include "platform/pc.h"
#include "platform/pc_internal.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "tests/support/power_on.h"
#include "tests/support/support.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The dialog as the tests answer it: what it was asked, and its answers in
// turn (1 Abort, 0 Retry).
std::vector<std::string> asked;
std::vector<uint8_t> answers;
bool inCriticalWhileAsked = false;
uint8_t StubDialog(const char *text)
{
    asked.push_back(text);
    inCriticalWhileAsked = LB_InCriticalError;
    uint8_t answer = answers.empty() ? 1 : answers.front();
    if (!answers.empty())
        answers.erase(answers.begin());
    return answer;
}

class DeviceErrors : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        asked.clear();
        answers.clear();
        // The library as running, without a screen: the handler installed,
        // its dialog stubbed.
        LB_Started = true;
        PC_SetDeviceErrorHandler(LB_CriticalError);
        LB_SetCriticalErrorDialog(StubDialog);
    }

    static PC_DeviceError Error(int error, PC_FileOp op = PC_FILE_READ, const char *file = "GENERAL.MWD")
    {
        PC_DeviceError e{};
        EXPECT_TRUE(PC_ClassifyDeviceError(op, error, &e));
        e.file = file;
        return e;
    }
};

}  // namespace

TEST(DeviceErrorClasses, ErrnoIsSortedInOnePlace)
{
    struct Case {
        PC_FileOp op;
        int error;
        bool device;
        uint8_t code, action;
    } cases[] = {
        {PC_FILE_READ, EIO, true, PC_CRIT_READ_FAULT, PC_ACTION_RETRY},
        {PC_FILE_WRITE, EIO, true, PC_CRIT_WRITE_FAULT, PC_ACTION_RETRY},
        {PC_FILE_OPEN, EIO, true, PC_CRIT_GENERAL_FAILURE, PC_ACTION_RETRY},
        {PC_FILE_READ, EAGAIN, true, PC_CRIT_GENERAL_FAILURE, PC_ACTION_DELAYED_RETRY},
        {PC_FILE_OPEN, EBUSY, true, PC_CRIT_GENERAL_FAILURE, PC_ACTION_DELAYED_RETRY},
        {PC_FILE_WRITE, ETXTBSY, true, PC_CRIT_GENERAL_FAILURE, PC_ACTION_DELAYED_RETRY},
        {PC_FILE_OPEN, EROFS, true, PC_CRIT_WRITE_PROTECTED, PC_ACTION_USER_RETRY},
        {PC_FILE_READ, ENXIO, true, PC_CRIT_NOT_READY, PC_ACTION_USER_RETRY},
        {PC_FILE_READ, ENODEV, true, PC_CRIT_NOT_READY, PC_ACTION_USER_RETRY},
        {PC_FILE_READ, ENOMEDIUM, true, PC_CRIT_NOT_READY, PC_ACTION_USER_RETRY},
        {PC_FILE_READ, ESTALE, true, PC_CRIT_NOT_READY, PC_ACTION_USER_RETRY},
        {PC_FILE_WRITE, ETIMEDOUT, true, PC_CRIT_NOT_READY, PC_ACTION_USER_RETRY},
        {PC_FILE_READ, EINTR, false, 0, 0},
        {PC_FILE_OPEN, ENOENT, false, 0, 0},
        {PC_FILE_OPEN, EACCES, false, 0, 0},
        {PC_FILE_WRITE, ENOSPC, false, 0, 0},
    };
    for (const Case &c : cases) {
        PC_DeviceError e{};
        ASSERT_EQ(PC_ClassifyDeviceError(c.op, c.error, &e), c.device) << std::strerror(c.error);
        if (!c.device)
            continue;
        EXPECT_EQ(e.code, c.code) << std::strerror(c.error);
        EXPECT_EQ(e.action, c.action) << std::strerror(c.error);
        EXPECT_EQ(e.device, PC_DEVICE_RETRY_ALLOWED | PC_DRIVE_C);  // a disk, retry allowed, drive C
        EXPECT_EQ(e.op, c.op);
    }
}

// Twenty retries are silent (successes do not refill the budget); the 21st
// asks, which refills it.
TEST_F(DeviceErrors, RetriesComeFromABudgetOfTwenty)
{
    const PC_DeviceError e = Error(EIO);
    answers = {0};
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(LB_CriticalError(&e), PC_RETRY);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(LB_InCriticalError);
    EXPECT_EQ(LB_CriticalError(&e), PC_RETRY);  // asked, and Retry chosen
    EXPECT_EQ(asked, std::vector<std::string>{"Error on Drive C"});
    EXPECT_TRUE(inCriticalWhileAsked);  // the status line's clock is left alone meanwhile
    EXPECT_FALSE(LB_InCriticalError);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(LB_CriticalError(&e), PC_RETRY);
    EXPECT_EQ(asked.size(), 1u);

    // A sharing violation waits for the next timer tick, then uses the budget.
    const PC_DeviceError busy = Error(EBUSY);
    const uint16_t tick = PC_PeekBiosWord(PC_BDA_TIMER_COUNT);
    answers = {0};
    EXPECT_EQ(LB_CriticalError(&busy), PC_RETRY);
    EXPECT_NE(PC_PeekBiosWord(PC_BDA_TIMER_COUNT), tick);
    EXPECT_EQ(asked.size(), 2u);  // the budget was used up
}

TEST_F(DeviceErrors, WhatTheUserIsAskedAndWhatAbortPrints)
{
    struct Case {
        PC_DeviceError error;
        uint8_t answer;
        const char *text;  // null: no dialog
        int result;
        const char *printed;
    } cases[] = {
        {Error(EROFS, PC_FILE_OPEN, "GENERAL.MWC"), 0, "Drive C is Write Protected", PC_RETRY, ""},
        {Error(EROFS, PC_FILE_OPEN, "GENERAL.MWC"), 1, "Drive C is Write Protected", PC_ABORT,
         "\nDrive C is Write Protected\nGENERAL.MWC: Read-only file system\n"},
        {Error(ENOMEDIUM), 1, "Error on Drive C", PC_ABORT, "\nError on Drive C\nGENERAL.MWD: No medium found\n"},
        {[] {
             PC_DeviceError e = Error(ETIMEDOUT);
             e.device &= static_cast<uint16_t>(~PC_DEVICE_RETRY_ALLOWED);  // no retry: no dialog
             return e;
         }(),
         0, nullptr, PC_ABORT, "\nError on Drive C\nGENERAL.MWD: Connection timed out\n"},
        {[] {
             PC_DeviceError e = Error(ETIMEDOUT);
             e.device |= PC_DEVICE_NOT_DISK;
             return e;
         }(),
         1, "Device Error", PC_ABORT, "\nDevice Error\nGENERAL.MWD: Connection timed out\n"},
        {[] {
             PC_DeviceError e = Error(EIO);
             e.action = PC_ACTION_ABORT;
             return e;
         }(),
         0, nullptr, PC_ABORT, "\nMS-DOS critical error required termination\nGENERAL.MWD: Input/output error\n"},
    };
    for (const Case &c : cases) {
        SetUp();
        answers = {c.answer};
        std::string err;
        int result = 0;
        ::testing::internal::CaptureStderr();
        result = LB_CriticalError(&c.error);
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(asked, c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        EXPECT_EQ(err, c.printed);
        EXPECT_EQ(LB_Started, c.result == PC_RETRY);  // Abort shuts the library down
    }

    // Before the library has started (or once it stopped) there is no dialog.
    SetUp();
    LB_Started = false;
    const PC_DeviceError e = Error(EROFS, PC_FILE_OPEN, "GENERAL.MWC");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LB_CriticalError(&e), PC_ABORT);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(asked.empty());
}

// A device error while the dialog of another is up is an Abort.
TEST_F(DeviceErrors, ASecondErrorInsideTheDialogAborts)
{
    static int inner = 0;
    LB_SetCriticalErrorDialog([](const char *) -> uint8_t {
        const PC_DeviceError again = Error(EROFS, PC_FILE_OPEN, "GENERAL.MWC");
        inner = LB_CriticalError(&again);
        return 0;
    });
    const PC_DeviceError e = Error(ENODEV);
    ::testing::internal::CaptureStderr();
    LB_CriticalError(&e);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(inner, PC_ABORT);
    EXPECT_EQ(err, "\nDrive C is Write Protected\nGENERAL.MWC: Read-only file system\n");
}

// A retried read reads the same bytes from the same position; an interrupted
// one is repeated without asking; an ordinary failure is the caller's.
TEST_F(DeviceErrors, FileServicesRepeatAtTheSamePosition)
{
    TempDir dir;
    dir.write("DATA.BIN", std::string("abcdefghij"));
    FILE *f = PC_OpenFile(dir.file("DATA.BIN").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    ASSERT_EQ(PC_ReadFile(f, buffer, 2), 2u);
    PC_InjectFileFault(PC_FILE_READ, "data.bin", EIO, 3);
    ASSERT_EQ(PC_ReadFile(f, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    EXPECT_TRUE(asked.empty());  // three silent retries

    PC_InjectFileFault(PC_FILE_READ, "DATA.BIN", EINTR, 2);
    EXPECT_EQ(PC_ReadByte(f), 'f');
    PC_InjectFileFault(PC_FILE_READ, "DATA.BIN", EACCES, 1);
    EXPECT_EQ(PC_ReadByte(f), EOF);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(PC_ReadByte(f), 'g');  // nothing was taken by the failure

    // A write-protected drive still opens files for reading: a planned EROFS
    // waits for an open that writes.
    dir.write("COPY.BIN", std::string("abc"));
    PC_InjectFileFault(PC_FILE_OPEN, "COPY.BIN", EROFS, 1);
    FILE *again = PC_OpenFile(dir.file("COPY.BIN").c_str(), "rb");
    EXPECT_NE(again, nullptr);
    PC_CloseFile(again);
    EXPECT_TRUE(asked.empty());
    answers = {0};
    EXPECT_TRUE(PC_WriteFileAtomic(dir.file("COPY.BIN").c_str(), "x", 1));
    EXPECT_EQ(asked, std::vector<std::string>{"Drive C is Write Protected"});
    EXPECT_EQ(ReadBytes(dir.file("COPY.BIN")).size(), 1u);
    asked.clear();

    // Abort ends the program with exit code 1.
    PC_InjectFileFault(PC_FILE_READ, "DATA.BIN", ENXIO, 1);
    answers = {1};
    std::string err;
    EXPECT_EQ(ExitCodeOf([f] {
                  char b[2];
                  PC_ReadFile(f, b, 2);
              },
                         err),
              1);
    PC_CloseFile(f);

    // Without the handler (before the library starts, or in the tools) a
    // device error is an ordinary failure.
    PC_SetDeviceErrorHandler(nullptr);
    PC_InjectFileFault(PC_FILE_OPEN, "DATA.BIN", EIO, 1);
    EXPECT_EQ(PC_OpenFile(dir.file("DATA.BIN").c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, EIO);
}

// An aborted save leaves the old file as it was and no temporary file; a
// retried one writes the whole file.
TEST_F(DeviceErrors, SavesAreWholeOrNotAtAll)
{
    TempDir dir;
    const std::string name = dir.file("GENERAL.MWC");
    dir.write("GENERAL.MWC", std::string("old contents"));
    const std::string data(3000, 'n');

    struct Case {
        PC_FileOp op;
        int error, count;
        std::vector<uint8_t> answers;
        int exitCode;  // -1: returns
        bool written;
    } cases[] = {
        {PC_FILE_OPEN, EROFS, 1, {1}, 1, false},   // Drive C is Write Protected, Abort
        {PC_FILE_WRITE, EIO, 21, {1}, 1, false},   // twenty retries, then Abort
        {PC_FILE_WRITE, EIO, 21, {0}, -1, true},   // ... or Retry
        {PC_FILE_OPEN, EROFS, 2, {0, 0}, -1, true},
        {PC_FILE_WRITE, ENOSPC, 1, {}, -1, false},  // an ordinary failure: false, no question
    };
    for (const Case &c : cases) {
        SetUp();
        dir.write("GENERAL.MWC", std::string("old contents"));
        answers = c.answers;
        PC_InjectFileFault(c.op, "GENERAL.MWC", c.error, c.count);
        bool ok = false;
        std::string err;
        EXPECT_EQ(ExitCodeOf([&] { ok = PC_WriteFileAtomic(name.c_str(), data.data(), data.size()); }, err),
                  c.exitCode)
            << std::strerror(c.error);
        EXPECT_EQ(ok, c.written);
        EXPECT_EQ(ReadBytes(name).size(), c.written ? data.size() : 12u);
        size_t files = 0;
        for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
            files++;
        EXPECT_EQ(files, 1u) << "a temporary file was left";
        EXPECT_EQ(asked.size(), c.answers.size());
    }
}

TEST(FaultPlans, EnvironmentValues)
{
    PowerOnReset();
    struct Case {
        const char *text;
        bool valid;
    } cases[] = {
        {"read:GENERAL.MWD:EIO", true},
        {"read:GENERAL.MWD:EIO:21", true},
        {"open:GENERAL.MWC:erofs:1,write:GENERAL.SAV:5:2", true},
        {"", false},
        {"read:GENERAL.MWD", false},
        {"seek:GENERAL.MWD:EIO", false},
        {"read::EIO", false},
        {"read:data/GENERAL.MWD:EIO", false},
        {"read:GENERAL.MWD:EWHAT", false},
        {"read:GENERAL.MWD:EIO:0", false},
        {"read:GENERAL.MWD:EIO:3x", false},
        {"read:GENERAL.MWD:EIO:1:2", false},
        {"read:GENERAL.MWD:EIO,", false},
    };
    for (const Case &c : cases) {
        char message[256] = "";
        EXPECT_EQ(PC_ParseFileFaults(c.text, message, sizeof message), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(std::string(message).rfind("MW_FAULT: ", 0), 0u) << message;
        }
        PC_ClearFileFaults();
    }

    // A malformed value ends the program at once, before its banner.
    TempDir dir;
    RunResult r = RunProgram(MW_BINARY, {"GENERAL"}, dir.path(), {{"MW_FAULT", "read:GENERAL.MWD"}});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("MW_FAULT: \"read:GENERAL.MWD\" is not OP:NAME:ERRNO[:COUNT]"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}
