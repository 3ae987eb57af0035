// A database read with the game's own reader, in the game's modelled memory,
// into an image: every question, subject, browse word and resource.
#include "tools/mwdlib/read_image.h"

#include <cstdio>
#include <set>

#include "database/database.h"
#include "platform/pc.h"
#include "system/lb.h"

namespace mwt {

namespace {

void CollectName(const char *name, uint16_t, void *user)
{
    static_cast<std::vector<std::string> *>(user)->push_back(name);
}

}  // namespace

bool ReadDatabaseImage(const std::string &path, Image &image, std::string &error, uint32_t memory)
{
    image = Image{};
    std::string name = path;
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char &c : ext)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (ext == ".MWD")
            name.resize(name.size() - 4);
    }
    PC_Startup();
    PC_SetExitHook(PC_ThrowOnExit);
    uint32_t budget = LB_MemoryBudget();
    if (memory)
        LB_SetMemoryBudget(memory);
    // The reader reports a broken file on the standard error stream and ends
    // the program; here the end becomes an exception and the message stays.
    bool ok = true;
    try {
        DB_OpenDatabase(name.c_str());
        for (int q = 0; q < DB_QuestionCount; q++) {
            QuestionRecord *r = DB_ReadQuestion(q);
            ImageQuestion iq;
            for (size_t s = 0; s < 16; s++)
                if (r->text[s])
                    iq.Set(s, r->text[s]);
            DB_FreeQuestion(r);
            image.questions.push_back(std::move(iq));
        }
        for (uint16_t s = 0; s < DB_SubjectCount; s++) {
            const QuestionList &l = DB_Subjects[s];
            image.subjects.push_back({l.name, std::vector<uint16_t>(l.questions, l.questions + l.count)});
        }
        for (uint16_t b = 0; b < DB_BrowseCount; b++) {
            const QuestionList &l = DB_BrowseIndex[b];
            image.browse.push_back({l.name, std::vector<uint16_t>(l.questions, l.questions + l.count)});
        }
        std::vector<std::string> names;
        DB_ResourceNames(CollectName, &names);
        std::set<std::string> seen;
        for (const std::string &n : names) {
            // A name given twice is read as its first resource, as the game reads it.
            if (!seen.insert(n).second)
                continue;
            char *text = DB_ReadResource(n.c_str());
            image.resources.push_back({n, text ? std::string(text) : std::string()});
            LB_Free(text);
        }
    } catch (const PC_ExitRequest &) {
        ok = false;
        error = "the game's database reader refuses " + path;
    }
    DB_CloseDatabase();
    LB_Quitting = false;
    LB_SetMemoryBudget(budget);
    PC_SetExitHook(nullptr);
    return ok;
}

}  // namespace mwt
