// Starting the program: from its start to the first drawn main menu and a
// scripted quit, on the headless machine with the GENERAL question set, as a
// player starts it (a process of its own, the set in the current folder).
// Beside it, the start of a process that does nothing at all: the part of
// the time that is the system's, not the program's.
#include "tests/support/support.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

// The question set copied to a folder of its own, and a script that quits
// at the main menu: the quit request (as when the window is closed) opens the
// Quit dialog, and Enter confirms it.
struct Folder {
    TempDir dir;
    Folder()
    {
        for (const char *ext : {".MWD", ".MWI", ".PCX"}) {
            std::string name = std::string("GENERAL") + ext;
            std::filesystem::copy_file(std::string(MW_BUILD_DATA) + "/" + name, dir.file(name));
        }
        dir.write("quit.txt", std::string("quit\nkey Enter\n"));
    }
};

double ChildCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Run(benchmark::State &state, const std::string &program, const std::vector<std::string> &args)
{
    static Folder folder;
    const std::vector<std::pair<std::string, std::string>> env = {{"MW_SCRIPT", folder.dir.file("quit.txt")}};
    // Once before timing: the first run writes the preferences file that
    // every later start reads.
    RunResult first = RunProgram(program, args, folder.dir.path(), env);
    if (first.exitCode != 0) {
        state.SkipWithError(("the program ended with " + std::to_string(first.exitCode) + ": " + first.err).c_str());
        return;
    }
    const double cpuBefore = ChildCpuSeconds();
    for (auto _ : state) {
        RunResult r = RunProgram(program, args, folder.dir.path(), env);
        if (r.exitCode != 0) {
            state.SkipWithError("the program did not end normally");
            break;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["child_cpu_ms"] = runs > 0 ? (ChildCpuSeconds() - cpuBefore) * 1000 / runs : 0;
}

// Wall time (the "Time" column) is the goal's measure.
void BM_StartToMainMenuAndQuit(benchmark::State &state)
{
    Run(state, MW_BINARY, {"GENERAL"});
}
BENCHMARK(BM_StartToMainMenuAndQuit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartProcessThatDoesNothing(benchmark::State &state)
{
    Run(state, "/bin/true", {});
}
BENCHMARK(BM_StartProcessThatDoesNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
