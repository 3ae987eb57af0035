// The compiler proper: a question set checked against every limit of the
// format and the game, and turned into a database image with its humour
// resources and browse words; also what the game's tables will take of its
// memory.
#include "tools/mwdlib/compile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "database/database.h"
#include "database/db_format.h"
#include "system/lb.h"
#include "tools/mwdlib/browse.h"
#include "tools/mwdlib/checks.h"
#include "tools/mwdlib/humor.h"
#include "tools/mwdlib/memory.h"

namespace mwt {

const char *const kFixedResources[24] = {
    "TITL", "DBNM", "DBAT", "CVAR", "DBED", "ISSS", "SW01", "SW02", "SW03", "SW04", "SW05", "SW06",
    "SW07", "SW08", "SW09", "SW10", "SW11", "AB11", "AB12", "AB21", "AB22", "AB23", "AB24", "AB25",
};

namespace {

// The Info boxes the game can open, with the texts a set that gives none of
// its own gets: the paragraph first, then the lines, which are left blank.
struct InfoBox {
    const char *key;
    std::vector<std::string> names;
    std::vector<std::string> texts;
};

const InfoBox kInfoBoxes[] = {
    {"database.shareware",
     {"SW01", "SW02", "SW03", "SW04", "SW05", "SW06", "SW07", "SW08", "SW09", "SW10", "SW11"},
     {"This question set plays in Mindwick. Pass it on to anyone who likes a good question."}},
    {"database.bbs", {"AB21", "AB22", "AB23", "AB24", "AB25"}, {"This question set names no bulletin board."}},
    {"database.attention",
     {"AB11", "AB12"},
     {"You can write question sets of your own about anything you know well.",
      "Write the questions in a text file and compile them with mwdc, the Mindwick database compiler."}},
};

bool IsRuleName(const std::string &n)
{
    return n.size() == 4 && n[0] == 'H' && n[1] == 'Q' && isdigit(static_cast<unsigned char>(n[2])) &&
           isdigit(static_cast<unsigned char>(n[3]));
}

bool IsFixedName(const std::string &n)
{
    return std::find_if(std::begin(kFixedResources), std::end(kFixedResources),
                        [&](const char *f) { return n == f; }) != std::end(kFixedResources);
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

void CheckLength(const Text &t, size_t max, const std::string &what, const std::string &why, Diagnostics &diag)
{
    if (t.value.size() > max)
        diag.error(t.at, what + " is " + std::to_string(t.value.size()) + " characters long; at most " +
                             std::to_string(max) + " " + why);
}

// The humour rules: checks and resource names.
class HumorCompiler {
public:
    HumorCompiler(const std::vector<HumorRule> &rules, const std::map<std::string, const Resource *> &resources,
                  const Metrics &m, Diagnostics &diag)
        : rules_(rules), resources_(resources), m_(m), diag_(diag)
    {
    }

    void Run(std::vector<std::pair<std::string, std::string>> &out)
    {
        if (rules_.size() > kMaxHumorRules)
            diag_.error(rules_[kMaxHumorRules].at, "too many humour rules: the game reads at most " +
                                                       std::to_string(kMaxHumorRules) + " (HQ00 to HQ99)");
        // Names the author chose come first, so that chosen names never clash with them.
        for (const HumorRule &r : rules_) {
            if (r.kind == HumorRule::Kind::OneOf) {
                // Two rules may share a list when it names the same comments.
                std::string names;
                bool allNamed = true;
                for (const Comment &c : r.comments) {
                    allNamed &= !c.id.empty();
                    names += (names.empty() ? "" : " ") + c.id;
                }
                Text list{"*" + names, r.idAt};
                if (!r.id.empty())
                    Claim(r.id, r.idAt, allNamed ? &list : nullptr);
                for (const Comment &c : r.comments)
                    if (!c.id.empty())
                        Claim(c.id, c.idAt, &c.text);
            } else if (r.kind == HumorRule::Kind::Say && !r.id.empty()) {
                Claim(r.id, r.idAt, &r.comments[0].text);
            }
        }
        std::vector<std::string> ruleTexts;
        std::vector<std::pair<std::string, std::string>> comments;
        for (size_t i = 0; i < rules_.size() && i < kMaxHumorRules; i++) {
            const HumorRule &r = rules_[i];
            std::string indicator;
            switch (r.kind) {
            case HumorRule::Kind::Silent:
                indicator = "VOID";
                break;
            case HumorRule::Kind::Named:
                indicator = r.id;
                if (!resources_.count(r.id) && !comments_.count(r.id))
                    diag_.error(r.idAt, "the rule names the comment resource " + r.id + ", which is not given");
                break;
            case HumorRule::Kind::Say: {
                const Comment &c = r.comments[0];
                CheckComment(c.text, true);
                indicator = r.id.empty() ? Fresh() : r.id;
                Add(comments, indicator, c.text.value);
                break;
            }
            case HumorRule::Kind::OneOf: {
                indicator = r.id.empty() ? Fresh() : r.id;
                std::string list = "*";
                std::vector<std::pair<std::string, std::string>> entries;
                for (const Comment &c : r.comments) {
                    CheckComment(c.text, false);
                    std::string name = c.id.empty() ? Fresh() : c.id;
                    list += (list.size() > 1 ? " " : "") + name;
                    entries.push_back({name, c.text.value});
                }
                if (list.size() > kMaxCommentLength)
                    diag_.error(r.at, "the rule's list of " + std::to_string(r.comments.size()) +
                                          " comments takes " + std::to_string(list.size()) +
                                          " characters as a resource; the game reads at most " +
                                          std::to_string(kMaxCommentLength) + " (about 25 comments)");
                Add(comments, indicator, list);
                for (auto &e : entries)
                    Add(comments, e.first, e.second);
                break;
            }
            }
            if (r.kind != HumorRule::Kind::Silent && !IsIndicator(indicator))
                diag_.error(r.idAt, "a rule's comment name must be four letters or digits, not '" + indicator + "'");
            std::string text = indicator + " " + Trim(r.when.value);
            if (IsIndicator(indicator))
                CheckHumorExpression(Trim(r.when.value), r.when.at, diag_, indicator);
            char name[8];
            snprintf(name, sizeof name, "HQ%02d", static_cast<int>(i));
            ruleTexts.push_back(name);
            out.push_back({name, text});
        }
        for (auto &c : comments)
            out.push_back(std::move(c));
    }

private:
    static std::string Trim(const std::string &t)
    {
        size_t a = t.find_first_not_of(" \t");
        size_t b = t.find_last_not_of(" \t");
        return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    }

    static bool IsIndicator(const std::string &n)
    {
        return n.size() == 4 && std::all_of(n.begin(), n.end(), [](char c) { return isalnum(static_cast<unsigned char>(c)) != 0; });
    }

    void Add(std::vector<std::pair<std::string, std::string>> &list, const std::string &name, const std::string &text)
    {
        if (written_.insert(name).second)
            list.push_back({name, text});
    }

    // Reserves a name the author gave; a name given twice must carry one text.
    void Claim(const std::string &name, const Place &at, const Text *text)
    {
        if (IsRuleName(name) || IsFixedName(name) || name == "VOID") {
            diag_.error(at, "the name " + name + " is reserved (" +
                                std::string(name == "VOID" ? "it marks a rule without a comment"
                                            : IsRuleName(name) ? "the rules are stored under HQ00 to HQ99"
                                                               : "the game reads it for the Info boxes") + ")");
            return;
        }
        auto res = resources_.find(name);
        if (res != resources_.end()) {
            if (!text || res->second->text.value != text->value)
                diag_.error(at, "the name " + name + " is already a resource (at " + res->second->text.at.str() + ")");
            return;
        }
        auto it = comments_.find(name);
        if (it == comments_.end()) {
            comments_[name] = {text ? text->value : std::string(), at, text != nullptr};
            return;
        }
        if (!text || !it->second.isText || it->second.text != text->value)
            diag_.error(at, "the name " + name + " is given to two different comments (first at " +
                                it->second.at.str() + ")");
    }

    // A name for a comment the author left unnamed.
    std::string Fresh()
    {
        for (;;) {
            char name[8];
            snprintf(name, sizeof name, "%c%03d", 'C' + next_ / 1000, next_ % 1000);
            next_++;
            if (!resources_.count(name) && !comments_.count(name) && !written_.count(name))
                return name;
        }
    }

    void CheckComment(const Text &t, bool alone)
    {
        CheckLength(t, kMaxCommentLength, "the comment", "fit the game's comment buffer", diag_);
        if (alone && !t.value.empty() && t.value[0] == '*')
            diag_.error(t.at, "a comment cannot begin with '*': the game takes such a text for a list of comment names");
        if (t.value.empty())
            diag_.warn(t.at, "the comment is empty");
        CheckCommentDisplay(t, m_, diag_);
    }

    struct Claimed {
        std::string text;
        Place at;
        bool isText;
    };
    const std::vector<HumorRule> &rules_;
    const std::map<std::string, const Resource *> &resources_;
    const Metrics &m_;
    Diagnostics &diag_;
    std::map<std::string, Claimed> comments_;
    std::set<std::string> written_;
    int next_ = 0;
};

void CheckQuestionLimits(const Question &q, Diagnostics &diag)
{
    const size_t slotMax = mwd::kMaxSlotText;
    CheckLength(q.question, slotMax, "the question", "fit one text of the database", diag);
    CheckLength(q.answer, kMaxShortText, "the right answer", "can be typed at the Advanced level", diag);
    for (const Text &w : q.wrong)
        CheckLength(w, slotMax, "the wrong answer", "fit one text of the database", diag);
    if (q.hint)
        CheckLength(*q.hint, kMaxShortText, "the hint", "fit the game's message box", diag);
    if (q.reference)
        CheckLength(*q.reference, kMaxShortText, "the reference", "fit the game's message box", diag);
    for (const ExtraText &e : q.extra)
        CheckLength(e.text, slotMax, "the extra text", "fit one text of the database", diag);
    if (q.question.value.empty())
        diag.error(q.question.at, "the question text is empty");
    if (q.answer.value.empty())
        diag.error(q.answer.at, "the right answer is empty");
    if (q.wrong.size() + 1 > static_cast<size_t>(mwd::kMaxAnswers))
        diag.error(q.wrong[static_cast<size_t>(mwd::kMaxAnswers) - 1].at,
                   "the question has " + std::to_string(q.wrong.size()) + " wrong answers; at most " +
                       std::to_string(mwd::kMaxAnswers - 1) + " (8 answers in all)");
    std::set<std::string> seen;
    std::string right = Lower(q.answer.value);
    for (const Text &w : q.wrong) {
        std::string l = Lower(w.value);
        if (l == right)
            diag.error(w.at, "the wrong answer '" + w.value + "' is the right answer");
        else if (!seen.insert(l).second)
            diag.warn(w.at, "the wrong answer '" + w.value + "' is given twice");
        if (w.value.empty())
            diag.error(w.at, "a wrong answer is empty");
    }
}

std::string_view QuestionOf(const ImageQuestion &q) { return q.Slot(0); }

// The right answer is the last answer slot filled.
std::string_view AnswerOf(const ImageQuestion &q) { return q.Slot(static_cast<size_t>(std::bit_width(q.Qci())) - 1); }

bool SameLowered(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return tolower(static_cast<unsigned char>(x)) == tolower(static_cast<unsigned char>(y));
           });
}

constexpr uint32_t kNoQuestion = UINT32_MAX;

}  // namespace

