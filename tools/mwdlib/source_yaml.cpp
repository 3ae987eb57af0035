// Reader of the native question-set format (YAML): the database, subjects
// and questions, humour rules, browse words and resources, with strict keys
// and types and every message at its line.
#include "tools/mwdlib/source_yaml.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <istream>
#include <map>
#include <set>
#include <streambuf>
#include <string_view>

#include "tools/mwdlib/lines.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

// The text the YAML reader reads, with its lines at hand for what the
// reader's events do not tell: the word a null was written as, and the line
// an error is on. From text in memory, or from a file read a piece at a
// time, of which only the lines from the last event's on are kept (the
// YAML reader reads a little ahead of its events, never behind them).
class Source : public std::streambuf {
public:
    // Text in memory, which must outlive the source.
    explicit Source(std::string_view text) : text_(text)
    {
        ForEachLine(text, [&](std::string_view line, int) {
            starts_.push_back(static_cast<uint32_t>(line.data() - text.data()));
        });
        char *begin = const_cast<char *>(text.data());
        setg(begin, begin, begin + text.size());
    }

    // The file open at `fd`, read from its start, a byte-order mark left out.
    explicit Source(int fd) : fd_(fd)
    {
        starts_.push_back(0);
        while (buffer_.size() < 3 && ReadMore()) {
        }
        if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            buffer_.erase(0, 3);
            starts_.assign(1, 0);
            for (size_t i = 0; i < buffer_.size(); i++)
                if (buffer_[i] == '\n')
                    starts_.push_back(static_cast<uint32_t>(i + 1));
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    }

    // Line `line` (from 0) without its line end; empty past the last line
    // and for a line no longer kept.
    std::string_view Line(int line)
    {
        if (line < firstLine_)
            return {};
        auto k = static_cast<size_t>(line - firstLine_);
        // A line the file has not been read to yet, or not to its end.
        while (fd_ >= 0 && !end_ && k + 1 >= starts_.size()) {
            auto got = gptr() - eback();
            bool more = ReadMore();
            // The buffer may have moved, also when nothing more was read.
            setg(buffer_.data(), buffer_.data() + got, buffer_.data() + buffer_.size());
            if (!more)
                break;
        }
        if (k >= starts_.size())
            return {};
        std::string_view l = Text().substr(starts_[k]);
        l = l.substr(0, l.find('\n'));
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        return l;
    }

    // The lines before `line` are not asked for any more.
    void Keep(int line) { keep_ = std::max(keep_, line); }

    // The system's reason when reading the file failed; empty otherwise.
    const std::string &Error() const { return error_; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (fd_ < 0)
            return traits_type::eof();
        size_t read = static_cast<size_t>(gptr() - eback());
        Forget(read);
        bool more = ReadMore();
        // The text before `read` may have been let go of: the positions are
        // set anew, also at the end of the file.
        setg(buffer_.data(), buffer_.data() + read, buffer_.data() + buffer_.size());
        if (!more)
            return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }

private:
    // Lines before the last event's, and a few more, are let go of once they
    // fill a piece of the file; `read` (what the YAML reader has taken) is
    // kept where it is in the text that is left.
    void Forget(size_t &read)
    {
        constexpr int kSpareLines = 16;
        size_t k = 0;
        while (static_cast<int>(k) + firstLine_ < keep_ - kSpareLines && k + 1 < starts_.size() &&
               starts_[k + 1] <= read)
            k++;
        size_t drop = starts_[k];
        if (drop < kPiece)
            return;
        buffer_.erase(0, drop);
        starts_.erase(starts_.begin(), starts_.begin() + static_cast<long>(k));
        for (uint32_t &start : starts_)
            start -= static_cast<uint32_t>(drop);
        firstLine_ += static_cast<int>(k);
        read -= drop;
    }

    // Reads the next piece of the file; false at its end or on an error.
    bool ReadMore()
    {
        if (end_)
            return false;
        char piece[kPiece];
        long n = ReadSome(fd_, piece, sizeof piece);
        if (n < 0)
            error_ = strerror(errno);
        if (n <= 0) {
            end_ = true;
            return false;
        }
        size_t at = buffer_.size();
        buffer_.append(piece, static_cast<size_t>(n));
        for (size_t i = at; i < buffer_.size(); i++)
            if (buffer_[i] == '\n')
                starts_.push_back(static_cast<uint32_t>(i + 1));
        return true;
    }

    std::string_view Text() const { return fd_ >= 0 ? std::string_view(buffer_) : text_; }

