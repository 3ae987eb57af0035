// Device errors, as DOS's critical errors: the decision between a silent
// retry, a retry after a tick, asking the user, and ending the program, with
// the budget of automatic retries.
#include "system/lb.h"

#include "platform/pc.h"
#include "system/lb_internal.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kRetryBudget = 20;

int16_t retryBudget = kRetryBudget;
LB_CriticalDialog dialog = nullptr;

uint32_t BiosTicks()
{
    return static_cast<uint32_t>(PC_PeekBiosWord(PC_BDA_TIMER_COUNT)) |
           static_cast<uint32_t>(PC_PeekBiosWord(PC_BDA_TIMER_COUNT + 2)) << 16;
}

int Retry()
{
    LB_InCriticalError = false;
    return PC_RETRY;
}

// The end of the run: the display back in text mode, then the reason, the
// file and what the system said about it.
int Terminate(const char *text, const PC_DeviceError *error)
{
    LB_Quitting = true;
    LB_Shutdown();
    std::fflush(stdout);
    std::fprintf(stderr, "\n%s\n%s: %s\n", text, error->file ? error->file : "", std::strerror(error->error));
    std::fflush(stderr);
    return PC_ABORT;
}

// "Device Error", "Drive C is Write Protected" or "Error on Drive C".
void Describe(const PC_DeviceError *error, char *text, size_t size)
{
    const char drive = static_cast<char>('A' + (error->device & 0xFF));
    if (error->device & PC_DEVICE_NOT_DISK)
        std::snprintf(text, size, "Device Error");
    else if (error->code == PC_CRIT_WRITE_PROTECTED)
        std::snprintf(text, size, "Drive %c is Write Protected", drive);
    else
        std::snprintf(text, size, "Error on Drive %c", drive);
}

int AskUser(const PC_DeviceError *error)
{
    char text[64];
    Describe(error, text, sizeof text);
    retryBudget = kRetryBudget;
    bool abort = !(error->device & PC_DEVICE_RETRY_ALLOWED) || LB_CriticalErrorDialog(text);
    return abort ? Terminate(text, error) : Retry();
}

int AutomaticRetry(const PC_DeviceError *error)
{
    if (retryBudget == 0)
        return AskUser(error);  // which refills the budget
    retryBudget--;
    return Retry();
}

}  // namespace

int LB_CriticalError(const PC_DeviceError *error)
{
    // A second device error while the first is still being decided (from
    // inside its dialog) ends the program.
    if (LB_InCriticalError) {
        char text[64];
        Describe(error, text, sizeof text);
        return Terminate(text, error);
    }
    const uint32_t deadline = BiosTicks() + 1;
    LB_InCriticalError = true;
    switch (error->action) {
    case PC_ACTION_RETRY:
        return AutomaticRetry(error);
    case PC_ACTION_DELAYED_RETRY:
        // At least until the next timer tick.
        while (static_cast<int32_t>(BiosTicks() - deadline) < 0)
            PC_Halt();
        return AutomaticRetry(error);
    case PC_ACTION_ABORT_CLEANUP:
    case PC_ACTION_ABORT:
        return Terminate("MS-DOS critical error required termination", error);
    default:
        return AskUser(error);
    }
}

uint8_t LB_CriticalErrorDialog(const char *text)
{
    if (!LB_Started || !dialog)
        return 1;
    return dialog(text);
}

void LB_SetCriticalErrorDialog(LB_CriticalDialog d)
{
    dialog = d;
}

void LBL_ResetCritical()
{
    retryBudget = kRetryBudget;
    dialog = nullptr;
    PC_SetDeviceErrorHandler(nullptr);
}