// What the builder holds between the subjects: the questions' texts as they
// go into the image, in the order added, and what the checks of the whole
// set and the messages need of each question (where it was written, its
// subject); the questions' records are not kept.
struct ImageBuilder::Parts {
    CompileOptions options;
    Metrics estimate;
    const Metrics *metrics = nullptr;

    // Questions in the order added; a deque, so that the texts do not move
    // while it grows, nor is a list held twice.
    std::deque<ImageQuestion> questions;
    std::deque<Place> places;
    std::vector<uint32_t> subjectOf;

    // Subjects of the same name are one, in the order first given.
    struct Merged {
        Text name;  // as first given
        std::vector<std::pair<uint32_t, uint32_t>> parts;  // the first question added, how many
        uint32_t count = 0;
        // The checks' messages, each with its question's place in the subject.
        std::vector<std::pair<uint32_t, Message>> messages;
    };
    std::vector<Merged> subjects;
    std::unordered_map<std::string, uint32_t> subjectNamed;
    std::vector<std::pair<uint32_t, std::vector<Text>>> alsoListed;  // question added, its further subjects

    // The first question of each question and answer (case aside) in each
    // subject, by a hash of the three: open addressing, at most half full.
    std::vector<uint32_t> firsts;
    size_t firstsUsed = 0;

