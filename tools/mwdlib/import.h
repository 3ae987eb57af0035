// Readers of the question formats quiz authors already use; each fills the
// same question set as the native format.
#pragma once

#include <string>

#include "tools/mwdlib/diag.h"
#include "tools/mwdlib/model.h"
#include "tools/mwdlib/source_yaml.h"

namespace mwt {

enum class Format { Yaml, OpenTdb, Gift, Aiken, BsdQuiz, Csv, Tsv };

// How Open Trivia DB texts are encoded: Auto takes HTML entities, or base64
// when the type reads so, and refuses a set whose texts are all URL-encoded.
enum class TextEncoding { Auto, Html, Base64, Url3986, UrlLegacy };

struct ImportOptions {
    // Subject of the questions of a file that names no category; empty: the
    // file's name without folder and extension.
    std::string subject;
    // bsdgames quiz files: the columns asked and answered (from 1), and the
    // index file naming the columns (empty: "index" beside the file).
    int bsdQuestionColumn = 1;
    int bsdAnswerColumn = 2;
    std::string bsdIndex;
    TextEncoding opentdbEncoding = TextEncoding::Auto;
};

// The format a file's name suggests: .yaml/.yml, .json, .gift, .aiken;
// false when the name does not tell.
bool GuessFormat(const std::string &path, Format &format);

// Reads one input file of the given format into `out`.
bool LoadInput(const std::string &path, Format format, const ImportOptions &options, QuestionSet &out,
               Diagnostics &diag);
// The same, handing the subjects to `sink` instead of keeping them in
// `out`: the native format's as they are read, the others' once the whole
// file is.
bool LoadInput(const std::string &path, Format format, const ImportOptions &options, QuestionSet &out,
               Diagnostics &diag, const SubjectSink &sink);

// The readers, from text in memory (`file` names it in messages).
bool ImportOpenTdb(const std::string &source, const std::string &file, const ImportOptions &options,
                   QuestionSet &out, Diagnostics &diag);
bool ImportGift(const std::string &source, const std::string &file, const ImportOptions &options, QuestionSet &out,
                Diagnostics &diag);
bool ImportAiken(const std::string &source, const std::string &file, const ImportOptions &options, QuestionSet &out,
                 Diagnostics &diag);
// A spreadsheet saved as CSV (`separator` ',', or ';' when the header row
// uses it) or TSV ('\t').
bool ImportTable(const std::string &source, const std::string &file, char separator, const ImportOptions &options,
                 QuestionSet &out, Diagnostics &diag);
// `index` is the text of the quiz index file, empty when there is none.
bool ImportBsdQuiz(const std::string &source, const std::string &file, const std::string &index,
                   const ImportOptions &options, QuestionSet &out, Diagnostics &diag);

// Decodes HTML character references: every named entity of HTML 4 and
// numeric ones (&#039; &#x27;). Unknown names are left as written and
// reported through `unknown` (the first one).
std::string DecodeHtmlEntities(const std::string &text, std::string *unknown = nullptr);

// Warns when an imported text holds a '~': the game shows it as a line
// break in questions and answers, where a tilde cannot be shown.
void WarnLiteralTilde(const std::string &text, const Place &at, Diagnostics &diag);

// An imported question or answer: folded to ASCII, with a warning for '~'.
Text ShownText(const std::string &utf8, const Place &at, Diagnostics &diag);

// Adds a question to the subject named `subject` of `set`, creating it.
void AddQuestion(QuestionSet &set, const Text &subject, Question q);

// The default subject for a file: the option, or the file's base name.
std::string DefaultSubject(const std::string &file, const ImportOptions &options);

}  // namespace mwt
