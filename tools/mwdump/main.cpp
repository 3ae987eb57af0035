// mwdump: writes a Mindwick question database back as a question set in the
// native YAML format, read with the game's own database reader.
#include <iostream>
#include <string>

#include "tools/mwdlib/emit_yaml.h"
#include "tools/mwdlib/read_image.h"
#include "tools/mwdlib/text.h"

namespace {

const char kUsage[] =
    "Usage: mwdump [-o SET.yaml] DATABASE.MWD\n"
    "Writes a Mindwick question database back as a question set in the native\n"
    "YAML format (see docs/question-format.md), read with the game's own database\n"
    "reader. Compiling the result with mwdc gives a database with the same\n"
    "questions, subjects, browse words, resources and humour rules.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   write the set to FILE instead of the standard output\n"
    "  -h, --help          print this text\n"
    "  --version           print the version\n"
    "\n"
    "Exit status: 0 when the set was written, 1 otherwise.\n";

// Dumping reads with more memory than the game has, so that a database the
// game cannot load for want of memory can still be taken apart.
constexpr uint32_t kDumpMemory = 64u << 20;

int Fail(const std::string &message)
{
    std::cerr << "mwdump: " << message << "\n";
    return 1;
}

}  // namespace

// Options and the single database path may come in any order. The output is refused when it names
// the database itself, before anything is read. Notes from the conversion go to the standard error
// and do not change the exit status.
int main(int argc, char **argv)
{
    std::string output, input;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "mwdump (Mindwick) " MW_VERSION "\n";
            return 0;
        } else if (a == "-o" || a == "--output") {
            // An -o given as the last argument has no file name to take and fails.
            if (i + 1 >= argc)
                return Fail("-o needs a file name");
            output = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail("unknown option " + a + " (see mwdump --help)");
        } else if (input.empty()) {
            input = a;
        } else {
            return Fail("one database at a time (see mwdump --help)");
        }
    }
    if (input.empty())
        return Fail("no database (see mwdump --help)");
    // SameFile compares existing files, so an output that does not exist yet passes.
    if (!output.empty() && mwt::SameFile(input, output))
        return Fail("the output " + output + " is the database " + input + "; nothing written");
    mwt::Image image;
    std::string error;
    if (!mwt::ReadDatabaseImage(input, image, error, kDumpMemory))
        return Fail(error);
    std::string notes;
    // The name after the last '/' is kept, so "dbs/QUIZ.MWD" gives "QUIZ.MWD".
    std::string base = input.substr(input.find_last_of('/') == std::string::npos ? 0 : input.find_last_of('/') + 1);
    std::string yaml = mwt::ImageToYaml(image, base, &notes);
    if (!notes.empty())
        std::cerr << notes;
    // Flushing and then testing the stream turns a failed write to the standard output, such as a
    // full disk or a closed pipe, into exit status 1.
    if (output.empty()) {
        std::cout << yaml;
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    std::string reason;
    if (!mwt::WriteFile(output, yaml, reason))
        return Fail("cannot write " + output + ": " + reason);
    return 0;
}
