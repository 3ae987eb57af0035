// mwdc as a program: options, exit status, messages, the documented example.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/support.h"

namespace {

// The complete example of the source format's documentation.
std::string DocumentedExample()
{
    std::ifstream in(std::string(MW_SOURCE_DIR) + "/docs/question-format.md");
    std::stringstream s;
    s << in.rdbuf();
    std::string doc = s.str();
    size_t start = doc.find("```yaml\n");
    size_t end = doc.find("```\n", start + 8);
    return doc.substr(start + 8, end - start - 8);
}

TEST(MwdcTool, CompilesTheDocumentedExampleWithoutComplaint)
{
    TempDir dir;
    dir.write("space.yaml", DocumentedExample());
    RunResult r = RunProgram(MWDC_BINARY, {"-o", "SPACE.MWD", "space.yaml", "--stats"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("questions: 3 in 2 subjects"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("source text through gzip -9:"), std::string::npos);
    EXPECT_GT(ReadBytes(dir.file("SPACE.MWD")).size(), 100u);
}

TEST(MwdcTool, ReportsProblemsOnStandardErrorWithExitStatusOne)
{
    TempDir dir;
    dir.write("bad.yaml", "subjects:\n  - name: S\n    questions:\n      - question: Q\n        answer: A\n"
                          "        wrong: [b, c, d, e, f, g, h, i]\n");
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
        {{"-o", "X.MWD", "--no-info-boxes", "bad.yaml"}, "bad.yaml:6: error: the question has 8 wrong answers"},
        {{"-o", "X.MWD", "bad.yaml"}, "error: database.shareware is missing"},
        {{"-o", "X.MWD", "--no-info-boxes", "--gift", "bad.yaml"}, "error: the set has no subjects"},
        {{"-o", "no/such/dir/X.MWD", "--no-info-boxes", "good.yaml"}, "mwdc: cannot write no/such/dir/X.MWD"},
    };
    for (const Case &c : cases) {
        RunResult r = RunProgram(MWDC_BINARY, c.args, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("X.MWD")));
    }
    RunResult help = RunProgram(MWDC_BINARY, {"--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: mwdc", 0), 0u);
}

}  // namespace
