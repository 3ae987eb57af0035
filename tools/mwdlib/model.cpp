// Merging question sets read from several source files into one: subjects
// of the same name are joined, a resource given twice is an error, browse
// words and humour rules are appended.
#include "tools/mwdlib/model.h"

#include <map>

namespace mwt {

void MergeSets(QuestionSet &into, QuestionSet &&from, Diagnostics &diag)
{
    // Holds the names already in `into` with their indices; each resource taken from `from` is
    // entered too, so a name given twice within `from` is also reported.
    std::map<std::string, size_t> known;
    for (size_t i = 0; i < into.resources.size(); i++)
        known[into.resources[i].name] = i;
    // With a second database section, its `database.` resources are skipped below, so this one
    // error stands for all of them.
    bool secondDatabase = into.databaseGiven && from.databaseGiven;
    if (secondDatabase)
        diag.error(from.databaseAt, "the database section is given again (first at " + into.databaseAt.str() +
                                        "); one input holds it");
    else if (from.databaseGiven) {
        into.databaseGiven = true;
        into.databaseAt = from.databaseAt;
    }
    for (Resource &r : from.resources) {
        if (secondDatabase && r.key.rfind("database.", 0) == 0)
            continue;
        auto it = known.find(r.name);
        if (it != known.end()) {
            const Resource &old = into.resources[it->second];
            // The first resource stays; the later one is reported at its own place and dropped.
            diag.error(r.text.at, r.key + " is given again (first at " + old.text.at.str() + ")");
            continue;
        }
        known[r.name] = into.resources.size();
        into.resources.push_back(std::move(r));
    }
    for (Subject &s : from.subjects) {
        Subject *same = nullptr;
        // Scans every subject of `into`, so the last of several with this name takes the
        // questions; a subject appended earlier in this loop is found too.
        for (Subject &t : into.subjects)
            if (t.name.value == s.name.value)
                same = &t;
        if (!same) {
            into.subjects.push_back(std::move(s));
            continue;
        }
        for (Question &q : s.questions)
            same->questions.push_back(std::move(q));
    }
    if (from.browseGiven) {
        // Keeps the place of the first browse section given.
        if (!into.browseGiven)
            into.browseAt = from.browseAt;
        into.browseGiven = true;
    }
    for (Text &t : from.browse)
        into.browse.push_back(std::move(t));
    for (HumorRule &r : from.rules)
        into.rules.push_back(std::move(r));
}

}  // namespace mwt
