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
// True, with *error set, when a failure is planned for this operation.
bool PCL_PlannedFault(PC_FileOp op, const char *file, int *error);
// Plans the failures named by MW_FAULT; a malformed value ends the program
// with exit code 2.
void PCL_FaultsFromEnvironment();
