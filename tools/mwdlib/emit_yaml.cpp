// A database image written back as the native question-set format, with the
// quoting YAML needs, so that compiling it again gives the same database.
#include "tools/mwdlib/emit_yaml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

namespace mwt {

namespace {

// True when the text, in lower case, is one of the words YAML readers take as null or a boolean;
// YamlScalar then quotes it, so "Yes" stays a string.
bool Special(const std::string &t)
{
    std::string l;
    for (char c : t)
        l += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const char *w : {"null", "~", "true", "false", "yes", "no", "on", "off", "y", "n"})
        if (l == w)
            return true;
    return false;
}

// The prefix followed by the number with at least two digits: ("SW", 2) gives "SW02" and ("HQ",
// 12) gives "HQ12".
std::string Number(const char *prefix, int n)
{
    char buf[16];
    snprintf(buf, sizeof buf, "%s%02d", prefix, n);
    return buf;
}

// Collects output lines, each indented by the given number of spaces; Pair quotes the value only
// as far as YamlScalar finds it needs.
class Writer {
public:
    void Line(int indent, const std::string &text) { out += std::string(static_cast<size_t>(indent), ' ') + text + "\n"; }
    void Pair(int indent, const std::string &key, const std::string &value) { Line(indent, key + ": " + YamlScalar(value)); }
    std::string out;
};

// Splits a humour rule into the comment id and its condition. The rule must start with a run of
// exactly four letters or digits: "ABCD  x > 3" gives "ABCD" and "x > 3", while "ABC x" or "ABCDE
// x" fail. `when` is empty when nothing but blanks follows.
bool Indicator(const std::string &rule, std::string &id, std::string &when)
{
    size_t n = 0;
    while (n < rule.size() && isalnum(static_cast<unsigned char>(rule[n])))
        n++;
    if (n != 4)
        return false;
    id = rule.substr(0, 4);
    size_t start = rule.find_first_not_of(" \t\n\r\v\f", 4);
    when = start == std::string::npos ? std::string() : rule.substr(start);
    return true;
}

}  // namespace

std::string YamlScalar(const std::string &t, bool flow)
{
    // Plain only when YAML readers cannot take it for anything else: starting
    // with a letter, digit or '(', no ": " or " #", and inside [ ] only
    // letters, digits, spaces and . ' ( ) / - (some readers trip on "?," there).
    bool plain = !t.empty() && (isalnum(static_cast<unsigned char>(t[0])) || t[0] == '(') && t.back() != ' ' &&
                 t.back() != ':' && t.find(": ") == std::string::npos && t.find(" #") == std::string::npos &&
                 !Special(t);
    // Any byte outside printable ASCII forces quotes. Inside a flow list, any punctuation other
    // than the listed characters also forces quotes.
    for (char c : t) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126)
            plain = false;
        else if (flow && !isalnum(u) && std::string(" .'()/-").find(c) == std::string::npos)
            plain = false;
    }
    if (plain)
        return t;
    // The quoted form escapes '"' and '\' with a backslash and writes other bytes as \xHH: a tab
    // becomes \x09.
    std::string q = "\"";
    for (char c : t) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (u < 32 || u > 126) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02X", u);
            q += buf;
        } else {
            q += c;
        }
    }
    return q + "\"";
}