    size_t Hash(uint32_t index) const
    {
        uint64_t h = 0xcbf29ce484222325u;
        auto mix = [&](uint8_t byte) { h = (h ^ byte) * 0x100000001b3u; };
        for (int k = 0; k < 4; k++)
            mix(static_cast<uint8_t>(subjectOf[index] >> (8 * k)));
        const ImageQuestion &q = questions[index];
        for (std::string_view text : {QuestionOf(q), AnswerOf(q)}) {
            for (char c : text)
                mix(static_cast<uint8_t>(tolower(static_cast<unsigned char>(c))));
            mix(0);
        }
        return static_cast<size_t>(h ^ (h >> 32));
    }

    // The question added before `index` to its subject with the same
    // question and answer, case aside; kNoQuestion when it is the first,
    // which is then remembered. The hash only finds candidates: the texts decide.
    uint32_t Earlier(uint32_t index)
    {
        if (2 * (firstsUsed + 1) > firsts.size()) {
            std::vector<uint32_t> old(std::max<size_t>(64, 2 * firsts.size()), kNoQuestion);
            old.swap(firsts);
            for (uint32_t k : old)
                if (k != kNoQuestion)
                    firsts[FreeSlot(k)] = k;
        }
        size_t mask = firsts.size() - 1;
        const ImageQuestion &q = questions[index];
        for (size_t at = Hash(index) & mask;; at = (at + 1) & mask) {
            uint32_t k = firsts[at];
            if (k == kNoQuestion) {
                firsts[at] = index;
                firstsUsed++;
                return kNoQuestion;
            }
            const ImageQuestion &e = questions[k];
            if (subjectOf[k] == subjectOf[index] && SameLowered(QuestionOf(e), QuestionOf(q)) &&
                SameLowered(AnswerOf(e), AnswerOf(q)))
                return k;
        }
    }

