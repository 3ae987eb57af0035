// The largest database the format allows (10922 questions, 16383 words,
// 31 subjects, 6553 browse words): opening it, caching it and reading every
// question from the file and from memory, beside the time it takes just to
// read the file's bytes into memory.
#include "database/database.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "tests/support/db_builder.h"
#include "tests/support/support.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdio>
#include <memory>

namespace {

// The largest tables do not fit the 520 KB of the game's memory all at once
// (nor would a real question set fill every table to its limit), so the
// benchmark gives the reader room.
constexpr uint32_t kBudget = 8u << 20;

struct LargestDatabase {
    TempDir dir;
    std::string name;
    size_t bytes = 0;
    uint32_t openCost = 0;

    LargestDatabase()
    {
        MwdBuilder b;
        // 16383 distinct words of one to three characters: they fill the
        // dictionary block to 61628 of its 64995 bytes of text.
        const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (uint32_t k = 1; k <= 16383; k++) {
            std::string word;
            for (uint32_t v = k; v; v /= 62)
                word += digits[v % 62];
            b.NewWord(word);
        }
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        auto words = [&](int count) {
            std::vector<uint16_t> ids;
            for (int i = 0; i < count; i++)
                ids.push_back(static_cast<uint16_t>(1 + next(16383)));
            return ids;
        };
        // Question, hint, reference and four answers each.
        std::vector<std::vector<uint16_t>> subjects(31);
        for (int q = 0; q < 10922; q++) {
            b.AddQuestionWords({{0, words(10)}, {1, words(5)}, {2, words(3)},
                                {8, words(2)}, {9, words(2)}, {10, words(2)}, {11, words(2)}});
            subjects[static_cast<size_t>(q) % 31].push_back(static_cast<uint16_t>(q));
        }
        for (size_t s = 0; s < subjects.size(); s++)
            b.AddSubjectEntry(MwdList(static_cast<uint16_t>(1000 + s), subjects[s]));
        // 6553 browse words, sorted by their first character as a compiler
        // would write them, three questions each.
        std::vector<uint16_t> browse;
        for (uint16_t id = 1; browse.size() < 6553; id = static_cast<uint16_t>(id + 2))
            browse.push_back(id);
        auto first = [&digits](uint16_t id) { return std::toupper(static_cast<unsigned char>(digits[id % 62])); };
        std::stable_sort(browse.begin(), browse.end(), [&](uint16_t x, uint16_t y) { return first(x) < first(y); });
        for (uint16_t id : browse)
            b.AddBrowseEntry(MwdList(id, {static_cast<uint16_t>(next(10922)), static_cast<uint16_t>(next(10922)),
                                       static_cast<uint16_t>(next(10922))}));
        b.AddResource("DBNM", "The largest question set");
        std::vector<uint8_t> file = b.Build();
        bytes = file.size();
        dir.write("LARGEST.MWD", file);
        name = dir.file("LARGEST");

        PC_SetExitHook(PC_ThrowOnExit);
        LB_FreeAll();
        LB_SetMemoryBudget(kBudget);
        DB_OpenDatabase(name.c_str());
        openCost = LB_MemoryBudget() - LB_FreeMemory();
        DB_CloseDatabase();
    }
};

LargestDatabase &Largest()
{
    static LargestDatabase db;
    return db;
}

void Reset()
{
    DB_CloseDatabase();
    LB_FreeAll();
    LB_SetMemoryBudget(kBudget);
}

void ReadEveryQuestion()
{
    for (int n = 0; n < DB_QuestionCount; n++) {
        QuestionRecord *q = DB_ReadQuestion(n);
        benchmark::DoNotOptimize(q->text[0]);
        DB_FreeQuestion(q);
    }
}

void BM_ReadFileBytes(benchmark::State &state)
{
    LargestDatabase &db = Largest();
    std::string file = db.name + ".MWD";
    std::vector<uint8_t> buffer(db.bytes);
    for (auto _ : state) {
        FILE *f = std::fopen(file.c_str(), "rb");
        size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * db.bytes));
    state.counters["file_bytes"] = static_cast<double>(db.bytes);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_OpenDatabase(benchmark::State &state)
{
    LargestDatabase &db = Largest();
    Reset();
    for (auto _ : state) {
        DB_OpenDatabase(db.name.c_str());
        DB_CloseDatabase();
    }
    state.counters["heap_after_open"] = static_cast<double>(db.openCost);
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

void BM_OpenAndCache(benchmark::State &state)
{
    LargestDatabase &db = Largest();
    Reset();
    for (auto _ : state) {
        DB_OpenDatabase(db.name.c_str());
        DB_CacheDatabase();
        if (!DB_Cache)
            state.SkipWithError("not cached");
        DB_CloseDatabase();
    }
}
BENCHMARK(BM_OpenAndCache)->Unit(benchmark::kMillisecond);

void BM_ReadEveryQuestion(benchmark::State &state)
{
    bool cached = state.range(0) != 0;
    LargestDatabase &db = Largest();
    Reset();
    DB_OpenDatabase(db.name.c_str());
    if (cached)
        DB_CacheDatabase();
    if (cached != (DB_Cache != nullptr))
        state.SkipWithError("cache state");
    for (auto _ : state)
        ReadEveryQuestion();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * DB_QuestionCount));
    state.SetLabel(cached ? "cached" : "from file");
    Reset();
}
BENCHMARK(BM_ReadEveryQuestion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole path a game start takes: open, cache, then every question.
void BM_OpenCacheAndReadAll(benchmark::State &state)
{
    LargestDatabase &db = Largest();
    Reset();
    for (auto _ : state) {
        DB_OpenDatabase(db.name.c_str());
        DB_CacheDatabase();
        ReadEveryQuestion();
        DB_CloseDatabase();
    }
}
BENCHMARK(BM_OpenCacheAndReadAll)->Unit(benchmark::kMillisecond);

}  // namespace
