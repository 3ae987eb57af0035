// Humour comments: the database's rules (resources HQ00, HQ01, ...) are read
// once; after an answer the first rule that holds names the comment to show.
#include "game/humor.h"

#include "game/chars.h"
#include "game/game.h"
#include "system/lb.h"

#include <cstdio>
#include <cstring>

namespace {

// Holds the latest comment; CheckHumor returns a pointer into it, so each call overwrites the text
// the previous call returned.
char comment[COMMENT_BUFFER];

// Reads the resource `name` into the comment buffer, cut to its size.
void ReadComment(const char *name)
{
    // Resource names have one to four characters; no other name can exist.
    size_t len = std::strlen(name);
    char *text = (len >= 1 && len <= 4) ? DB_ReadResource(name) : nullptr;
    if (!text)
        LB_Quit("CheckHumor: Resource %s missing", name);
    // Text longer than the buffer is cut to COMMENT_BUFFER - 1 characters before the resource is
    // released.
    std::snprintf(comment, sizeof comment, "%s", text);
    LB_Free(text);
}

}  // namespace

void ReadHumorExprs()
{
    // Reads HQ00, HQ01 and so on, stopping at the first number with no resource, so rules after a
    // gap are never read.
    for (int n = 0; n < HUMOR_MAX_RULES; n++) {
        char name[8];
        std::snprintf(name, sizeof name, "HQ%02d", n);
        char *text = DB_ReadResource(name);
        if (!text)
            break;
        ScanHumorExpr(text);
        LB_Free(text);
    }
}

void LoadHumorVars(int player)
{
    const Player &p = players[player];
    const PlayerStats &s = p.stats;
    const PlayerOptions &o = p.options;
    // Copies the game-wide and per-player kept variables in, so the rules see what earlier calls
    // stored.
    for (int i = 0; i < HUMOR_KEPT_VARS; i++) {
        humorVars[HV_VARA + i].value = gameState.var[i];
        humorVars[HV_PVARA + i].value = p.pvar[i];
    }
    humorVars[HV_RANDOM].value = static_cast<int16_t>(LB_RandomBelow(100));
    const int16_t stats[] = {
        s.correct, s.curcorrect, s.seqcorrect, s.prevcorrect,
        s.missed, s.curmissed, s.seqmissed,
        s.hints, s.curhint, s.seqhints,
        s.bonuses, s.curbonus, s.seqbonuses,
        s.timeouts, s.curtimeout, s.seqtimeouts,
        o.difficulty,
        o.oppointselect, o.optimedplay, o.opsound, o.oprandomize, o.opshowanswer, o.ophumor,
        o.ophints, o.ophintpenalty, o.oprepeatwrong, o.opiconbonus, o.opiconpenalty,
    };
    // This checks only the count; the order of the array must still match the HV_ names from
    // HV_CORRECT on.
    static_assert(HV_CORRECT + sizeof stats / sizeof stats[0] == HUMOR_VARS);
    for (size_t i = 0; i < sizeof stats / sizeof stats[0]; i++)
        humorVars[HV_CORRECT + i].value = stats[i];
}

void StoreHumorVars(int player)
{
    // Writes the kept variables back, so values the rules assign carry over to later answers.
    for (int i = 0; i < HUMOR_KEPT_VARS; i++) {
        gameState.var[i] = humorVars[HV_VARA + i].value;
        players[player].pvar[i] = humorVars[HV_PVARA + i].value;
    }
}

void PickRandomWord(const char *list, char *name, size_t size)
{
    // Words are counted as separators plus one, so two spaces in a row make an empty word that can
    // be picked.
    int names = 1;
    for (const char *p = list; *p; p++)
        if (IsSpace(*p))
            names++;
    int k = LB_RandomBelow(names);
    const char *p = list;
    for (; k > 0; k--) {
        while (!IsSpace(*p))
            p++;
        p++;
    }
    size_t n = 0;
    while (p[n] && !IsSpace(p[n]))
        n++;
    if (size == 0)
        return;
    if (n > size - 1)
        n = size - 1;
    std::memcpy(name, p, n);
    name[n] = '\0';
}

const char *CheckHumor(int player)
{
    LoadHumorVars(player);
    const char *result = nullptr;
    for (const HumorExpr *e = humorExprs; e; e = e->next) {
        if (!ParseHumorExpr(e) || std::strcmp(e->indicator, "VOID") == 0)
            continue;
        ReadComment(e->indicator);
        if (comment[0] == '*') {
            char name[COMMENT_BUFFER];
            // The name is copied out first because ReadComment overwrites comment.
            PickRandomWord(comment + 1, name, sizeof name);
            ReadComment(name);
        }
        result = comment;
        break;
    }
    StoreHumorVars(player);
    return result;
}

const char *MaybeHumorComment(int player)
{
    if (humorExprCount == 0)
        return nullptr;
    // CheckHumor runs even when its comment is dropped, so the rules' variables are still updated;
    // the text is returned only when LB_Rand() gives at most 10922.
    const char *text = CheckHumor(player);
    if (LB_Rand() > 10922)
        return nullptr;
    return text;
}
