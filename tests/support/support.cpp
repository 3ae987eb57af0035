/*
 * Helpers for the tests. RunProgram forks and execs a program with pipes for its output and error
 * and a fixed headless environment. TempDir and FileSizeLimit change something in their
 * constructor and undo it in their destructor. MinimalDatabase assembles a database byte by byte
 * with the MwdPut and MwdSet helpers. Each section begins with a 32-bit link that is patched once
 * the next section's position is known.
 */
#include "tests/support/support.h"

#include "database/db_format.h"
#include "tests/support/db_builder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

RunResult RunProgram(const std::string &program, const std::vector<std::string> &args,
                     const std::string &dir,
                     const std::vector<std::pair<std::string, std::string>> &env)
{
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        // The child reads standard input from /dev/null, so any read of it sees end of file at
        // once.
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        // A failed chdir or exec ends the child with 127, the code shells use for a command that
        // could not run.
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        // These are set before the caller's pairs, so an env entry naming the same variable
        // overrides them.
        setenv("MW_BACKEND", "headless", 1);
        // No script: an empty one, so the program is asked to quit at once.
        setenv("MW_SCRIPT", "/dev/null", 1);
#ifdef MW_BUILD_DATA
        setenv("MW_DATADIR", MW_BUILD_DATA, 1);  // the font and word list of this build
#endif
        for (const auto &[k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so program must be a path to the file.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent's copies of the write ends must go, or read would never see end of file after the
    // child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult r;
    // Both pipes are polled together, so a child that fills one pipe while the parent waits on the
    // other cannot stall both.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; i++) {
            // POLLHUP is included so that a pipe the child closed is read once more, returns 0 and
            // is retired.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            // End of file or any read error closes that pipe. The loop ends when both are closed.
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                open--;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, as shells do: SIGSEGV, 11,
    // gives 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

TempDir::TempDir()
{
    // mkdtemp replaces the six X characters with a unique name and creates the folder.
    char pattern[] = "/tmp/mwtest.XXXXXX";
    const char *made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

FileSizeLimit::FileSizeLimit(size_t bytes)
{
    // Past the limit the system sends SIGXFSZ, which would end the tests;
    // ignored, the write fails with EFBIG instead.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    old_ = r.rlim_cur;
    // Only the soft limit changes; the hard limit read by getrlimit is passed back unchanged.
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
}

// The steps run in reverse of the constructor: the limit comes back before the old SIGXFSZ action
// does.
FileSizeLimit::~FileSizeLimit()
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = old_;
    setrlimit(RLIMIT_FSIZE, &r);
    signal(SIGXFSZ, oldHandler_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string &name, const std::vector<uint8_t> &bytes) const
{
    // If the file cannot be opened the stream is bad and the write does nothing, without an error.
    std::ofstream f(file(name), std::ios::binary);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::write(const std::string &name, const std::string &text) const
{
    std::ofstream f(file(name), std::ios::binary);
    f << text;
}

std::vector<uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses make this a vector construction rather than a function declaration. A
    // missing file gives an empty vector.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string Numbered(const std::string &prefix, int n)
{
    // Appended rather than written "S" + std::to_string(n): GCC 12 warns
    // wrongly (-Wrestrict) about that form when optimising.
    return std::string(prefix).append(std::to_string(n));
}

namespace {

void PutText(std::vector<uint8_t> &b, const char *text)
{
    // The terminating NUL is copied too (strlen + 1), so "It." takes 4 bytes.
    b.insert(b.end(), text, text + std::strlen(text) + 1);
}

void PutResource(std::vector<uint8_t> &b, const std::string &name, const std::string &text)
{
    // The name is cut or padded with zeros to exactly 4 bytes.
    std::string padded = name;
    padded.resize(4, '\0');
    b.insert(b.end(), padded.begin(), padded.end());
    MwdPut16(b, static_cast<uint32_t>(text.size()));
    for (char c : text)
        b.push_back(static_cast<uint8_t>(static_cast<uint8_t>(c) ^ mwd::kResourceScramble));
}

}  // namespace

std::vector<uint8_t> MinimalDatabase()
{
    // Words: 1 "What is it?", 2 "It.", 3 "Things"
    std::vector<uint8_t> b(12, 0);
    PutText(b, "MWqzIDX");
    MwdPut16(b, 1);              // version
    // The place of the dictionary link is kept so it can be patched once the dictionary starts.
    // Every such link holds a position counted from the end of the 12-byte header, hence each "-
    // 12".
    size_t dictLink = b.size();
    MwdPut32(b, 0);              // dictionary offset, set below
    MwdPut16(b, 1);              // one question
    // The area header is "MWqzDAT" with its NUL, 8 bytes, plus a 16-bit count, so the first record
    // starts at area offset 10.
    MwdPut32(b, 10);             // its record right after the area header
    MwdPut16(b, 0x0101);         // question text and one answer

    size_t dict = b.size();
    MwdSet32(b, dictLink, static_cast<uint32_t>(dict - 12));
    MwdPut32(b, 0);
    MwdPut16(b, 3);
    PutText(b, "What is it?");
    PutText(b, "It.");
    PutText(b, "Things");

    size_t subjects = b.size();
    MwdSet32(b, dict, static_cast<uint32_t>(subjects - 12));
    MwdPut32(b, 0);
    MwdPut16(b, 1);              // one subject
    MwdPut16(b, 3);              // named "Things"
    MwdPut16(b, 1);              // with one question
    b.push_back(0);              // question 0

    size_t browse = b.size();
    MwdSet32(b, subjects, static_cast<uint32_t>(browse - 12));
    MwdPut32(b, 0);
    MwdPut16(b, 1);              // one browse word
    MwdPut16(b, 3);              // "Things"
    MwdPut16(b, 1);
    b.push_back(0);

    size_t resources = b.size();
    MwdSet32(b, browse, static_cast<uint32_t>(resources - 12));
    MwdPut32(b, 0);
    for (const auto &[name, text] : MwdInfoBoxTexts())
        PutResource(b, name, text);
    MwdPut32(b, 0);              // end of the resource list

    size_t area = b.size();
    MwdSet32(b, resources, static_cast<uint32_t>(area - 12));
    PutText(b, "MWqzDAT");
    MwdPut16(b, 1);
    MwdPut16(b, 1);              // slot 0: one word
    b.push_back(1);
    MwdPut16(b, 1);              // slot 8: one word
    b.push_back(2);
    // The 12 reserved header bytes are filled last. Offset 0 gets the area's position. Offset 4
    // gets the area's length, 8 + 2 + 3 + 3 = 16 bytes.
    MwdSet32(b, 0, static_cast<uint32_t>(area - 12));
    MwdSet32(b, 4, static_cast<uint32_t>(b.size() - area));
    return b;
}

std::vector<uint8_t> FirstIconOnly()
{
    // MW_BUILD_DATA must be defined for this to compile.
    std::vector<uint8_t> bytes = ReadBytes(std::string(MW_BUILD_DATA) + "/GENERAL.MWI");
    // The first two bytes plus 128 after them are kept, and a shorter file is padded with zeros.
    // The two leading bytes are then set to 1 and 0.
    bytes.resize(2 + 128);
    bytes[0] = 1;
    bytes[1] = 0;
    return bytes;
}
