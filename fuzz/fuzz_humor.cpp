// The humour rules: arbitrary expression texts scanned and evaluated over
// arbitrary statistics. The input is a player record (its statistics,
// options and kept variables; missing bytes are 0), then expression texts
// separated by NUL bytes. Errors of the language are caught as they come.
#include "game/game.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct HumorError {};

bool Setup()
{
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    SetHumorErrorHandler([](const char *) { throw HumorError{}; });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = Setup();
    (void)ready;
    uint8_t record[PLAYER_BYTES] = {};
    size_t head = size < PLAYER_BYTES ? size : PLAYER_BYTES;
    std::memcpy(record, data, head);
    UnpackPlayer(record, players[0]);
    std::memcpy(gameState.var, players[0].pvar, sizeof gameState.var);
    LB_Srand(players[0].stats.score);

    std::string texts(reinterpret_cast<const char *>(data) + head, size - head);
    texts.push_back('\0');
    for (const char *t = texts.c_str(); t < texts.c_str() + texts.size(); t += std::strlen(t) + 1) {
        try {
            ScanHumorExpr(t);
        } catch (const HumorError &) {
        }
    }
    LoadHumorVars(0);
    for (const HumorExpr *e = humorExprs; e; e = e->next) {
        try {
            ParseHumorExpr(e);
        } catch (const HumorError &) {
        }
        if (EvalStackDepth() < 0 || EvalStackDepth() > EVAL_STACK_SIZE)
            std::abort();
    }
    StoreHumorVars(0);
    try {
        // Every rule that holds names a comment the database must have.
        MaybeHumorComment(0);
    } catch (const HumorError &) {
    } catch (const PC_ExitRequest &) {
        LB_Quitting = false;
    }
    ResetHumor();
    LB_FreeAll();
    return 0;
}