    static constexpr size_t kPiece = 16384;
    std::string_view text_;  // in memory
    int fd_ = -1;            // from a file: what is kept of it in buffer_
    std::string buffer_;
    bool end_ = false;
    int firstLine_ = 0;             // the line the text kept starts with
    std::vector<uint32_t> starts_;  // where each line from firstLine_ starts in it
    int keep_ = 0;
    std::string error_;
};

// The YAML text as a compact tree, built from the YAML reader's events: one
// small record a node, every scalar in one shared text. (The YAML reader's
// own tree takes tens of bytes of reference-counted objects a node, some
// twenty times the size of the text for a large set.) Aliases are refused
// where they stand: one of them can make a small file stand for millions of
// questions, and a question set has no use for them.
//
// The subjects hold nearly all of a set, and are read one at a time: each
// item of the file's `subjects` list (the first key of that name, when its
// value is a list) is handed to a reader as soon as it ends and then taken
// out of the tree, so that the tree never holds more than one subject.
class Tree : public YAML::EventHandler {
public:
    enum Kind : uint8_t { kNull, kScalar, kSequence, kMap };
    struct Record {
        Kind kind;
        int line;  // the column is only needed for a null's word, read as it is met
        uint32_t first;  // scalar, null: offset in the text; list, mapping: first child in kids_
        uint32_t count;  // scalar: length; null: length of its word; list: items; mapping: keys and values in turn
    };

    // Thrown at an alias, with its place.
    struct AliasMet {
        YAML::Mark mark;
    };

    // `onSubject` reads an item of the subjects list, given as its index in
    // the tree, while it is there.
    Tree(Source &source, std::function<void(uint32_t)> onSubject)
        : source_(source), onSubject_(std::move(onSubject))
    {
    }

    bool Empty() const { return nodes_.empty(); }
    // Lets go of the nodes of the subjects item `n` being read, with the
    // room they took, before what was read of it is handed on: a large
    // subject's tree is not kept beside the image made of its questions.
    void Forget(uint32_t n)
    {
        nodes_.resize(n);
        nodes_.shrink_to_fit();
        kids_.resize(itemKids_);
        kids_.shrink_to_fit();
        text_.resize(itemText_);
        text_.shrink_to_fit();
    }

    // True when the subjects list was read item by item: in the tree it is
    // an empty list.
    bool SubjectsStreamed() const { return subjects_ != kNoNode; }
    const Record &At(uint32_t i) const { return nodes_[i]; }
    uint32_t Kid(uint32_t i) const { return kids_[i]; }
    std::string_view Text(const Record &r) const { return std::string_view(text_).substr(r.first, r.count); }