    size_t FreeSlot(uint32_t index) const
    {
        size_t mask = firsts.size() - 1;
        size_t at = Hash(index) & mask;
        while (firsts[at] != kNoQuestion)
            at = (at + 1) & mask;
        return at;
    }
};

ImageBuilder::ImageBuilder(const CompileOptions &options) : p_(std::make_unique<Parts>())
{
    p_->options = options;
    p_->metrics = options.metrics ? options.metrics : &p_->estimate;
}

ImageBuilder::ImageBuilder(ImageBuilder &&) noexcept = default;
ImageBuilder &ImageBuilder::operator=(ImageBuilder &&) noexcept = default;
ImageBuilder::~ImageBuilder() = default;

const CompileOptions &ImageBuilder::Options() const { return p_->options; }

void ImageBuilder::Add(const Subject &subject)
{
    Parts &p = *p_;
    auto [named, added] = p.subjectNamed.try_emplace(subject.name.value, static_cast<uint32_t>(p.subjects.size()));
    if (added)
        p.subjects.push_back({subject.name, {}, 0, {}});
    uint32_t si = named->second;
    Parts::Merged &merged = p.subjects[si];
    auto first = static_cast<uint32_t>(p.questions.size());
    for (const Question &q : subject.questions) {
        Diagnostics d;
        CheckQuestionLimits(q, d);
        CheckQuestionDisplay(q, *p.metrics, d);
        ImageQuestion iq;
        iq.Set(0, q.question.value);
        if (q.hint)
            iq.Set(1, q.hint->value);
        if (q.reference)
            iq.Set(2, q.reference->value);
        for (const ExtraText &e : q.extra)
            iq.Set(static_cast<size_t>(e.slot), e.text.value);
        size_t slot = 8;
        for (const Text &w : q.wrong)
            if (slot < 15)
                iq.Set(slot++, w.value);
        iq.Set(slot, q.answer.value);
        auto index = static_cast<uint32_t>(p.questions.size());
        p.questions.push_back(std::move(iq));
        p.places.push_back(q.at);
        p.subjectOf.push_back(si);
        uint32_t earlier = p.Earlier(index);
        if (earlier != kNoQuestion)
            d.warn(q.at, "the same question as at " + p.places[earlier].str());
        if (!q.alsoIn.empty())
            p.alsoListed.push_back({index, q.alsoIn});
        for (const Message &m : d.messages())
            merged.messages.push_back({merged.count, m});
        merged.count++;
    }
    auto count = static_cast<uint32_t>(p.questions.size()) - first;
    if (!merged.parts.empty() && merged.parts.back().first + merged.parts.back().second == first)
        merged.parts.back().second += count;
    else if (count > 0)
        merged.parts.push_back({first, count});
}

