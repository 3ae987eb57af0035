// The question-set readers on arbitrary bytes: the first byte chooses the
// format (YAML, Open Trivia DB JSON, GIFT, Aiken, bsdgames quiz, CSV, TSV);
// whatever is read is then compiled. Every input must end in messages, not a
// crash. The seeds include whole question sets in each format, so that
// faults that need a long input are within reach (scripts/fuzz.sh runs it
// with a -max_len to match).
//
// A YAML input is also written to an in-memory file and read the way mwdc
// reads files, a piece at a time; what it gives must be what the whole text
// gives, and compiled as it is read, what the whole set compiles to.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/mwdlib/compile.h"
#include "tools/mwdlib/import.h"
#include "tools/mwdlib/source_yaml.h"
#include "tools/mwdlib/writer.h"

namespace {

std::string Describe(bool ok, const mwt::QuestionSet &set, const mwt::Diagnostics &diag)
{
    std::ostringstream out;
    out << ok << "\n";
    for (const mwt::Subject &s : set.subjects) {
        out << s.name.value << "@" << s.name.at.str() << "\n";
        for (const mwt::Question &q : s.questions)
            out << q.at.str() << " " << q.question.value << "|" << q.answer.value << "\n";
    }
    for (const mwt::Message &m : diag.messages())
        out << m.error << " " << m.at.str() << ": " << m.text << "\n";
    return out.str();
}

// Reads the text as a file through LoadYamlSet into `set`, and stops the run
// when that differs from reading the same text whole.
bool LoadAsFile(const std::string &text, mwt::QuestionSet &set, mwt::Diagnostics &diag)
{
    int fd = memfd_create("fuzz.yaml", 0);
    if (fd < 0)
        return mwt::ParseYamlSet(text, "fuzz.yaml", set, diag);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            abort();
        done += static_cast<size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    bool ok = mwt::LoadYamlSet(path, set, diag);
    mwt::QuestionSet whole;
    mwt::Diagnostics wholeDiag;
    bool wholeOk = mwt::ParseYamlSet(text, path, whole, wholeDiag);
    if (Describe(ok, set, diag) != Describe(wholeOk, whole, wholeDiag))
        abort();
    // Handed on subject by subject into an image made as the file is read,
    // as mwdc compiles it, the set must compile to what the whole set does.
    mwt::QuestionSet rest;
    mwt::Diagnostics streamDiag;
    mwt::ImageBuilder builder({});
    bool streamOk = mwt::LoadYamlSet(path, rest, streamDiag, [&](mwt::Subject &&s) { builder.Add(s); });
    close(fd);
    if (streamOk != ok)
        abort();
    if (ok) {
        mwt::Image a, b;
        std::string bytesA, bytesB;
        mwt::WriteStats statsA, statsB;
        bool compiledA = mwt::CompileSet(set, {}, a, bytesA, statsA, wholeDiag);
        bool compiledB = mwt::CompileSet(std::move(builder), rest, b, bytesB, statsB, streamDiag);
        if (compiledA != compiledB || bytesA != bytesB ||
            Describe(compiledA, {}, wholeDiag) != Describe(compiledB, {}, streamDiag))
            abort();
    }
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    mwt::Diagnostics diag;
    mwt::QuestionSet set;
    mwt::ImportOptions options;
    switch (data[0] % 7) {
    case 0: LoadAsFile(text, set, diag); break;
    case 1: mwt::ImportOpenTdb(text, "fuzz.json", options, set, diag); break;
    case 2: mwt::ImportGift(text, "fuzz.gift", options, set, diag); break;
    case 3: mwt::ImportAiken(text, "fuzz.aiken", options, set, diag); break;
    case 4: mwt::ImportBsdQuiz(text, "fuzz", "/x/fuzz:a:b\n", options, set, diag); break;
    case 5: mwt::ImportTable(text, "fuzz.csv", ',', options, set, diag); break;
    default: mwt::ImportTable(text, "fuzz.tsv", '\t', options, set, diag); break;
    }
    if (diag.errors() == 0) {
        mwt::Image image;
        std::string bytes;
        mwt::WriteStats stats;
        mwt::CompileSet(set, {}, image, bytes, stats, diag);
    }
    return 0;
}