// Resources written by a structured section go into `used`, so the closing resources section holds
// only what is left. Notes go into the output as YAML comments and also into `*notes` when it is
// given.
std::string ImageToYaml(const Image &image, const std::string &from, std::string *notes)
{
    Writer w;
    std::set<std::string> used;
    // Null when the image has no resource of that name.
    auto res = [&](const std::string &name) -> const std::string * {
        const std::string *r = image.Resource(name);
        return r;
    };
    auto note = [&](const std::string &n) {
        if (notes)
            *notes += n + "\n";
        w.Line(0, "# " + n);
    };
    w.Line(0, "# Question set written by mwdump from " + from + ".");
    w.Line(0, "");

    // The database section.
    Writer db;
    // Resources written under their key exactly as they are.
    const std::pair<const char *, const char *> plain[] = {
        {"name", "DBNM"}, {"title", "TITL"}, {"author", "DBAT"}, {"cover", "CVAR"}, {"editor", "DBED"},
    };
    for (const auto &[key, name] : plain)
        if (const std::string *r = res(name)) {
            db.Pair(2, key, *r);
            used.insert(name);
        }
    // "0" and "1" become named editions, and any other text of one to five digits is written as it
    // is. Any other text is never marked used, so it is kept among the resources.
    if (const std::string *r = res("ISSS")) {
        bool digits = !r->empty() && r->size() <= 5 && r->find_first_not_of("0123456789") == std::string::npos;
        if (*r == "0")
            db.Pair(2, "edition", "shareware");
        else if (*r == "1")
            db.Pair(2, "edition", "catalog");
        else if (digits)
            db.Pair(2, "edition", *r);
        if (digits)
            used.insert("ISSS");
    }
    // Writes a paragraph resource and its numbered lines, up to the last line that is not empty.
    // With SW02 to SW11 and SW05 the last non-empty one, four lines are written, and missing ones
    // are written as empty strings. Empty lines past the last one are marked used and dropped;
    // missing ones cannot be.
    auto box = [&](const char *key, const char *para, const char *prefix, int first, int count) {
        const std::string *p = res(para);
        if (!p)
            return;
        db.Line(2, std::string(key) + ":");
        db.Pair(4, "paragraph", *p);
        used.insert(para);
        int last = 0;
        for (int i = 0; i < count; i++) {
            const std::string *l = res(Number(prefix, first + i));
            if (l && !l->empty())
                last = i + 1;
        }
        if (last > 0)
            db.Line(4, "lines:");
        for (int i = 0; i < count; i++) {
            std::string name = Number(prefix, first + i);
            const std::string *l = res(name);
            if (i < last)
                db.Line(6, "- " + YamlScalar(l ? *l : std::string()));
            if (l && (i < last || l->empty()))
                used.insert(name);
        }
    };
    box("shareware", "SW01", "SW", 2, 10);
    box("bbs", "AB21", "AB", 22, 4);
    // Written only when both lines exist; otherwise either one falls to the resources section.
    if (res("AB11") && res("AB12")) {
        db.Line(2, "attention:");
        db.Line(4, "- " + YamlScalar(*res("AB11")));
        db.Line(4, "- " + YamlScalar(*res("AB12")));
        used.insert("AB11");
        used.insert("AB12");
    }
    // The section is written only when at least one of its keys was found.
    if (!db.out.empty()) {
        w.Line(0, "database:");
        w.out += db.out;
        w.Line(0, "");
    }

    // Subjects. A question listed by several subjects is written under one
    // of them, with the others in `also-in`. Compiling numbers the questions
    // in the order written, subject after subject, so each question goes
    // under the first subject listing it that does not come before the
    // previous question's: then the numbers come back as they are.
    std::vector<std::vector<size_t>> listing(image.questions.size());
    // For each question, the subjects that list it, each subject once; indices past the question
    // list are ignored.
    for (size_t s = 0; s < image.subjects.size(); s++)
        for (uint16_t q : image.subjects[s].questions)
            if (q < listing.size() && std::find(listing[q].begin(), listing[q].end(), s) == listing[q].end())
                listing[q].push_back(s);
    std::vector<size_t> home(image.questions.size(), 0);
    size_t current = 0;
    bool renumbered = false;
    // Example: question 0 listed by subjects 1 and 3 goes under 1, and `current` becomes 1.
    // Question 1, listed only by subject 0, finds none from 1 on, so it goes under its last
    // subject 0 and the set is marked renumbered.
    for (size_t q = 0; q < image.questions.size(); q++) {
        std::vector<size_t> &l = listing[q];
        std::sort(l.begin(), l.end());
        auto next = std::lower_bound(l.begin(), l.end(), current);
        if (l.empty() && !image.subjects.empty()) {
            // Listed by no subject: the game shows it under the first one.
            home[q] = current;
            note("question #" + std::to_string(q) + " is listed by no subject; it is written under '" +
                 image.subjects[current].name + "'");
        } else if (next != l.end()) {
            current = home[q] = *next;
        } else {
            home[q] = l.back();
            renumbered = true;
        }
    }
    if (renumbered)
        note("the subjects list their questions out of order: compiling this set numbers them anew");
    w.Line(0, "subjects:");
    for (size_t s = 0; s < image.subjects.size(); s++) {
        w.Line(2, "- name: " + YamlScalar(image.subjects[s].name));
        // A subject whose questions are all written under others lists them
        // through their `also-in`.
        bool own = std::find(home.begin(), home.end(), s) != home.end();
        w.Line(4, own ? "questions:" : "questions: []");
        for (size_t q = 0; q < image.questions.size(); q++) {
            if (home[q] != s)
                continue;
            const ImageQuestion &iq = image.questions[q];
            // Slots 8 to 15 that are present, in order; the last becomes `answer` and the ones
            // before it the `wrong` list.
            std::vector<std::string> answers;
            for (size_t k = 8; k < 16; k++)
                if (iq.Has(k))
                    answers.push_back(std::string(iq.Slot(k)));
            w.Line(6, "- question: " + YamlScalar(std::string(iq.Slot(0))));
            if (!answers.empty()) {
                w.Pair(8, "answer", answers.back());
                answers.pop_back();
            }
            if (!answers.empty()) {
                std::string list;
                for (const std::string &a : answers)
                    list += (list.empty() ? "" : ", ") + YamlScalar(a, true);
                w.Line(8, "wrong: [" + list + "]");
            }
            if (iq.Has(1))
                w.Pair(8, "hint", std::string(iq.Slot(1)));
            if (iq.Has(2))
                w.Pair(8, "reference", std::string(iq.Slot(2)));
            // Slots 3 to 7 have no named key and are written as slot3 to slot7.
            for (size_t k = 3; k < 8; k++)
                if (iq.Has(k))
                    w.Pair(8, "slot" + std::to_string(k), std::string(iq.Slot(k)));
            // The other subjects listing the question, in subject order, since each listing was
            // sorted above.
            std::string also;
            for (size_t other : listing[q])
                if (other != s)
                    also += (also.empty() ? "" : ", ") + YamlScalar(image.subjects[other].name, true);
            if (!also.empty())
                w.Line(8, "also-in: [" + also + "]");
        }
    }

    // Humour rules: HQ00, HQ01... until one is missing, as the game reads them.
    Writer humor;
    std::map<std::string, int> ruleUses;
    // Reads at most HQ00 to HQ99.
    for (int n = 0; n < 100; n++) {
        const std::string *rule = res(Number("HQ", n));
        if (!rule)
            break;
        std::string id, when;
        // The rule never goes into `used`, so its text still comes out in the resources section.
        if (!Indicator(*rule, id, when)) {
            note("rule " + Number("HQ", n) + " has no four-character name and is left out: " + *rule);
            continue;
        }
        used.insert(Number("HQ", n));
        humor.Line(2, "- when: " + YamlScalar(when));
        // A VOID rule has a condition and no comment to say.
        if (id == "VOID")
            continue;
        humor.Pair(4, "id", id);
        const std::string *c = res(id);
        if (!c) {
            note("rule " + Number("HQ", n) + " names the comment " + id + ", which the database lacks");
            continue;
        }
        // After the '*', the text names other comments, each ended by one whitespace character:
        // "*AB CD" names AB and CD. Two blanks in a row give an empty name, which makes the list
        // incomplete.
        if (!c->empty() && (*c)[0] == '*') {
            std::vector<std::string> names;
            std::string cur;
            for (char ch : c->substr(1)) {
                if (isspace(static_cast<unsigned char>(ch))) {
                    names.push_back(cur);
                    cur.clear();
                } else {
                    cur += ch;
                }
            }
            names.push_back(cur);
            bool complete = true;
            for (const std::string &nm : names)
                complete &= !nm.empty() && res(nm) != nullptr;
            // The rule's condition and id are already written, but the list resource is left out
            // of `used`, so it appears under resources.
            if (!complete) {
                note("the list " + id + " names comments the database lacks; it is kept as a resource");
                continue;
            }
            humor.Line(4, "say-one-of:");
            for (const std::string &nm : names) {
                humor.Line(6, "- id: " + YamlScalar(nm));
                humor.Pair(8, "text", *res(nm));
                used.insert(nm);
            }
            used.insert(id);
        } else {
            humor.Pair(4, "say", *c);
            used.insert(id);
        }
    }
    if (!humor.out.empty()) {
        w.Line(0, "");
        w.Line(0, "humor:");
        w.out += humor.out;
    }

    if (!image.browse.empty()) {
        w.Line(0, "");
        w.Line(0, "browse:");
        for (const ImageList &b : image.browse)
            w.Line(2, "- " + YamlScalar(b.name));
    }

    // Every resource not written above, in the image's order; inserting each name skips any later
    // resource of the same name.
    Writer rest;
    for (const auto &[name, text] : image.resources)
        if (!used.count(name)) {
            rest.Line(2, YamlScalar(name) + ": " + YamlScalar(text));
            used.insert(name);
        }
    if (!rest.out.empty()) {
        w.Line(0, "");
        w.Line(0, "resources:");
        w.out += rest.out;
    }
    return w.out;
}

}  // namespace mwt
