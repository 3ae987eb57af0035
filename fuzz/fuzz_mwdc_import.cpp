// The question-set readers on arbitrary bytes: the first byte chooses the
// format (YAML, Open Trivia DB JSON, GIFT, Aiken, bsdgames quiz); whatever
// is read is then compiled. Every input must end in messages, not a crash.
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
    switch (data[0] % 5) {
    case 0: mwt::ParseYamlSet(text, "fuzz.yaml", set, diag); break;
    case 1: mwt::ImportOpenTdb(text, "fuzz.json", options, set, diag); break;
    case 2: mwt::ImportGift(text, "fuzz.gift", options, set, diag); break;
    case 3: mwt::ImportAiken(text, "fuzz.aiken", options, set, diag); break;
    default: mwt::ImportBsdQuiz(text, "fuzz", "/x/fuzz:a:b\n", options, set, diag); break;
    }
    if (diag.errors() == 0) {
        mwt::Image image;
        mwt::CompileOptions compile;
        if (mwt::BuildImage(set, compile, image, diag)) {
            std::string bytes, error;
            mwt::WriteDatabase(image, bytes, error);
        }
    }
    return 0;
}
