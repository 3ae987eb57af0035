// mwdc: compiles question sets (the native YAML format, Open Trivia DB JSON,
// Moodle GIFT and Aiken, bsdgames quiz files) into a Mindwick database.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/pc.h"
#include "tools/mwdlib/compile.h"
#include "tools/mwdlib/import.h"
#include "tools/mwdlib/memory.h"
#include "tools/mwdlib/metrics.h"
#include "tools/mwdlib/report.h"
#include "tools/mwdlib/text.h"
#include "tools/mwdlib/writer.h"

namespace {

const char kUsage[] =
    "Usage: mwdc [options] -o DATABASE.MWD INPUT...\n"
    "Compiles question sets into a Mindwick question database (.MWD).\n"
    "\n"
    "Inputs (several inputs are merged into one database; subjects of the same\n"
    "name are joined):\n"
    "  FILE.yaml, FILE.yml   the native question-set format (see docs/question-format.md)\n"
    "  FILE.json             Open Trivia DB questions (an API response or a list of results)\n"
    "  FILE.gift             Moodle GIFT\n"
    "  FILE.aiken            Moodle Aiken\n"
    "  FILE.csv, FILE.tsv    a spreadsheet: a header row naming the columns subject,\n"
    "                        question, answer, wrong (any number), hint, reference\n"
    "  --yaml FILE, --opentdb FILE, --gift FILE, --aiken FILE, --bsd-quiz FILE,\n"
    "  --csv FILE, --tsv FILE\n"
    "                        read FILE in that format whatever its name (bsdgames quiz\n"
    "                        category files have no extension)\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE     the database to write\n"
    "  -n, --check           check the inputs without writing a database\n"
    "  --subject NAME        subject of the following imported inputs that name no\n"
    "                        category (default: the input's file name without extension)\n"
    "  --bsd-columns Q,A     bsdgames quiz files: the column asked and the column\n"
    "                        answered, from 1 (default 1,2)\n"
    "  --opentdb-encoding E  Open Trivia DB texts are encoded as E: html (HTML entities,\n"
    "                        the default), base64, url3986 or urlLegacy; by default\n"
    "                        base64 is recognised and URL encodings are refused\n"
    "  --bsd-index FILE      bsdgames quiz index that names the columns (default: the\n"
    "                        file \"index\" beside the quiz file, when there is one)\n"
    "  --font FILE           measure texts with this font file; by default the game's\n"
    "                        FONT1.EGA is looked for in the current directory, then in\n"
    "                        the game's data folder (MW_DATADIR), and widths are\n"
    "                        estimated when there is none\n"
    "  --stats               print the sizes of the database and of its source text\n"
    "  -w, --no-warnings     do not print warnings\n"
    "  --werror              treat warnings as errors\n"
    "  -h, --help            print this text\n"
    "  --version             print the version\n"
    "\n"
    "Exit status: 0 when the database was written (or checked), 1 otherwise.\n";

// The game's font, found the way the game finds it: the current directory,
// then its data folder.
void FindGameFont(mwt::Metrics &metrics)
{
    FILE *f = PC_OpenDataFile("FONT1.EGA", "rb");
    if (!f)
        return;
    std::string bytes = PC_ReadAndClose(f);
    std::string error;
    metrics.LoadFontData(bytes, "FONT1.EGA", error);
}

int Fail(const std::string &message)
{
    std::cerr << "mwdc: " << message << "\n";
    return 1;
}

int Run(int argc, char **argv)
{
    std::string output, fontPath;
    bool check = false, stats = false, warnings = true, werror = false, fontGiven = false;
    mwt::CompileOptions options;
    mwt::ImportOptions import;
    mwt::Metrics metrics;
    struct Input {
        std::string path;
        mwt::Format format;
        mwt::ImportOptions options;
    };
    std::vector<Input> inputs;

    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "mwdc (Mindwick) " MW_VERSION "\n";
            return 0;
        } else if (a == "-o" || a == "--output") {
            if (!value(output))
                return Fail("-o needs a file name");
        } else if (a == "-n" || a == "--check") {
            check = true;
        } else if (a == "--stats") {
            stats = true;
        } else if (a == "-w" || a == "--no-warnings") {
            warnings = false;
        } else if (a == "--werror") {
            werror = true;
        } else if (a == "--subject") {
            if (!value(import.subject))
                return Fail("--subject needs a name");
        } else if (a == "--opentdb-encoding") {
            const std::pair<const char *, mwt::TextEncoding> names[] = {
                {"html", mwt::TextEncoding::Html},
                {"base64", mwt::TextEncoding::Base64},
                {"url3986", mwt::TextEncoding::Url3986},
                {"urlLegacy", mwt::TextEncoding::UrlLegacy},
            };
            bool known = value(v);
            if (known) {
                known = false;
                for (const auto &[name, e] : names)
                    if (v == name) {
                        import.opentdbEncoding = e;
                        known = true;
                    }
            }
            if (!known)
                return Fail("--opentdb-encoding needs html, base64, url3986 or urlLegacy");
        } else if (a == "--bsd-index") {
            if (!value(import.bsdIndex))
                return Fail("--bsd-index needs a file name");
        } else if (a == "--bsd-columns") {
            int q = 0, c = 0;
            if (!value(v) || sscanf(v.c_str(), "%d,%d", &q, &c) != 2 || q < 1 || c < 1 || q == c)
                return Fail("--bsd-columns needs two different column numbers, such as 1,2");
            import.bsdQuestionColumn = q;
            import.bsdAnswerColumn = c;
        } else if (a == "--font") {
            std::string error;
            if (!value(v))
                return Fail("--font needs a file name");
            if (!metrics.LoadFont(v, error))
                return Fail(error);
            fontGiven = true;
            fontPath = v;
        } else if (a == "--yaml" || a == "--opentdb" || a == "--gift" || a == "--aiken" || a == "--bsd-quiz" ||
                   a == "--csv" || a == "--tsv") {
            mwt::Format f = a == "--yaml"      ? mwt::Format::Yaml
                            : a == "--opentdb" ? mwt::Format::OpenTdb
                            : a == "--gift"    ? mwt::Format::Gift
                            : a == "--aiken"   ? mwt::Format::Aiken
                            : a == "--csv"     ? mwt::Format::Csv
                            : a == "--tsv"     ? mwt::Format::Tsv
                                               : mwt::Format::BsdQuiz;
            if (!value(v))
                return Fail(a + " needs a file name");
            inputs.push_back({v, f, import});
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail("unknown option " + a + " (see mwdc --help)");
        } else {
            mwt::Format f;
            if (!mwt::GuessFormat(a, f))
                return Fail("cannot tell the format of " + a +
                            " from its name: use --yaml, --opentdb, --gift, --aiken, --csv, --tsv or --bsd-quiz");
            inputs.push_back({a, f, import});
        }
    }
    if (inputs.empty())
        return Fail("no input (see mwdc --help)");
    if (output.empty() && !check)
        return Fail("no output file: give one with -o (or check only with -n)");

    // The output must not be one of the files read: writing it would destroy
    // the source (or a file named by an option) and report success.
    if (!output.empty() && !check) {
        std::vector<std::string> read;
        for (const Input &in : inputs) {
            read.push_back(in.path);
            if (!in.options.bsdIndex.empty())
                read.push_back(in.options.bsdIndex);
        }
        if (!fontPath.empty())
            read.push_back(fontPath);
        for (const std::string &r : read)
            if (mwt::SameFile(r, output))
                return Fail("the output " + output + " is the input " + r + "; nothing written");
    }
    if (!fontGiven)
        FindGameFont(metrics);
    mwt::Diagnostics diag;
    // Each subject goes into the image as soon as it is read: the whole set
    // is never held, only its resources, humour rules and browse words.
    options.metrics = &metrics;
    mwt::ImageBuilder builder(options);
    mwt::QuestionSet set;
    size_t sourceBytes = 0;
    for (const Input &in : inputs) {
        mwt::QuestionSet one;
        mwt::LoadInput(in.path, in.format, in.options, one, diag, [&](mwt::Subject &&s) { builder.Add(s); });
        if (stats) {
            std::error_code sizeError;
            std::uintmax_t size = std::filesystem::file_size(in.path, sizeError);
            if (!sizeError)
                sourceBytes += static_cast<size_t>(size);
        }
        mwt::MergeSets(set, std::move(one), diag);
    }
    mwt::Image image;
    std::string bytes;
    mwt::WriteStats ws;
    // The compiler's messages come after the reader's, and only when the
    // inputs were read without errors.
    if (diag.errors() == 0) {
        mwt::CompileSet(std::move(builder), set, image, bytes, ws, diag);
        // Only the image and the database's bytes are left: what the
        // compiler's tables took goes back to the system before the report
        // (its texts and their gzip) and the write.
        mwt::ReleaseFreedMemory();
    }
    if (diag.warnings() > 0 && werror && diag.errors() == 0)
        diag.error({}, "warnings are treated as errors (--werror)");
    diag.print(std::cerr, warnings);
    if (diag.errors() > 0) {
        std::cerr << "mwdc: " << diag.errors() << " error(s); no database written\n";
        return 1;
    }
    if (stats)
        std::cout << mwt::StatsReport(image, ws, sourceBytes, metrics);
    if (check) {
        if (stats)
            std::cout << "peak memory of mwdc: " << mwt::PeakMemory() / 1024 << " KB\n";
        return 0;
    }
    std::string reason;
    if (!mwt::WriteFile(output, bytes, reason))
        return Fail("cannot write " + output + ": " + reason);
    if (stats)
        std::cout << "peak memory of mwdc: " << mwt::PeakMemory() / 1024 << " KB\n";
    return 0;
}

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MWDC_SANITIZED 1
#endif
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(MWDC_SANITIZED)
// Every block the compiler takes comes through here. Its resident size
// climbs where a large block is taken (a table grown, a stage's lists): such
// a block comes fresh from the system, while the small blocks freed since
// the last one stay resident, scattered between blocks still in use. They
// go back to the system first, so that they do not add to the peak (on the
// largest set 0.9 MB of its 11 MB, for some 60 ms of CPU in all). Left to
// the sanitizers where they check the program.
void *operator new(std::size_t size)
{
    constexpr std::size_t kLargeBlock = 256 * 1024;
    if (size >= kLargeBlock)
        mwt::ReleaseFreedMemory();
    for (;;) {
        if (void *p = std::malloc(size != 0 ? size : 1))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}
#endif

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Large blocks (the reader's tree, the dictionary's tables) go back to
    // the system when they are freed. By default the C library raises this
    // limit as large blocks are freed, and each stage's tables would then
    // stay resident through the stages after it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // A set too large for the machine's memory is refused with a message,
    // not ended by the system.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        return Fail("not enough memory; no database written");
    }
}
