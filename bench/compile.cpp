// Compiling the largest question set a database can hold (10922 questions):
// time, and the database's size against the same texts through gzip -9; and
// the mwdc program itself on that set as a file: its CPU time and its peak
// memory against the size of the input.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <iostream>

#include "tests/support/question_sets.h"
#include "tests/support/support.h"
#include "tools/mwdlib/compile.h"
#include "tools/mwdlib/report.h"
#include "tools/mwdlib/source_yaml.h"
#include "tools/mwdlib/writer.h"

namespace {

const std::string &LargestSet()
{
    static const std::string yaml = [] {
        GeneratedSetOptions o;
        o.subjects = 31;
        o.questions = 10922;
        o.humorRules = 12;
        return GenerateQuestionSetYaml(o);
    }();
    return yaml;
}

void Compile(const std::string &yaml, mwt::Image &image, std::string &bytes, mwt::WriteStats &stats)
{
    mwt::Diagnostics diag;
    mwt::QuestionSet set;
    mwt::CompileOptions options;
    if (!mwt::ParseYamlSet(yaml, "largest.yaml", set, diag) ||
        !mwt::CompileSet(set, options, image, bytes, stats, diag)) {
        diag.print(std::cerr);
        std::abort();
    }
}

void BM_CompileLargestSet(benchmark::State &state)
{
    const std::string &yaml = LargestSet();
    mwt::Image image;
    std::string bytes;
    mwt::WriteStats stats;
    for (auto _ : state) {
        Compile(yaml, image, bytes, stats);
        benchmark::DoNotOptimize(bytes.data());
    }
    std::string texts = mwt::JoinedTexts(image);
    size_t gz = mwt::GzipSize(texts);
    state.counters["questions"] = static_cast<double>(image.questions.size());
    state.counters["yaml_bytes"] = static_cast<double>(yaml.size());
    state.counters["text_bytes"] = static_cast<double>(texts.size());
    state.counters["gzip9_bytes"] = static_cast<double>(gz);
    state.counters["mwd_bytes"] = static_cast<double>(bytes.size());
    state.counters["mwd_per_gzip9"] = static_cast<double>(bytes.size()) / static_cast<double>(gz);
    state.counters["mwd_text_bytes"] = static_cast<double>(stats.dictionaryBlock + stats.questionArea);
    state.counters["dict_words"] = static_cast<double>(stats.dictionary.words);
    state.counters["dict_bytes"] = static_cast<double>(stats.dictionary.bytes);
    state.counters["browse_words"] = static_cast<double>(image.browse.size());
    state.counters["game_table_bytes"] = static_cast<double>(mwt::GameTableMemory(image, stats.dictionary));
}
BENCHMARK(BM_CompileLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The steps one by one: reading the YAML text into a question set, checking
// it and building its image (browse words, humour rules), and writing the
// database (the dictionary and the writer, BM_WriteLargestSet below).
void BM_ReadLargestSet(benchmark::State &state)
{
    for (auto _ : state) {
        mwt::Diagnostics diag;
        mwt::QuestionSet set;
        mwt::ParseYamlSet(LargestSet(), "largest.yaml", set, diag);
        benchmark::DoNotOptimize(set.subjects.data());
    }
}
BENCHMARK(BM_ReadLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildImageLargestSet(benchmark::State &state)
{
    mwt::Diagnostics diag;
    mwt::QuestionSet set;
    mwt::ParseYamlSet(LargestSet(), "largest.yaml", set, diag);
    for (auto _ : state) {
        mwt::Image image;
        mwt::Diagnostics d;
        mwt::BuildImage(set, {}, image, d);
        benchmark::DoNotOptimize(image.questions.data());
    }
}
BENCHMARK(BM_BuildImageLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The dictionary and writer alone, from the checked image.
void BM_WriteLargestSet(benchmark::State &state)
{
    mwt::Image image;
    std::string bytes;
    mwt::WriteStats stats;
    Compile(LargestSet(), image, bytes, stats);
    for (auto _ : state) {
        std::string error;
        mwt::WriteDatabase(image, bytes, error, &stats);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_WriteLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program as an author runs it: mwdc reading the set from a file and
// writing the database. Its CPU time (user and system) comes from the
// system, as what the children waited for took more; its peak memory from
// mwdc itself (--stats), since the memory of the process it was started
// from would count in the system's figure.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// mwdc run as a program on `yaml`: its CPU and its peak memory against its input.
void RunMwdc(benchmark::State &state, const std::string &yaml)
{
    TempDir dir;
    dir.write("largest.yaml", yaml);
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        double before = ChildrenCpuSeconds();
        RunResult r = RunProgram(MWDC_BINARY, {"--stats", "-o", "LARGEST.MWD", "largest.yaml"}, dir.path());
        if (r.exitCode != 0) {
            state.SkipWithError("mwdc failed");
            return;
        }
        cpu = ChildrenCpuSeconds() - before;
        size_t at = r.out.find("peak memory of mwdc: ");
        peak = at == std::string::npos ? 0 : std::atof(r.out.c_str() + at + 21) * 1024;
    }
    double input = static_cast<double>(yaml.size());
    state.counters["cpu_s"] = cpu;
    state.counters["peak_bytes"] = peak;
    state.counters["input_bytes"] = input;
    state.counters["peak_per_input"] = peak / input;
}

void BM_MwdcProgramLargestSet(benchmark::State &state) { RunMwdc(state, LargestSet()); }
BENCHMARK(BM_MwdcProgramLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same questions in one subject: mwdc compiles a subject at a time, so a
// set of one large subject is the case where the most is held at once.
void BM_MwdcProgramOneLargeSubject(benchmark::State &state)
{
    static const std::string yaml = [] {
        GeneratedSetOptions o;
        o.subjects = 1;
        o.questions = 10922;
        o.humorRules = 12;
        return GenerateQuestionSetYaml(o);
    }();
    RunMwdc(state, yaml);
}
BENCHMARK(BM_MwdcProgramOneLargeSubject)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