    void OnDocumentStart(const YAML::Mark &) override {}
    void OnDocumentEnd() override {}
    // A null keeps the word it was written as, read from the source while
    // it is at hand: the tree outlives it.
    void OnNull(const YAML::Mark &mark, YAML::anchor_t) override
    {
        uint32_t n = Add(kNull, mark);
        std::string_view word = NullWord(mark);
        nodes_[n].first = static_cast<uint32_t>(text_.size());
        nodes_[n].count = static_cast<uint32_t>(word.size());
        text_ += word;
        Ended(n);
    }
    void OnAlias(const YAML::Mark &mark, YAML::anchor_t) override { throw AliasMet{mark}; }
    void OnScalar(const YAML::Mark &mark, const std::string &, YAML::anchor_t, const std::string &value) override
    {
        uint32_t n = Add(kScalar, mark);
        nodes_[n].first = static_cast<uint32_t>(text_.size());
        nodes_[n].count = static_cast<uint32_t>(value.size());
        text_ += value;
        Ended(n);
    }
    void OnSequenceStart(const YAML::Mark &mark, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override
    {
        Open(kSequence, mark);
    }
    void OnSequenceEnd() override { Close(); }
    void OnMapStart(const YAML::Mark &mark, const std::string &, YAML::anchor_t, YAML::EmitterStyle::value) override
    {
        Open(kMap, mark);
    }
    void OnMapEnd() override { Close(); }

private:
    static constexpr uint32_t kNoNode = UINT32_MAX;

    uint32_t Add(Kind kind, const YAML::Mark &mark)
    {
        source_.Keep(mark.line);
        auto n = static_cast<uint32_t>(nodes_.size());
        bool item = subjects_ != kNoNode && open_.size() == 2 && open_[1].first == subjects_;
        if (item) {
            itemKids_ = kids_.size();
            itemText_ = text_.size();
        }
        // The value of the top mapping's first key `subjects`, when a list,
        // is read item by item.
        bool subjects = wantSubjects_ && open_.size() == 1 && open_[0].first == 0;
        wantSubjects_ = false;
        if (subjects && kind == kSequence)
            subjects_ = n;
        nodes_.push_back({kind, mark.line, 0, 0});
        if (!open_.empty())
            pending_.push_back(n);
        return n;
    }

    void Open(Kind kind, const YAML::Mark &mark)
    {
        uint32_t n = Add(kind, mark);
        open_.push_back({n, pending_.size()});
    }

    // The children of a list or mapping are laid out together once it ends.
    void Close()
    {
        auto [n, from] = open_.back();
        open_.pop_back();
        nodes_[n].first = static_cast<uint32_t>(kids_.size());
        nodes_[n].count = static_cast<uint32_t>(pending_.size() - from);
        kids_.insert(kids_.end(), pending_.begin() + static_cast<long>(from), pending_.end());
        pending_.resize(from);
        Ended(n);
    }

    // Called as each node is complete: a key of the top mapping named
    // `subjects` announces the list to read item by item, and an item of
    // that list is read and let go of.
    void Ended(uint32_t n)
    {
        if (open_.size() == 1 && open_[0].first == 0 && nodes_[0].kind == kMap && !subjectsKeyMet_ &&
            (pending_.size() - open_[0].second) % 2 == 1 && nodes_[n].kind == kScalar && Text(nodes_[n]) == "subjects") {
            subjectsKeyMet_ = true;
            wantSubjects_ = true;
        }
        if (subjects_ == kNoNode || open_.size() != 2 || open_[1].first != subjects_ || n == subjects_)
            return;
        onSubject_(n);
        nodes_.resize(n);
        kids_.resize(itemKids_);
        text_.resize(itemText_);
        pending_.pop_back();
    }

    // The text that yaml-cpp reads as null (null, Null, NULL, ~) and would
    // lose; empty when the value was really left out.
    std::string_view NullWord(const YAML::Mark &m)
    {
        if (m.line < 0 || m.column < 0)
            return {};
        std::string_view l = source_.Line(m.line);
        if (static_cast<size_t>(m.column) > l.size())
            return {};
        std::string_view rest = l.substr(static_cast<size_t>(m.column));
        for (std::string_view word : {"null", "Null", "NULL", "~"}) {
            if (rest.substr(0, word.size()) != word)
                continue;
            size_t k = word.size();
            if (k < rest.size() && std::string_view(" \t,]}#").find(rest[k]) == std::string_view::npos)
                continue;
            while (k < rest.size() && (rest[k] == ' ' || rest[k] == '\t'))
                k++;
            if (k < rest.size() && rest[k] == ':')
                continue;  // the word is the next key, not this value
            return word;
        }
        return {};
    }

    Source &source_;
    std::vector<Record> nodes_;
    std::vector<uint32_t> kids_;
    std::string text_;
    std::vector<std::pair<uint32_t, size_t>> open_;  // lists and mappings not yet ended
    std::vector<uint32_t> pending_;                  // their children so far
    std::function<void(uint32_t)> onSubject_;
    bool subjectsKeyMet_ = false;  // the top mapping's first key `subjects` has been met
    bool wantSubjects_ = false;    // ... and its value is the next node
    uint32_t subjects_ = kNoNode;  // the subjects list read item by item
    size_t itemKids_ = 0, itemText_ = 0;  // where the item being read starts in kids_ and text_
};

// A node of the tree, read the way the question-set reader reads YAML. A
// node left out (a default one) reads as null with no place.
class Node {
public:
    Node() = default;
    Node(const Tree *tree, uint32_t index) : tree_(tree), index_(index) {}

    bool IsNull() const { return !tree_ || Rec().kind == Tree::kNull; }
    bool IsScalar() const { return tree_ && Rec().kind == Tree::kScalar; }
    bool IsSequence() const { return tree_ && Rec().kind == Tree::kSequence; }
    bool IsMap() const { return tree_ && Rec().kind == Tree::kMap; }
    YAML::Mark Mark() const
    {
        if (!tree_)
            return YAML::Mark::null_mark();
        YAML::Mark m;
        m.line = Rec().line;
        return m;
    }
    std::string Scalar() const { return IsScalar() ? std::string(tree_->Text(Rec())) : std::string(); }
    // The word a null was written as (null, Null, NULL, ~); empty when the
    // value was left out.
    std::string NullWord() const
    {
        return tree_ && Rec().kind == Tree::kNull ? std::string(tree_->Text(Rec())) : std::string();
    }
    size_t size() const
    {
        if (IsSequence())
            return Rec().count;
        return IsMap() ? Rec().count / 2 : 0;
    }
    Node operator[](size_t i) const { return Node(tree_, tree_->Kid(Rec().first + static_cast<uint32_t>(i))); }

