// The question set as the authoring tools hold it: what every source format
// (the native YAML, the imported formats) is read into and what the compiler
// turns into a database. Every text is printable ASCII and knows where in
// which file it was written, so that a limit can be reported at its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/mwdlib/diag.h"

namespace mwt {

struct Text {
    std::string value;
    Place at;
};

// A text that may be left out (a question's hint or reference), kept in a
// block of its own: a question without it takes 8 bytes for it where a
// std::optional<Text> takes 56, and a large set holds many questions.
// Read as a std::optional<Text> is.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(const OptionalText &o) : text_(o.text_ ? std::make_unique<Text>(*o.text_) : nullptr) {}
    OptionalText(OptionalText &&) noexcept = default;
    OptionalText &operator=(const OptionalText &o)
    {
        text_ = o.text_ ? std::make_unique<Text>(*o.text_) : nullptr;
        return *this;
    }
    OptionalText &operator=(OptionalText &&) noexcept = default;
    OptionalText &operator=(Text text)
    {
        text_ = std::make_unique<Text>(std::move(text));
        return *this;
    }

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const Text &operator*() const { return *text_; }
    Text &operator*() { return *text_; }
    const Text *operator->() const { return text_.get(); }
    Text *operator->() { return text_.get(); }
    void reset() { text_.reset(); }

private:
    std::unique_ptr<Text> text_;
};

// A text of slots 3 to 7, kept but never shown.
struct ExtraText {
    int slot;
    Text text;
};

struct Question {
    Place at;
    Text question;
    Text answer;                 // the right answer
    std::vector<Text> wrong;     // 0 to 7 wrong answers
    OptionalText hint;
    OptionalText reference;
    std::vector<ExtraText> extra;  // in the order of the slots; most questions have none
    std::vector<Text> alsoIn;    // further subjects that list the question
};

struct Subject {
    Text name;
    std::vector<Question> questions;
};

struct Comment {
    std::string id;  // resource name; empty when the compiler chooses one
    Place idAt;
    Text text;
};

struct HumorRule {
    enum class Kind {
        Silent,  // no comment: the rule exists for its assignments
        Say,     // one comment
        OneOf,   // a list of comments, one shown at random
        Named,   // names a resource given elsewhere (`id` without a text)
    };
    Place at;
    Text when;
    std::string id;  // indicator or list resource name; empty when chosen by the compiler
    Place idAt;
    Kind kind = Kind::Silent;
    std::vector<Comment> comments;
};

// A named resource: database texts, information boxes and free resources.
struct Resource {
    std::string name;  // 1 to 4 characters
    Text text;
    std::string key;   // how the source names it ("database.name"), for messages
};

struct QuestionSet {
    bool databaseGiven = false;  // a `database` section was read
    Place databaseAt;
    std::vector<Resource> resources;
    std::vector<Subject> subjects;
    bool browseGiven = false;
    Place browseAt;
    std::vector<Text> browse;
    std::vector<HumorRule> rules;
};

// Appends `from` to `into`: subjects of the same name are merged (questions
// in input order), rules and browse words are appended, and a resource that
// both give is an error naming both places; a second `database` section is
// one error.
void MergeSets(QuestionSet &into, QuestionSet &&from, Diagnostics &diag);

}  // namespace mwt
