// The question-set readers on arbitrary bytes: the first byte chooses the
// format (YAML, Open Trivia DB JSON, GIFT, Aiken, bsdgames quiz, CSV, TSV);
// whatever is read is then compiled. Every input must end in messages, not a
// crash. The seeds include whole question sets in each format, so that
// faults that need a long input are within reach (scripts/fuzz.sh runs it
// with a -max_len to match).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/mwdlib/compile.h"
#include "tools/mwdlib/import.h"
#include "tools/mwdlib/source_yaml.h"
#include "tools/mwdlib/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    mwt::Diagnostics diag;
    mwt::QuestionSet set;
    mwt::ImportOptions options;
    switch (data[0] % 7) {
    case 0: mwt::ParseYamlSet(text, "fuzz.yaml", set, diag); break;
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