    // The keys and values of a mapping, in the order written.
    class Iterator;
    Iterator begin() const;
    Iterator end() const;

private:
    const Tree::Record &Rec() const { return tree_->At(index_); }

    const Tree *tree_ = nullptr;
    uint32_t index_ = 0;
};

struct NodePair {
    Node first, second;
};

class Node::Iterator {
public:
    Iterator(const Tree *tree, uint32_t at) : tree_(tree), at_(at) {}
    const NodePair *operator->()
    {
        pair_ = {Node(tree_, tree_->Kid(at_)), Node(tree_, tree_->Kid(at_ + 1))};
        return &pair_;
    }
    Iterator &operator++()
    {
        at_ += 2;
        return *this;
    }
    bool operator!=(const Iterator &o) const { return at_ != o.at_; }

private:
    const Tree *tree_;
    uint32_t at_;
    NodePair pair_;
};

Node::Iterator Node::begin() const { return Iterator(tree_, IsMap() ? Rec().first : 0); }
Node::Iterator Node::end() const { return Iterator(tree_, IsMap() ? Rec().first + Rec().count : 0); }

struct Entry {
    std::string key;
    Node value;
    Place at;  // the key's line
};

using Entries = std::map<std::string, Entry>;

class Reader {
public:
    Reader(const std::string &file, Diagnostics &diag) : file_(file), diag_(diag) {}

    Place At(const Node &n) const { return {file_, n.Mark().line + 1}; }

    void Error(const Place &at, const std::string &text) { diag_.error(at, text); }

    // Reads a mapping's entries, reporting keys given twice and keys not in
    // `allowed`. False when the node is not a mapping.
    bool Map(const Node &node, const Place &where, const std::string &what,
             std::initializer_list<const char *> allowed, Entries &out)
    {
        if (!node.IsMap()) {
            Error(where, what + " must be a mapping of keys and values");
            return false;
        }
        std::set<std::string> ok;
        for (const char *a : allowed)
            ok.insert(a);
        for (auto it = node.begin(); it != node.end(); ++it) {
            Place at = At(it->first);
            if (!it->first.IsScalar()) {
                Error(at, "a key of " + what + " must be a plain name");
                continue;
            }
            std::string key = it->first.Scalar();
            if (!ok.empty() && !ok.count(key)) {
                std::string list;
                for (const char *a : allowed)
                    list += std::string(list.empty() ? "" : ", ") + a;
                Error(at, "unknown key '" + key + "' in " + what + " (known keys: " + list + ")");
                continue;
            }
            auto found = out.find(key);
            if (found != out.end()) {
                Error(at, "key '" + key + "' is given twice in " + what + " (first at line " +
                              std::to_string(found->second.at.line) + ")");
                continue;
            }
            out[key] = Entry{key, it->second, at};
        }
        return true;
    }

    // A text value: any scalar, kept exactly as written, folded to ASCII.
    // `name` says what it is in messages. False (with an error) for a list,
    // a mapping or a value left out.
    bool Get(const Node &n, const Place &keyAt, const std::string &name, Text &out)
    {
        Place at = keyAt;
        if (n.IsNull()) {
            std::string word = n.NullWord();
            if (word.empty()) {
                Error(keyAt, name + " has no text");
                return false;
            }
            out.value = word;
            out.at = at;
            return true;
        }
        if (!n.IsScalar()) {
            Error(keyAt, name + " must be a text, not a " + std::string(n.IsSequence() ? "list" : "mapping"));
            return false;
        }
        if (n.Mark().line >= 0)
            at = At(n);
        out.at = at;
        out.value = FoldToAscii(n.Scalar(), at, diag_);
        return true;
    }

    bool Get(const Entry &e, const std::string &name, Text &out) { return Get(e.value, e.at, name, out); }

