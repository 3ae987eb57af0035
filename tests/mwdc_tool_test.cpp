// mwdc as a program: options, exit status, messages, the documented example.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/question_sets.h"
#include "tests/support/support.h"
#include "tools/mwdlib/read_image.h"

namespace {

// The complete example of the source format's documentation.
std::string DocumentedExample()
{
    // Reads the documentation relative to MW_SOURCE_DIR, so the test depends on the source tree
    // and not on the build directory.
    std::ifstream in(std::string(MW_SOURCE_DIR) + "/docs/question-format.md");
    std::stringstream s;
    s << in.rdbuf();
    std::string doc = s.str();
    // Takes the first fenced yaml block. The 8 is the length of "```yaml\n", and the closing fence
    // is searched from past the opening one. With the opening fence at 100 and the closing at 150,
    // the text starts at 108 and is 150 - 100 - 8 = 42 characters long.
    size_t start = doc.find("```yaml\n");
    size_t end = doc.find("```\n", start + 8);
    return doc.substr(start + 8, end - start - 8);
}

TEST(MwdcTool, CompilesTheDocumentedExampleWithoutComplaint)
{
    TempDir dir;
    dir.write("space.yaml", DocumentedExample());
    // --stats comes after the input name, so options are also accepted after file names. The
    // statistics go to standard output.
    RunResult r = RunProgram(MWDC_BINARY, {"-o", "SPACE.MWD", "space.yaml", "--stats"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Standard error must stay empty, so the documented example may not raise even a warning.
    EXPECT_EQ(r.err, "");
    // The documented example is expected to hold exactly 3 questions in 2 subjects; editing the
    // documentation means editing this line.
    EXPECT_NE(r.out.find("questions: 3 in 2 subjects"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("source text through gzip -9:"), std::string::npos);
    // Only checks that a database of some substance was written, not its contents.
    EXPECT_GT(ReadBytes(dir.file("SPACE.MWD")).size(), 100u);
}

TEST(MwdcTool, ReportsProblemsOnStandardErrorWithExitStatusOne)
{
    TempDir dir;
    dir.write("bad.yaml", "subjects:\n  - name: S\n    questions:\n      - question: Q\n        answer: A\n"
                          "        wrong: [b, c, d, e, f, g, h, i]\n");
    // good.yaml is valid, so its cases fail only on the option or the output path.
    dir.write("good.yaml", "subjects:\n  - name: S\n    questions:\n      - question: Which planet?\n        answer: Mars\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{}, "mwdc: no input"},
        {{"bad.yaml"}, "mwdc: no output file"},
        {{"-o", "X.MWD", "notes.txt"}, "cannot tell the format of notes.txt"},
        {{"-o", "X.MWD", "--frobnicate", "bad.yaml"}, "unknown option --frobnicate"},
        {{"-o", "X.MWD", "missing.yaml"}, "missing.yaml: error: cannot read the file"},
        {{"-o", "X.MWD", "bad.yaml"}, "bad.yaml:6: error: the question has 8 wrong answers"},
        {{"-o", "X.MWD", "--no-info-boxes", "good.yaml"}, "unknown option --no-info-boxes"},
        {{"-o", "X.MWD", "--gift", "bad.yaml"}, "error: the set has no subjects"},
        {{"-o", "no/such/dir/X.MWD", "good.yaml"}, "mwdc: cannot write no/such/dir/X.MWD: No such file or directory"},
    };
    for (const Case &c : cases) {
        RunResult r = RunProgram(MWDC_BINARY, c.args, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.err;
        // No case may leave X.MWD behind. Since no case succeeds, this holds across the whole
        // loop.
        EXPECT_FALSE(std::filesystem::exists(dir.file("X.MWD")));
    }
    RunResult help = RunProgram(MWDC_BINARY, {"--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    // rfind at position 0 tests that the help text starts with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: mwdc", 0), 0u);
}

}  // namespace

namespace {

// The same minimal valid set as good.yaml above, shared by the tests below.
const char kGoodSet[] =
    "subjects:\n  - name: S\n    questions:\n      - question: Which planet?\n        answer: Mars\n";

std::string ReadBytesText(const std::string &path)
{
    std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Lists only the top level of the directory, sorted so that comparisons do not depend on the order
// the file system returns.
std::vector<std::string> FilesIn(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MwdcTool, SubjectsOfOneNameAcrossPartsAndInputsAreOneSubjectInInputOrder)
{
    // Alpha is given twice in a.yaml and once more in b.tsv, Beta in both:
    // each is one subject, its questions numbered in input order, and the
    // messages come subject by merged subject whatever order the parts were
    // read in; the duplicates are found across the parts.
    TempDir dir;
    // The messages below cite lines of this text: 4 is the first Alpha, 6 "What is one?", 9 "What
    // is two?", 14 "What is three?", 16 its wrong answers, 17 its also-in and 20 "WHAT IS ONE?".
    // Any edit here shifts them. Duplicates are matched without regard to case, as with "WHAT IS
    // ONE?" and "Four"/"four".
    dir.write("a.yaml", "database:\n  name: Parts\nsubjects:\n"
                        "  - name: Alpha\n    questions:\n"
                        "      - question: What is one?\n        answer: One\n        wrong: [Two]\n"
                        "      - question: What is two?\n        answer: Two\n        wrong: [One]\n"
                        "  - name: Beta\n    questions:\n"
                        "      - question: What is three?\n        answer: Three\n        wrong: [Four, four]\n"
                        "        also-in: [Gamma, Gamma]\n"
                        "  - name: Alpha\n    questions:\n"
                        "      - question: WHAT IS ONE?\n        answer: one\n        wrong: [Two]\n");
    dir.write("b.tsv", "subject\tquestion\tanswer\twrong\nBeta\tWhat is three?\tTHREE\tFive\n"
                       "Gamma\tWhat is six?\tSix\tSeven\nAlpha\tWhat is two?\tTwo\tNine\n");
    const std::string boxes = "warning: the set gives no database.shareware, database.bbs, database.attention: "
                              "the game's Info boxes show short texts of mwdc's instead\n";
    const std::string standIn = ": warning: no word of the questions suits the browse index; the first subject's "
                                "name stands in\n";
    const struct {
        std::vector<std::string> inputs;
        std::string messages;
        // Subjects appear in the order of their first appearance across the inputs, and Gamma gets
        // "What is three?" through Beta's also-in.
        std::vector<std::string> subjects;  // each subject's name and its questions
    } cases[] = {
        {{"a.yaml", "b.tsv"},
         boxes + "a.yaml:20: warning: the same question as at a.yaml:6\n"
                 "b.tsv:4: warning: the same question as at a.yaml:9\n"
                 "a.yaml:16: warning: the wrong answer 'four' is given twice\n"
                 "b.tsv:2: warning: the same question as at a.yaml:14\n"
                 "a.yaml:17: warning: also-in names the subject 'Gamma', which lists the question already\n"
                 "a.yaml:4" + standIn,
         {"Alpha: What is one?|What is two?|WHAT IS ONE?|What is two?", "Beta: What is three?|What is three?",
          "Gamma: What is three?|What is six?"}},
        {{"b.tsv", "a.yaml"},
         boxes + "a.yaml:16: warning: the wrong answer 'four' is given twice\n"
                 "a.yaml:14: warning: the same question as at b.tsv:2\n"
                 "a.yaml:9: warning: the same question as at b.tsv:4\n"
                 "a.yaml:20: warning: the same question as at a.yaml:6\n"
                 "a.yaml:17: warning: also-in names the subject 'Gamma', which lists the question already\n"
                 "b.tsv:2" + standIn,
         {"Beta: What is three?|What is three?", "Gamma: What is three?|What is six?",
          "Alpha: What is two?|What is one?|What is two?|WHAT IS ONE?"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inputs[0]);
        std::vector<std::string> args = {"-o", "P.MWD"};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        RunResult r = RunProgram(MWDC_BINARY, args, dir.path());
        // Duplicate questions are only warnings; the database is still written.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.messages);
        mwt::Image image;
        std::string error;
        ASSERT_TRUE(mwt::ReadDatabaseImage(dir.file("P.MWD"), image, error)) << error;
        std::vector<std::string> subjects;
        for (const mwt::ImageList &s : image.subjects) {
            std::string line = s.name + ":";
            for (uint16_t q : s.questions)
                line += (line.back() == ':' ? " " : "|") + std::string(image.questions.at(q).Slot(0));
            subjects.push_back(line);
        }
        EXPECT_EQ(subjects, c.subjects);
    }
}

TEST(MwdcTool, RefusesToWriteOverItsInput)
{
    TempDir dir;
    dir.write("set.yaml", kGoodSet);
    std::filesystem::create_directory(dir.file("sub"));
    std::string source = ReadBytesText(dir.file("set.yaml"));
    // The same file under other spellings of its path, and through a link.
    std::filesystem::create_symlink("set.yaml", dir.file("link.yaml"));
    // Every spelling resolves to set.yaml: itself, with "./", through "sub/..", and through a
    // symbolic link. Each must be refused and leave the input unchanged.
    for (const char *out : {"set.yaml", "./set.yaml", "sub/../set.yaml", "link.yaml"}) {
        RunResult r = RunProgram(MWDC_BINARY, {"-o", out, "set.yaml"}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << out;
        EXPECT_NE(r.err.find("is the input"), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytesText(dir.file("set.yaml")), source) << out;
    }
    ASSERT_EQ(RunProgram(MWDC_BINARY, {"-o", "SET.MWD", "set.yaml"}, dir.path()).exitCode, 0);
    std::string database = ReadBytesText(dir.file("SET.MWD"));
    // mwdump likewise refuses to write its YAML over the database it reads.
    for (const char *out : {"SET.MWD", "./SET.MWD"}) {
        RunResult r = RunProgram(MWDUMP_BINARY, {"-o", out, "SET.MWD"}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << out;
        EXPECT_NE(r.err.find("is the database"), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytesText(dir.file("SET.MWD")), database);
    }
}

TEST(MwdcTool, WritesThroughATemporaryFileOfItsOwnAndLeavesNothingOnFailure)
{
    TempDir dir;
    dir.write("set.yaml", kGoodSet);
    // A file another run could be writing at the name a fixed temporary
    // name would take: it is never written through.
    dir.write("victim", std::string("keep"));
    // The link sits at the name "OUT.MWD.tmp", so the compiler must write through a temporary file
    // of another name. The link itself stays, which is why it appears in the listing below.
    std::filesystem::create_symlink("victim", dir.file("OUT.MWD.tmp"));
    RunResult r = RunProgram(MWDC_BINARY, {"-o", "OUT.MWD", "set.yaml"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytesText(dir.file("victim")), "keep");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"OUT.MWD", "OUT.MWD.tmp", "set.yaml", "victim"}));
    // A folder in the way: the system's reason, and no temporary file left.
    std::filesystem::create_directory(dir.file("BLOCK.MWD"));
    dir.write("BLOCK.MWD/inside", std::string("x"));
    r = RunProgram(MWDC_BINARY, {"-o", "BLOCK.MWD", "set.yaml"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("mwdc: cannot write BLOCK.MWD: "), std::string::npos) << r.err;
    EXPECT_EQ(FilesIn(dir.path()),
              (std::vector<std::string>{"BLOCK.MWD", "OUT.MWD", "OUT.MWD.tmp", "set.yaml", "victim"}));
}

TEST(MwdcTool, RefusesAnEndlessInputWithoutRunningOutOfMemory)
{
    TempDir dir;
    // /dev/zero never ends and has no extension, so --yaml gives the format. Reading must stop at
    // the 64 MB limit instead of growing without bound.
    RunResult r = RunProgram(MWDC_BINARY, {"-n", "--yaml", "/dev/zero"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/dev/zero: error: cannot read the file: the file is larger than 64 MB"), std::string::npos)
        << r.err;
}

TEST(MwdcTool, RunningOutOfMemoryEndsInAMessageAndKeepsTheOldDatabase)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit leaves";
#else
    // The system refuses memory beyond a limit of the address space (ulimit
    // -v), as a machine does that has no more to give. mwdc then says so,
    // writes nothing, leaves no temporary file, and the database already
    // there stays as it was.
    TempDir dir;
    GeneratedSetOptions o;
    o.subjects = 31;
    o.questions = 10922;
    dir.write("largest.yaml", GenerateQuestionSetYaml(o));
    // 40 << 20 is 40 MiB of comment, more than the 32 MiB limit, so reading alone exhausts the
    // memory.
    dir.write("huge.yaml", "# " + std::string(40 << 20, 'x') + "\n");
    // ulimit -v counts in kilobytes: 32 * 1024 KB is 32 MB.
    const int limitKb = 32 * 1024;  // the program starts in about 9 MB
    const struct {
        const char *input;
        bool mayFit;  // a leaner compiler may do the largest set within the limit
    } cases[] = {
        {"largest.yaml", true},  // memory runs out while compiling
        {"huge.yaml", false},    // ... or while reading a file larger than the limit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        dir.write("OUT.MWD", std::string("the old database"));
        // The shell sets the limit, then exec replaces it with mwdc, so the limit applies to mwdc
        // itself. "$0" is MWDC_BINARY and "$@" is the rest of the arguments.
        RunResult r = RunProgram("/bin/sh",
                                 {"-c", "ulimit -v " + std::to_string(limitKb) + " && exec \"$0\" \"$@\"", MWDC_BINARY,
                                  "-o", "OUT.MWD", c.input},
                                 dir.path());
        // If the largest set compiles within the limit, the result must be a database the reader
        // accepts.
        if (c.mayFit && r.exitCode == 0) {
            mwt::Image image;
            std::string error;
            EXPECT_TRUE(mwt::ReadDatabaseImage(dir.file("OUT.MWD"), image, error)) << error;
        } else {
            EXPECT_EQ(r.exitCode, 1);
            // Only the last "mwdc:" message is compared, so earlier warnings may precede it.
            EXPECT_EQ(r.err.substr(r.err.rfind("mwdc:")), "mwdc: not enough memory; no database written\n") << r.err;
            const std::string old = "the old database";
            EXPECT_EQ(ReadBytes(dir.file("OUT.MWD")), std::vector<uint8_t>(old.begin(), old.end()));
        }
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        // Whatever happens, no temporary file may remain beside the inputs and OUT.MWD.
        EXPECT_EQ(names, (std::vector<std::string>{"OUT.MWD", "huge.yaml", "largest.yaml"}));
    }
#endif
}

TEST(MwdcTool, BothToolsTellTheirVersion)
{
    TempDir dir;
    for (const char *tool : {MWDC_BINARY, MWDUMP_BINARY}) {
        // Both tools print their version on standard output and exit with 0.
        RunResult r = RunProgram(tool, {"--version"}, dir.path());
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("(Mindwick) 1.0.8"), std::string::npos) << r.out;
    }
}

}  // namespace
