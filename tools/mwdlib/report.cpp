// The --stats report of mwdc: the parts of a compiled database and how its
// texts compare with the same texts through gzip -9.
#include "tools/mwdlib/report.h"

#include "tools/mwdlib/compile.h"

#include <zlib.h>

#include <cstdio>

namespace mwt {

namespace {

// Gives the questions' texts to f in order, each then "\n": the source
// text the report compares the database with.
template <class F>
void ForEachJoinedPiece(const Image &image, F f)
{
    for (const ImageQuestion &q : image.questions)
        q.ForEachText([&](std::string_view text) {
            f(text);
            f("\n");
        });
}

}  // namespace

std::string JoinedTexts(const Image &image)
{
    std::string out;
    ForEachJoinedPiece(image, [&](std::string_view piece) { out += piece; });
    return out;
}

namespace {

// Counts the bytes gzip -9 makes of the data given to it piece by piece:
// the output passes through one small buffer instead of taking as much
// memory as the texts, and the data need not be joined first.
class GzipCounter {
public:
    GzipCounter() { ok_ = deflateInit2(&z_, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~GzipCounter()
    {
        if (ok_)
            deflateEnd(&z_);
    }
    GzipCounter(const GzipCounter &) = delete;
    GzipCounter &operator=(const GzipCounter &) = delete;

    void Add(std::string_view data)
    {
        if (ok_ && !data.empty())
            Run(data, Z_NO_FLUSH);
    }
    // The size of the whole; 0 when deflate failed.
    size_t Finish()
    {
        if (!ok_)
            return 0;
        return Run({}, Z_FINISH) == Z_STREAM_END ? z_.total_out : 0;
    }

private:
    int Run(std::string_view data, int flush)
    {
        z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        z_.avail_in = static_cast<uInt>(data.size());
        int r;
        do {
            z_.next_out = out_;
            z_.avail_out = sizeof out_;
            r = deflate(&z_, flush);
        } while (r == Z_OK && (z_.avail_in > 0 || z_.avail_out == 0 || flush == Z_FINISH));
        return r;
    }

    z_stream z_{};
    bool ok_ = false;
    unsigned char out_[16384];
};

}  // namespace

size_t GzipSize(const std::string &data)
{
    GzipCounter gzip;
    gzip.Add(data);
    return gzip.Finish();
}

size_t PeakMemory()
{
    // The high-water mark of this program's own memory, not counting what
    // the process held before it started the program.
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    size_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %zu kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb * 1024;
}

std::string StatsReport(const Image &image, const WriteStats &s, size_t sourceFileBytes, const Metrics &metrics)
{
    // The joined texts are counted and compressed as they are read, not
    // made: they are as large as the questions' texts.
    size_t joined = 0;
    GzipCounter gzip;
    ForEachJoinedPiece(image, [&](std::string_view piece) {
        gzip.Add(piece);
        joined += piece.size();
    });
    size_t gz = gzip.Finish();
    size_t textPart = s.dictionaryBlock + s.questionArea;
    char buf[2048];
    snprintf(buf, sizeof buf,
             "questions: %zu in %zu subjects; browse words: %zu; resources: %zu\n"
             "source files: %zu bytes\n"
             "source text: %zu bytes (the questions' texts, one a line)\n"
             "source text through gzip -9: %zu bytes (%.1f%%)\n"
             "database: %zu bytes (%.1f%% of the source text)\n"
             "  question index %zu, dictionary %zu, subject index %zu, browse index %zu,\n"
             "  resources %zu, question area %zu\n"
             "  texts (dictionary and question area): %zu bytes (%.1f%% of the source text)\n"
             "dictionary: %zu words, %zu bytes; %s\n"
             "  the texts hold %zu words of %zu kinds; %zu phrases (words that often follow each other, as one)\n"
             "game memory for the tables when the game opens it: %zu KB of 520 KB\n"
             "text widths: %s\n",
             image.questions.size(), image.subjects.size(), image.browse.size(), image.resources.size(),
             sourceFileBytes, joined, gz, joined == 0 ? 0.0 : 100.0 * static_cast<double>(gz) / static_cast<double>(joined),
             s.total, joined == 0 ? 0.0 : 100.0 * static_cast<double>(s.total) / static_cast<double>(joined),
             s.questionIndex, s.dictionaryBlock, s.subjectBlock, s.browseBlock, s.resourceBlock, s.questionArea,
             textPart, joined == 0 ? 0.0 : 100.0 * static_cast<double>(textPart) / static_cast<double>(joined),
             s.dictionary.words, s.dictionary.bytes,
             s.dictionary.pieces ? "rare words are spelled from shared pieces" : "every word is whole",
             s.dictionary.tokens, s.dictionary.tokenKinds, s.dictionary.phrases, GameTableMemory(image, s.dictionary) / 1024,
             metrics.Estimated() ? "estimated (no font file found)" : "from the font file");
    return buf;
}

}  // namespace mwt