    // A list value; a lone text is refused with a hint.
    bool List(const Entry &e, const std::string &name, size_t &count)
    {
        if (!e.value.IsSequence()) {
            Error(e.at, name + " must be a list, written [a, b] or as lines starting with '- '");
            return false;
        }
        count = e.value.size();
        return true;
    }

    void Resource(QuestionSet &set, const std::string &name, const Text &text, const std::string &key)
    {
        set.resources.push_back({name, text, key});
    }

    void ReadDatabase(const Entry &e, QuestionSet &set);
    void ReadBox(const Entry &e, const std::string &para, const std::string &firstLine, int lineCount,
                 QuestionSet &set);
    void ReadSubjects(const Entry &e, QuestionSet &set);
    void ReadSubject(const Node &item, QuestionSet &set);
    void ReadQuestion(const Node &n, Subject &s);
    void ReadHumor(const Entry &e, QuestionSet &set);
    void ReadBrowse(const Entry &e, QuestionSet &set);
    void ReadResources(const Entry &e, QuestionSet &set);

private:
    FileName file_;
    Diagnostics &diag_;
};

std::string Number(const char *prefix, int n)
{
    char buf[8];
    snprintf(buf, sizeof buf, "%s%02d", prefix, n);
    return buf;
}

void Reader::ReadBox(const Entry &e, const std::string &para, const std::string &firstLine, int lineCount,
                     QuestionSet &set)
{
    Entries box;
    if (!Map(e.value, e.at, "database." + e.key, {"paragraph", "lines"}, box))
        return;
    Text t;
    if (!box.count("paragraph"))
        Error(e.at, "database." + e.key + " needs a paragraph");
    else if (Get(box["paragraph"], e.key + " paragraph", t))
        Resource(set, para, t, "database." + e.key + ".paragraph");
    int first = std::stoi(firstLine.substr(2));
    std::string prefix = firstLine.substr(0, 2);
    size_t n = 0;
    int given = 0;
    if (box.count("lines") && List(box["lines"], "database." + e.key + ".lines", n)) {
        if (n > static_cast<size_t>(lineCount))
            Error(box["lines"].at, "database." + e.key + ".lines holds " + std::to_string(n) +
                                       " lines; the box has room for " + std::to_string(lineCount));
        for (size_t i = 0; i < n && i < static_cast<size_t>(lineCount); i++) {
            const Node item = box["lines"].value[i];
            Place at = item.Mark().line >= 0 ? At(item) : box["lines"].at;
            if (Get(item, at, e.key + " line " + std::to_string(i + 1), t))
                Resource(set, Number(prefix.c_str(), first + static_cast<int>(i)), t,
                         "database." + e.key + " line " + std::to_string(i + 1));
            given++;
        }
    }
    // The game shows every line of the box: the ones left out are blank.
    Place at = box.count("lines") ? box["lines"].at : e.at;
    for (int i = given; i < lineCount; i++)
        Resource(set, Number(prefix.c_str(), first + i), Text{"", at}, "database." + e.key + " line " + std::to_string(i + 1));
}

void Reader::ReadDatabase(const Entry &e, QuestionSet &set)
{
    set.databaseGiven = true;
    set.databaseAt = e.at;
    Entries db;
    if (!Map(e.value, e.at, "database",
             {"name", "title", "author", "cover", "editor", "edition", "shareware", "bbs", "attention"}, db))
        return;
    const std::pair<const char *, const char *> plain[] = {
        {"name", "DBNM"}, {"title", "TITL"}, {"author", "DBAT"}, {"cover", "CVAR"}, {"editor", "DBED"},
    };
    Text t;
    for (const auto &[key, res] : plain)
        if (db.count(key) && Get(db[key], std::string("database.") + key, t))
            Resource(set, res, t, std::string("database.") + key);
    if (db.count("edition") && Get(db["edition"], "database.edition", t)) {
        std::string v = t.value;
        bool digits = !v.empty() && v.size() <= 5 && v.find_first_not_of("0123456789") == std::string::npos;
        if (v == "shareware")
            t.value = "0";
        else if (v == "catalog")
            t.value = "1";
        else if (!digits)
            Error(t.at, "database.edition must be shareware, catalog or a decimal number, not '" + v + "'");
        Resource(set, "ISSS", t, "database.edition");
    }
    if (db.count("shareware"))
        ReadBox(db["shareware"], "SW01", "SW02", 10, set);
    if (db.count("bbs"))
        ReadBox(db["bbs"], "AB21", "AB22", 4, set);
    if (db.count("attention")) {
        size_t n = 0;
        if (List(db["attention"], "database.attention", n)) {
            if (n != 2)
                Error(db["attention"].at, "database.attention must hold exactly two paragraphs, not " +
                                              std::to_string(n));
            for (size_t i = 0; i < n && i < 2; i++) {
                const Node item = db["attention"].value[i];
                if (Get(item, item.Mark().line >= 0 ? At(item) : db["attention"].at,
                        "attention paragraph " + std::to_string(i + 1), t))
                    Resource(set, i == 0 ? "AB11" : "AB12", t, "database.attention paragraph " + std::to_string(i + 1));
            }
        }
    }
}

void Reader::ReadQuestion(const Node &n, Subject &s)
{
    Place at = At(n);
    Entries q;
    if (!Map(n, at, "a question",
             {"question", "answer", "wrong", "hint", "reference", "slot3", "slot4", "slot5", "slot6", "slot7",
              "also-in"},
             q))
        return;
    Question out;
    out.at = at;
    bool ok = true;
    if (!q.count("question")) {
        Error(at, "the question has no 'question' text");
        ok = false;
    } else {
        ok &= Get(q["question"], "question", out.question);
    }
    if (!q.count("answer")) {
        Error(at, "the question has no 'answer'");
        ok = false;
    } else {
        ok &= Get(q["answer"], "answer", out.answer);
    }
    // A list of texts under `key`: its items that are texts are kept, a value
    // that is no list spoils the question.
    auto texts = [&](const char *key, const std::string &item, std::vector<Text> &into) {
        size_t count = 0;
        if (!q.count(key))
            return;
        if (!List(q[key], key, count)) {
            ok = false;
            return;
        }
        into.reserve(count);
        for (size_t i = 0; i < count; i++) {
            const Node node = q[key].value[i];
            Text t;
            if (Get(node, node.Mark().line >= 0 ? At(node) : q[key].at, item + " " + std::to_string(i + 1), t))
                into.push_back(t);
        }
    };
    texts("wrong", "wrong answer", out.wrong);
    texts("also-in", "also-in subject", out.alsoIn);
    Text t;
    if (q.count("hint") && Get(q["hint"], "hint", t))
        out.hint = t;
    if (q.count("reference") && Get(q["reference"], "reference", t))
        out.reference = t;
    for (int k = 0; k < 5; k++) {
        std::string key = "slot" + std::to_string(k + 3);
        if (q.count(key) && Get(q[key], key, t))
            out.extra.push_back({k + 3, t});
    }
    if (ok)
        s.questions.push_back(std::move(out));
}

void Reader::ReadSubjects(const Entry &e, QuestionSet &set)
{
    size_t n = 0;
    if (!List(e, "subjects", n))
        return;
    for (size_t i = 0; i < n; i++)
        ReadSubject(e.value[i], set);
}

void Reader::ReadSubject(const Node &item, QuestionSet &set)
{
    Place at = At(item);
    Entries s;
    if (!Map(item, at, "a subject", {"name", "questions"}, s))
        return;
    Subject subject;
    if (!s.count("name")) {
        Error(at, "the subject has no name");
        return;
    }
    if (!Get(s["name"], "the subject's name", subject.name))
        return;
    size_t count = 0;
    if (!s.count("questions")) {
        Error(at, "subject '" + subject.name.value + "' has no questions");
    } else if (List(s["questions"], "questions", count)) {
        subject.questions.reserve(count);
        for (size_t k = 0; k < count; k++)
            ReadQuestion(s["questions"].value[k], subject);
    }
    set.subjects.push_back(std::move(subject));
}

bool ValidId(const std::string &id, bool indicator)
{
    if (id.empty() || id.size() > 4)
        return false;
    for (unsigned char c : id) {
        if (indicator ? !isalnum(c) : (c <= 32 || c > 126))
            return false;
    }
    return !indicator || id.size() == 4;
}

void Reader::ReadHumor(const Entry &e, QuestionSet &set)
{
    size_t n = 0;
    if (!List(e, "humor", n))
        return;
    for (size_t i = 0; i < n; i++) {
        const Node item = e.value[i];
        Place at = At(item);
        Entries r;
        if (!Map(item, at, "a humour rule", {"when", "say", "say-one-of", "id"}, r))
            continue;
        HumorRule rule;
        rule.at = at;
        if (!r.count("when")) {
            Error(at, "the humour rule has no 'when' expression");
            continue;
        }
        if (!Get(r["when"], "when", rule.when))
            continue;
        Text t;
        if (r.count("id") && Get(r["id"], "id", t)) {
            rule.id = t.value;
            rule.idAt = t.at;
            if (!ValidId(rule.id, true))
                Error(t.at, "a rule's id must be four letters or digits, not '" + rule.id + "'");
        }
        if (r.count("say") && r.count("say-one-of")) {
            Error(at, "a humour rule takes 'say' or 'say-one-of', not both");
            continue;
        }
        if (r.count("say")) {
            rule.kind = HumorRule::Kind::Say;
            Comment c;
            c.id = rule.id;
            c.idAt = rule.idAt;
            if (!Get(r["say"], "say", c.text))
                continue;
            rule.comments.push_back(c);
        } else if (r.count("say-one-of")) {
            rule.kind = HumorRule::Kind::OneOf;
            size_t m = 0;
            if (!List(r["say-one-of"], "say-one-of", m))
                continue;
            if (m == 0)
                Error(r["say-one-of"].at, "say-one-of needs at least one comment");
            for (size_t k = 0; k < m; k++) {
                const Node c = r["say-one-of"].value[k];
                Place cat = c.Mark().line >= 0 ? At(c) : r["say-one-of"].at;
                Comment comment;
                if (c.IsMap()) {
                    Entries ce;
                    if (!Map(c, cat, "a comment", {"id", "text"}, ce))
                        continue;
                    if (!ce.count("text")) {
                        Error(cat, "the comment has no text");
                        continue;
                    }
                    if (!Get(ce["text"], "text", comment.text))
                        continue;
                    if (ce.count("id") && Get(ce["id"], "id", t)) {
                        comment.id = t.value;
                        comment.idAt = t.at;
                        if (!ValidId(comment.id, false))
                            Error(t.at, "a comment's id must be 1 to 4 characters without spaces, not '" +
                                            comment.id + "'");
                    }
                } else if (!Get(c, cat, "comment " + std::to_string(k + 1), comment.text)) {
                    continue;
                }
                rule.comments.push_back(comment);
            }
        } else if (!rule.id.empty() && rule.id != "VOID") {
            rule.kind = HumorRule::Kind::Named;
        } else {
            rule.kind = HumorRule::Kind::Silent;
        }
        set.rules.push_back(std::move(rule));
    }
}

void Reader::ReadBrowse(const Entry &e, QuestionSet &set)
{
    size_t n = 0;
    set.browseGiven = true;
    set.browseAt = e.at;
    if (!List(e, "browse", n))
        return;
    for (size_t i = 0; i < n; i++) {
        const Node item = e.value[i];
        Text t;
        if (Get(item, item.Mark().line >= 0 ? At(item) : e.at, "browse word " + std::to_string(i + 1), t))
            set.browse.push_back(t);
    }
}

void Reader::ReadResources(const Entry &e, QuestionSet &set)
{
    Entries res;
    if (!Map(e.value, e.at, "resources", {}, res))
        return;
    // In the order written, not the order of the names.
    for (auto it = e.value.begin(); it != e.value.end(); ++it) {
        if (!it->first.IsScalar())
            continue;
        std::string name = it->first.Scalar();
        Place at = At(it->first);
        auto found = res.find(name);
        if (found == res.end() || found->second.at.line != at.line)
            continue;  // a repeated key, already reported
        if (!ValidId(name, false)) {
            Error(at, "a resource name must be 1 to 4 characters without spaces, not '" + name + "'");
            continue;
        }
        Text t;
        if (Get(it->second, at, "resource " + name, t))
            Resource(set, name, t, "resource " + name);
    }
}

}  // namespace

