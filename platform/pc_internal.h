// What the machine's files share among themselves: the decision about a
// failed file operation, and the planned failures of the tests.
#pragma once

#include "platform/pc.h"

enum class PCL_Outcome {
    Retry,  // repeat the operation at the same file position
    Fail,   // an ordinary failure: the caller's to report
    Abort,  // the program's run is over: clean up and exit with code 1
};
// What to do about operation `op` on `file` that failed with `error`.
PCL_Outcome PCL_FileError(PC_FileOp op, const char *file, int error);
// True, with *error set, when a failure is planned for this operation. A
// planned EROFS on opening applies only to the opens that write (`writing`):
// a read-only drive still opens files for reading.
bool PCL_PlannedFault(PC_FileOp op, const char *file, int *error, bool writing = false);
// Plans the failures named by MW_FAULT; a malformed value ends the program
// with exit code 2.
void PCL_FaultsFromEnvironment();

// Planned failures, for tests: the next `count` operations `op` on a file
// named `name` (compared without its folder and without regard to case) fail
// with `error` without touching the file. The environment variable MW_FAULT
// plans them for a whole run: "OP:NAME:ERRNO[:COUNT]", several separated by
// commas, OP one of open, read, write, ERRNO a name such as EIO or a number,
// COUNT 1 when left out (for example MW_FAULT=read:GENERAL.MWD:EIO:3). An
// EROFS planned on open waits for an open that writes. A malformed value
// ends the program at start with exit code 2.
void PC_InjectFileFault(PC_FileOp op, const char *name, int error, int count);
void PC_ClearFileFaults();
// Plans the faults of an MW_FAULT value; false with a message when malformed.
bool PC_ParseFileFaults(const char *text, char *message, size_t messageSize);
