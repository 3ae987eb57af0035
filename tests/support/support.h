// Shared helpers for the tests and benchmarks: running the real programs, temporary folders,
// small databases built byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` in `dir`, with the extra environment variables
// (the headless backend is always selected, and the data folder is this
// build's unless the environment given names another). Standard input is empty.
// Without an MW_SCRIPT of the caller's the script is empty, so the machine asks
// the program to quit as soon as it waits for input.
RunResult RunProgram(const std::string &program, const std::vector<std::string> &args,
                     const std::string &dir,
                     const std::vector<std::pair<std::string, std::string>> &env = {});

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    void write(const std::string &name, const std::vector<uint8_t> &bytes) const;
    void write(const std::string &name, const std::string &text) const;

private:
    std::string path_;
};

std::vector<uint8_t> ReadBytes(const std::string &path);

// While it lives, no file this process writes can grow past `bytes` (the
// system refuses the write, as on a full disk): the way to make a file
// write fail even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long old_;
    void (*oldHandler_)(int);
};

// `prefix` followed by the number in decimal: Numbered("S", 7) is "S7".
std::string Numbered(const std::string &prefix, int n);

// The bundled set's first icon alone, as an icon file of one icon: every
// question then shows it, so a player's second question can replay the first.
std::vector<uint8_t> FirstIconOnly();

// The smallest sound database: one subject "Things", one question
// "What is it?" whose only answer is "It.", one browse word, and the short
// texts of the Info boxes (MwdInfoBoxTexts), which every database the game
// opens with needs.
std::vector<uint8_t> MinimalDatabase();

// Draws the display test picture through the display manager (which must be
// started): swatches of the 16 colours, frames, rectangles with edges inside
// bytes, a planar image, text, and the pointer over the swatches.
void DrawTestPicture();
