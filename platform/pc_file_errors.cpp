// Device errors of file operations: the errno of a failed open, read or write
// sorted into the classes DOS reports as critical errors, the critical-error
// handler asked what to do about them, and the failures tests plan.
#include "platform/pc_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The critical-error handler that PCL_FileError consults. It stays null until
// PC_SetDeviceErrorHandler sets it, and while it is null every device error is treated as an
// ordinary failure.
PC_DeviceErrorHandler handler = nullptr;

// A test's planned failure: the next `count` operations of kind `op` on a file whose base name
// equals `name` (case ignored) fail with errno `error`.
struct PlannedFault {
    PC_FileOp op;
    std::string name;
    int error;
    int count;
};
// Planned failures in the order they were added. Entries that are used up stay here with a count
// of 0 until PC_ClearFileFaults.
std::vector<PlannedFault> faults;

// The part after the last '/', so a fault named "game.mwd" matches "data/GAME.MWD".
const char *BaseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

struct NamedErrno {
    const char *name;
    int value;
};
const NamedErrno kErrnoNames[] = {
    {"EIO", EIO},         {"EAGAIN", EAGAIN},     {"EBUSY", EBUSY},   {"ETXTBSY", ETXTBSY},
    {"EROFS", EROFS},     {"ENXIO", ENXIO},       {"ENODEV", ENODEV}, {"ENOMEDIUM", ENOMEDIUM},
    {"ESTALE", ESTALE},   {"ETIMEDOUT", ETIMEDOUT}, {"EINTR", EINTR}, {"ENOENT", ENOENT},
    {"EACCES", EACCES},   {"ENOSPC", ENOSPC},     {"EPERM", EPERM},   {"EFBIG", EFBIG},
};

// Accepts a name from the table (case ignored) or a decimal number from 1 to 4095: "eio" and "5"
// pass, while "0", "5x" and "" fail (strtol leaves *end at the terminator on empty text, hence the
// separate empty check).
bool ParseErrno(const std::string &text, int *value)
{
    for (const NamedErrno &e : kErrnoNames) {
        if (strcasecmp(text.c_str(), e.name) == 0) {
            *value = e.value;
            return true;
        }
    }
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v <= 0 || v > 4095)
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool ParseOp(const std::string &text, PC_FileOp *op)
{
    if (strcasecmp(text.c_str(), "open") == 0)
        *op = PC_FILE_OPEN;
    else if (strcasecmp(text.c_str(), "read") == 0)
        *op = PC_FILE_READ;
    else if (strcasecmp(text.c_str(), "write") == 0)
        *op = PC_FILE_WRITE;
    else
        return false;
    return true;
}

// Empty pieces are kept: "a::b" gives "a", "" and "b", and "" gives a single empty piece, which
// the parser then rejects.
std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

}  // namespace

bool PC_ClassifyDeviceError(PC_FileOp op, int error, PC_DeviceError *record)
{
    uint8_t code, action;
    switch (error) {
    case EIO:
        // An open that fails with EIO is neither a read nor a write, so DOS reports it as a
        // general failure.
        code = op == PC_FILE_WRITE ? PC_CRIT_WRITE_FAULT : op == PC_FILE_READ ? PC_CRIT_READ_FAULT
                                                                                 : PC_CRIT_GENERAL_FAILURE;
        action = PC_ACTION_RETRY;
        break;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
        code = PC_CRIT_GENERAL_FAILURE;  // DOS's sharing violation comes as a general failure
        action = PC_ACTION_DELAYED_RETRY;
        break;
    case EROFS:
        code = PC_CRIT_WRITE_PROTECTED;
        action = PC_ACTION_USER_RETRY;
        break;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ETIMEDOUT:
        code = PC_CRIT_NOT_READY;
        action = PC_ACTION_USER_RETRY;
        break;
    default:
        return false;
    }
    *record = PC_DeviceError{code, static_cast<uint16_t>(PC_DEVICE_RETRY_ALLOWED | PC_DRIVE_C), action, op,
                             nullptr, error};
    return true;
}

void PC_SetDeviceErrorHandler(PC_DeviceErrorHandler h)
{
    handler = h;
}

PCL_Outcome PCL_FileError(PC_FileOp op, const char *file, int error)
{
    // EINTR is repeated before classification, even with no handler set, because
    // PC_ClassifyDeviceError returns false for it.
    if (error == EINTR)
        return PCL_Outcome::Retry;
    PC_DeviceError record;
    if (!handler || !PC_ClassifyDeviceError(op, error, &record))
        return PCL_Outcome::Fail;
    record.file = file;
    // Any answer other than PC_RETRY is taken as Abort.
    return handler(&record) == PC_RETRY ? PCL_Outcome::Retry : PCL_Outcome::Abort;
}

void PC_InjectFileFault(PC_FileOp op, const char *name, int error, int count)
{
    // Counts of zero or below plan nothing.
    if (count > 0)
        faults.push_back(PlannedFault{op, name, error, count});
}

void PC_ClearFileFaults()
{
    faults.clear();
}

bool PCL_PlannedFault(PC_FileOp op, const char *file, int *error, bool writing)
{
    if (faults.empty() || !file)
        return false;
    const char *base = BaseName(file);
    for (PlannedFault &f : faults) {
        // A planned EROFS never fires on an open for reading. The entry is skipped and keeps its
        // count, so the next open for writing of that name takes it.
        if (f.op == op && f.count > 0 && strcasecmp(f.name.c_str(), base) == 0 &&
            (writing || op != PC_FILE_OPEN || f.error != EROFS)) {
            f.count--;
            *error = f.error;
            return true;
        }
    }
    return false;
}

bool PC_ParseFileFaults(const char *text, char *message, size_t messageSize)
{
    // Items are collected here first, so one bad item leaves `faults` unchanged. For example,
    // "read:GAME.MWD:EIO:3,write:X:EBOGUS" adds nothing.
    std::vector<PlannedFault> planned;
    for (const std::string &item : Split(text, ',')) {
        std::vector<std::string> parts = Split(item, ':');
        // Without a fourth field the fault fires once.
        PlannedFault f{PC_FILE_READ, "", 0, 1};
        bool ok = (parts.size() == 3 || parts.size() == 4) && ParseOp(parts[0], &f.op) && !parts[1].empty() &&
                  parts[1].find('/') == std::string::npos && ParseErrno(parts[2], &f.error);
        if (ok && parts.size() == 4) {
            char *end = nullptr;
            long count = std::strtol(parts[3].c_str(), &end, 10);
            // The count must be a whole decimal number from 1 to 1000000.
            ok = !parts[3].empty() && !*end && count >= 1 && count <= 1000000;
            f.count = static_cast<int>(count);
        }
        if (!ok) {
            std::snprintf(message, messageSize,
                          "MW_FAULT: \"%s\" is not OP:NAME:ERRNO[:COUNT] (OP open, read or write; ERRNO such as EIO)",
                          item.c_str());
            return false;
        }
        f.name = parts[1];
        planned.push_back(f);
    }
    faults.insert(faults.end(), planned.begin(), planned.end());
    return true;
}

void PCL_FaultsFromEnvironment()
{
    const char *text = std::getenv("MW_FAULT");
    if (!text || !*text)
        return;
    char message[256];
    if (!PC_ParseFileFaults(text, message, sizeof message)) {
        std::fprintf(stderr, "%s\n", message);
        PC_Exit(2);
    }
}