bool ImageBuilder::Finish(const QuestionSet &set, Image &image, Diagnostics &diag, std::vector<ImageList> *chosenBrowse)
{
    std::unique_ptr<Parts> parts = std::move(p_);
    *this = ImageBuilder(parts->options);  // empty again, for the next set
    Parts &p = *parts;
    std::vector<uint32_t>().swap(p.firsts);

    int before = diag.errors();
    const Metrics &m = *p.metrics;
    image = Image{};

    // Resources given by name.
    std::map<std::string, const Resource *> byName;
    for (const Resource &r : set.resources) {
        bool free = r.key.rfind("resource ", 0) == 0;
        if (free && (IsRuleName(r.name) || IsFixedName(r.name) || r.name == "VOID")) {
            diag.error(r.text.at, "the resource name " + r.name + " is reserved" +
                                      (IsFixedName(r.name) ? ": write it in the database section" : ""));
            continue;
        }
        if (byName.count(r.name)) {
            diag.error(r.text.at, r.key + " is given again (first at " + byName[r.name]->text.at.str() + ")");
            continue;
        }
        byName[r.name] = &r;
        if (r.text.value.size() > mwd::kMaxResourceLength)
            diag.error(r.text.at, r.key + " is longer than " + std::to_string(mwd::kMaxResourceLength) + " characters");
    }
    if (byName.count("TITL"))
        CheckLength(byName["TITL"]->text, kMaxTitleAddition, "the title", "fit the About box's title", diag);
    // The game shows the shareware box at start and the other Info boxes on
    // request, and cannot go on without their texts: a set that gives none
    // gets short ones of its own.
    std::vector<Resource> defaults;
    std::string missing;
    for (const InfoBox &box : kInfoBoxes) {
        if (byName.count(box.names[0]))
            continue;
        missing += std::string(missing.empty() ? "" : ", ") + box.key;
        for (size_t i = 0; i < box.names.size(); i++)
            defaults.push_back({box.names[i], Text{i < box.texts.size() ? box.texts[i] : "", {}}, box.key});
    }
    for (const Resource &r : defaults)
        byName[r.name] = &r;
    if (!missing.empty())
        diag.warn({}, "the set gives no " + missing + ": the game's Info boxes show short texts of mwdc's instead");
    CheckBoxesDisplay(byName, m, diag);
    for (const char *name : kFixedResources) {
        auto it = byName.find(name);
        if (it != byName.end())
            image.resources.push_back({name, it->second->text.value});
        else if (std::string(name) == "ISSS")
            image.resources.push_back({"ISSS", "0"});
    }

    // Subjects, merged by name, and their questions numbered in order: the
    // questions were added in the order read, and move to the image subject
    // by merged subject. Each question's messages come in that order too.
    const std::vector<Parts::Merged> &subjects = p.subjects;
    if (subjects.empty())
        diag.error({}, "the set has no subjects");
    if (subjects.size() > mwd::kMaxSubjects)
        diag.error(subjects[mwd::kMaxSubjects].name.at,
                   "too many subjects: a database holds at most " + std::to_string(mwd::kMaxSubjects));
    image.questions.reserve(std::min<size_t>(p.questions.size(), mwd::kMaxQuestions));
    std::vector<uint32_t> numberOf(p.questions.size(), kNoQuestion);  // by question added
    std::vector<bool> moved(p.questions.size());
    size_t gone = 0;  // questions let go of from the front of the deque
    size_t total = 0;
    for (const Parts::Merged &s : subjects) {
        if (s.name.value.empty() || s.name.value.front() == ' ' || s.name.value.back() == ' ')
            diag.error(s.name.at, "a subject name must not be empty or start or end with a space");
        CheckLength(s.name, kMaxSubjectName, "the subject name", "fit the game's question window header", diag);
        CheckSubjectDisplay(s.name, subjects.size(), m, diag);
        if (s.count > 32767) {
            size_t k = 32767;
            for (const auto &[first, count] : s.parts) {
                if (k < count) {
                    diag.error(p.places[first + k - gone], "too many questions in one subject: at most 32767");
                    break;
                }
                k -= count;
            }
        }
        ImageList list{s.name.value, {}};
        auto message = s.messages.begin();
        uint32_t k = 0;
        for (const auto &[first, count] : s.parts) {
            for (uint32_t added = first; added < first + count; added++, k++) {
                if (total == mwd::kMaxQuestions)
                    diag.error(p.places[added - gone],
                               "too many questions: a database holds at most " + std::to_string(mwd::kMaxQuestions));
                total++;
                for (; message != s.messages.end() && message->first == k; ++message) {
                    if (message->second.error)
                        diag.error(message->second.at, message->second.text);
                    else
                        diag.warn(message->second.at, message->second.text);
                }
                if (total <= mwd::kMaxQuestions) {
                    numberOf[added] = static_cast<uint32_t>(image.questions.size());
                    list.questions.push_back(static_cast<uint16_t>(image.questions.size()));
                    image.questions.push_back(std::move(p.questions[added - gone]));
                }
                // What has moved goes, so that the image and the questions
                // added are not held whole at once.
                moved[added] = true;
                while (gone < moved.size() && moved[gone]) {
                    p.questions.pop_front();
                    p.places.pop_front();
                    gone++;
                }
            }
        }
        image.subjects.push_back(std::move(list));
    }
    std::deque<ImageQuestion>().swap(p.questions);
    std::deque<Place>().swap(p.places);
    std::vector<uint32_t>().swap(p.subjectOf);
    // The texts were made between the records of the subjects as they were
    // read, which are gone now, leaving the memory full of holes no page of
    // which can go back to the system. Put away and taken out again once
    // the holes are given back, they lie together.
    {
        PackedTexts packed;
        packed.Pack(image.questions);
        ReleaseFreedMemory();
        packed.Unpack(image.questions);
    }

    // Questions listed under further subjects, in the order of their
    // numbers: each subject's list in the order of the question numbers, as
    // the dumper writes them back. The game gives such a question the last
    // subject that lists it.
    std::vector<std::pair<uint32_t, const std::vector<Text> *>> alsoListed;
    for (const auto &[added, alsoIn] : p.alsoListed)
        if (numberOf[added] != kNoQuestion)
            alsoListed.push_back({numberOf[added], &alsoIn});
    std::sort(alsoListed.begin(), alsoListed.end());
    std::set<size_t> extended;
    for (const auto &[number, alsoIn] : alsoListed) {
        std::set<size_t> named;
        for (const Text &name : *alsoIn) {
            auto it = std::find_if(image.subjects.begin(), image.subjects.end(),
                                   [&](const ImageList &l) { return l.name == name.value; });
            if (it == image.subjects.end()) {
                diag.error(name.at, "also-in names the subject '" + name.value + "', which the set does not have");
                continue;
            }
            size_t s = static_cast<size_t>(it - image.subjects.begin());
            auto n = static_cast<uint16_t>(number);
            bool home = std::find(it->questions.begin(), it->questions.end(), n) != it->questions.end();
            if (home || !named.insert(s).second) {
                diag.warn(name.at, "also-in names the subject '" + name.value + "', which lists the question already");
                continue;
            }
            it->questions.push_back(n);
            extended.insert(s);
        }
    }
    for (size_t s = 0; s < image.subjects.size(); s++)
        if (image.subjects[s].questions.empty())
            diag.error(subjects[s].name.at, "the subject '" + subjects[s].name.value + "' has no questions");
    for (size_t s : extended) {
        std::vector<uint16_t> &l = image.subjects[s].questions;
        std::sort(l.begin(), l.end());
        if (l.size() > 32767)
            diag.error(subjects[s].name.at, "too many questions in one subject: at most 32767");
    }

    // Humour rules and their comments.
    HumorCompiler(set.rules, byName, m, diag).Run(image.resources);

    // Free resources, in the order written.
    for (const Resource &r : set.resources)
        if (r.key.rfind("resource ", 0) == 0 && byName.count(r.name) && byName[r.name] == &r &&
            !image.Resource(r.name))
            image.resources.push_back({r.name, r.text.value});

    // The browse index, chosen from the image alone; what the builder
    // took goes back to the system first, but for its estimate of the
    // widths, which the browse words may be measured with.
    Place firstSubject = subjects.empty() ? Place{} : subjects[0].name.at;
    std::vector<Parts::Merged>().swap(p.subjects);
    std::unordered_map<std::string, uint32_t>().swap(p.subjectNamed);
    std::vector<std::pair<uint32_t, std::vector<Text>>>().swap(p.alsoListed);
    ReleaseFreedMemory();
    if (diag.errors() == before) {
        if (set.browseGiven) {
            image.browse = GivenBrowseWords(image.questions, set.browse, m, diag);
            if (image.browse.empty() && diag.errors() == before)
                diag.error(set.browseAt, "the browse list holds no words");
        } else {
            image.browse = ChooseBrowseWords(image.questions, m, p.options.browseWords, p.options.browseBytes,
                                             p.options.browseQuestions);
            if (chosenBrowse)
                *chosenBrowse = image.browse;
            SortBrowseWords(image.browse);
            if (image.browse.empty() && !image.subjects.empty()) {
                ImageList stand{image.subjects[0].name, image.subjects[0].questions};
                if (stand.questions.size() > kMaxBrowseQuestions)
                    stand.questions.resize(kMaxBrowseQuestions);
                diag.warn(firstSubject,
                          "no word of the questions suits the browse index; the first subject's name stands in");
                image.browse.push_back(std::move(stand));
            }
        }
    }
    return diag.errors() == before;
}

