// Compiling the largest question set a database can hold (10922 questions):
// time, and the database's size against the same texts through gzip -9.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "tests/support/question_sets.h"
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
    state.counters["mwd_text_bytes"] = static_cast<double>(stats.dictionaryBlock + stats.questionArea);
    state.counters["dict_words"] = static_cast<double>(stats.dictionary.words);
    state.counters["dict_bytes"] = static_cast<double>(stats.dictionary.bytes);
    state.counters["browse_words"] = static_cast<double>(image.browse.size());
    state.counters["game_table_bytes"] = static_cast<double>(mwt::GameTableMemory(image, stats.dictionary));
}
BENCHMARK(BM_CompileLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3);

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

}  // namespace