namespace {

// ParseYamlSet of the UTF-8 text `source` gives.
bool ParseSource(Source &source, const std::string &file, QuestionSet &out, Diagnostics &diag,
                 const SubjectSink &sink)
{
    int before = diag.errors();
    // The subjects are read as the YAML reader reaches them; their messages
    // are kept apart and told after the database section's, as though the
    // whole file had been read first.
    Diagnostics subjectDiag;
    Reader subjectReader(file, subjectDiag);
    QuestionSet subjects;
    Tree tree(source, [&](uint32_t item) {
        subjectReader.ReadSubject(Node(&tree, item), subjects);
        if (sink && !subjects.subjects.empty()) {
            tree.Forget(item);
            sink(std::move(subjects.subjects.back()));
            subjects.subjects.clear();
        }
    });
    try {
        std::istream in(&source);
        YAML::Parser parser(in);
        parser.HandleNextDocument(tree);
    } catch (const Tree::AliasMet &alias) {
        diag.error({file, alias.mark.line + 1},
                   "YAML aliases (*name) are not allowed in a question set: write the text out again");
        return false;
    } catch (const YAML::DeepRecursion &ex) {
        diag.error({file, ex.mark.line >= 0 ? ex.mark.line + 1 : 0},
                   "YAML: lists or mappings nested too deeply (a question set needs no more than 6 levels)");
        return false;
    } catch (const YAML::Exception &ex) {
        // A file that could not be read to its end breaks off where the
        // reading stopped: the reason is the read's, not the YAML's.
        if (!source.Error().empty()) {
            diag.error({file, 0}, "cannot read the file: " + source.Error());
            return false;
        }
        // The YAML reader cannot read a '?' in an unquoted value inside
        // [ ] or { } and says only "unknown token": say what to do.
        std::string hint;
        std::string_view line = source.Line(ex.mark.line);
        if (line.find('?') != std::string_view::npos && line.find_first_of("[{") != std::string_view::npos)
            hint = " (inside [ ] or { }, a value holding '?' must be quoted: [\"Why?\", Because])";
        diag.error({file, ex.mark.line >= 0 ? ex.mark.line + 1 : 0}, "YAML: " + ex.msg + hint);
        return false;
    }
    if (!source.Error().empty()) {
        diag.error({file, 0}, "cannot read the file: " + source.Error());
        return false;
    }
    Reader r(file, diag);
    Node root = tree.Empty() ? Node() : Node(&tree, 0);
    if (root.IsNull()) {
        diag.error({file, 0}, "the file holds no question set");
        return false;
    }
    Entries top;
    if (!r.Map(root, {file, 1}, "the file", {"database", "subjects", "humor", "browse", "resources"}, top))
        return false;
    try {
        if (top.count("database"))
            r.ReadDatabase(top["database"], out);
        if (top.count("subjects") && tree.SubjectsStreamed()) {
            for (const Message &m : subjectDiag.messages()) {
                if (m.error)
                    diag.error(m.at, m.text);
                else
                    diag.warn(m.at, m.text);
            }
            for (Subject &s : subjects.subjects)
                out.subjects.push_back(std::move(s));
        } else if (top.count("subjects")) {
            size_t had = out.subjects.size();
            r.ReadSubjects(top["subjects"], out);
            if (sink) {
                for (size_t i = had; i < out.subjects.size(); i++)
                    sink(std::move(out.subjects[i]));
                out.subjects.resize(had);
            }
        }
        if (top.count("humor"))
            r.ReadHumor(top["humor"], out);
        if (top.count("browse"))
            r.ReadBrowse(top["browse"], out);
        if (top.count("resources"))
            r.ReadResources(top["resources"], out);
    } catch (const YAML::Exception &ex) {
        diag.error({file, ex.mark.line >= 0 ? ex.mark.line + 1 : 0}, "YAML: " + ex.msg);
    }
    return diag.errors() == before;
}

}  // namespace