namespace {

// A builder given every subject of `set`.
ImageBuilder BuilderOf(const QuestionSet &set, const CompileOptions &options)
{
    ImageBuilder builder(options);
    for (const Subject &s : set.subjects)
        builder.Add(s);
    return builder;
}

}  // namespace

bool BuildImage(const QuestionSet &set, const CompileOptions &opt, Image &image, Diagnostics &diag,
                std::vector<ImageList> *chosenBrowse)
{
    return BuilderOf(set, opt).Finish(set, image, diag, chosenBrowse);
}

}  // namespace mwt

namespace mwt {

namespace {

// GameTableMemory for an image of `questions` questions, which it need not hold.
size_t GameTableMemory(size_t questions, const Image &image, const DictionaryStats &dictionary)
{
    auto cost = [](size_t n) { return static_cast<size_t>(LB_BlockCost(n)); };
    size_t n = questions;
    size_t m = cost(6 * n) + cost(dictionary.words * LB_FAR_POINTER) + cost(dictionary.bytes) + cost(2 * n);
    m += cost(image.subjects.size() * DB_QUESTION_LIST_SIZE);
    for (const ImageList &s : image.subjects)
        m += cost(s.questions.size() * sizeof(uint16_t));
    m += cost(image.browse.size() * DB_QUESTION_LIST_SIZE);
    for (const ImageList &b : image.browse)
        m += cost(b.questions.size() * sizeof(uint16_t));
    return m;
}

}  // namespace

size_t GameTableMemory(const Image &image, const DictionaryStats &dictionary)
{
    return GameTableMemory(image.questions.size(), image, dictionary);
}

namespace {

// The dictionary and the database of a built image, with fewer browse words
// when the game's tables would take too much memory. The dictionary is built
// once, for every browse word chosen; the least wanted browse words give
// way, and the entries only they needed leave the dictionary.
bool WriteImage(Image &image, std::vector<ImageList> &ranked, bool browseGiven, const CompileOptions &options,
                std::string &bytes, WriteStats &stats, Diagnostics &diag)
{
    Dictionary dict;
    std::string error;
    if (!CheckImage(image, error)) {
        diag.error({}, error);
        return false;
    }
    // The questions and the lists are put away while the dictionary is
    // built and the database written: the texts are read from their
    // packed form as the dictionary cuts them into words and as they are
    // written, and everything is taken out again at the end.
    std::vector<std::string> required = RequiredWords(image);
    PackedTexts packed;
    PackedLists subjects, browse, wanted;
    const size_t questions = image.questions.size();
    packed.Pack(image.questions);
    subjects.Pack(image.subjects);
    browse.Pack(image.browse);
    wanted.Pack(ranked);
    ReleaseFreedMemory();
    auto texts = [&](const Dictionary::EachText &each) {
        packed.ForEach([&](const ImageQuestion &q) { q.ForEachText(each); });
    };
    auto write = [&]() {
        bool built = dict.Build(texts, std::move(required), {}, error);
        subjects.Unpack(image.subjects);
        browse.Unpack(image.browse);
        if (!built) {
            diag.error({}, error);
            return false;
        }
        for (;;) {
            size_t memory = GameTableMemory(questions, image, dict.Stats());
            if (memory <= options.gameMemory)
                break;
            wanted.Unpack(ranked);  // only needed here
            if (browseGiven || ranked.size() <= 1) {
                diag.warn({}, "when the game opens the database, its tables take " + std::to_string(memory / 1024) +
                                  " KB of the game's 520 KB of memory; more than " +
                                  std::to_string(options.gameMemory / 1024) +
                                  " KB leaves too little for the background picture and play" +
                                  (browseGiven ? " (give fewer browse words)" : ""));
                break;
            }
            // Drop the least wanted browse words until the excess is covered.
            size_t saved = 0, excess = memory - options.gameMemory;
            while (ranked.size() > 1 && saved < excess) {
                saved += BrowseEntryMemory(ranked.back());
                ranked.pop_back();
            }
            image.browse = ranked;
            SortBrowseWords(image.browse);
            dict.KeepRequired(RequiredWords(image));
        }
        auto each = [&](const std::function<void(const ImageQuestion &)> &f) { packed.ForEach(f); };
        if (!WriteDatabase(image, questions, each, dict, bytes, error, &stats)) {
            diag.error({}, error);
            return false;
        }
        return true;
    };
    bool written = write();
    dict = Dictionary();  // its tables go before the texts come back
    ReleaseFreedMemory();
    packed.Unpack(image.questions);
    return written;
}

}  // namespace

bool CompileSet(const QuestionSet &set, const CompileOptions &options, Image &image, std::string &bytes,
                WriteStats &stats, Diagnostics &diag)
{
    return CompileSet(BuilderOf(set, options), set, image, bytes, stats, diag);
}

bool CompileSet(QuestionSet &&set, const CompileOptions &options, Image &image, std::string &bytes,
                WriteStats &stats, Diagnostics &diag)
{
    // Each subject's questions are let go of once their texts are in the
    // image, so that the two are not held whole at once.
    ImageBuilder builder(options);
    for (Subject &s : set.subjects) {
        builder.Add(s);
        std::vector<Question>().swap(s.questions);
    }
    return CompileSet(std::move(builder), set, image, bytes, stats, diag);
}

bool CompileSet(ImageBuilder &&built, const QuestionSet &rest, Image &image, std::string &bytes, WriteStats &stats,
                Diagnostics &diag)
{
    ImageBuilder builder = std::move(built);
    std::vector<ImageList> ranked;
    bool ok = builder.Finish(rest, image, diag, &ranked);
    ReleaseFreedMemory();  // the browse words' candidates, before the dictionary's tables are made
    return ok && WriteImage(image, ranked, rest.browseGiven, builder.Options(), bytes, stats, diag);
}

}  // namespace mwt