bool ParseYamlSet(const std::string &source, const std::string &file, QuestionSet &out, Diagnostics &diag)
{
    std::string text = SourceToUtf8(source, file, diag);
    Source in(text);
    return ParseSource(in, file, out, diag, nullptr);
}

bool LoadYamlSet(const std::string &path, QuestionSet &out, Diagnostics &diag)
{
    return LoadYamlSet(path, out, diag, nullptr);
}

bool LoadYamlSet(const std::string &path, QuestionSet &out, Diagnostics &diag, const SubjectSink &sink)
{
    // A file that is UTF-8 as it is read a piece at a time, as the YAML
    // reader goes; any other (a device, a pipe, one to convert, one that
    // cannot be read) whole.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && IsUtf8File(fd) && lseek(fd, 0, SEEK_SET) == 0) {
        Source in(fd);
        bool ok = ParseSource(in, path, out, diag, sink);
        close(fd);
        return ok;
    }
    if (fd >= 0)
        close(fd);
    std::string bytes;
    std::string reason;
    if (!ReadFile(path, bytes, reason)) {
        diag.error({path, 0}, "cannot read the file: " + reason);
        return false;
    }
    // The file's bytes become the text where they are already UTF-8.
    std::string text = SourceToUtf8(std::move(bytes), path, diag);
    Source in(text);
    return ParseSource(in, path, out, diag, sink);
}

}  // namespace mwt
