// The --stats report of mwdc: the parts of a compiled database and how its
// texts compare with the same texts through gzip -9.
#include "tools/mwdlib/report.h"

#include "tools/mwdlib/compile.h"

#include <zlib.h>

#include <cstdio>

namespace mwt {

std::string JoinedTexts(const Image &image)
{
    std::string out;
    for (const ImageQuestion &q : image.questions)
        for (size_t s = 0; s < 16; s++)
            if (q.Has(s)) {
                out += q.Slot(s);
                out += '\n';
            }
    return out;
}

size_t GzipSize(const std::string &data)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    // Only the size is wanted: the output passes through one small buffer
    // instead of taking as much memory as the texts.
    unsigned char out[16384];
    int r;
    do {
        z.next_out = out;
        z.avail_out = sizeof out;
        r = deflate(&z, Z_FINISH);
    } while (r == Z_OK);
    size_t size = r == Z_STREAM_END ? z.total_out : 0;
    deflateEnd(&z);
    return size;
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
    std::string texts = JoinedTexts(image);
    size_t gz = GzipSize(texts);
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
             sourceFileBytes, texts.size(), gz, texts.empty() ? 0.0 : 100.0 * static_cast<double>(gz) / static_cast<double>(texts.size()),
             s.total, texts.empty() ? 0.0 : 100.0 * static_cast<double>(s.total) / static_cast<double>(texts.size()),
             s.questionIndex, s.dictionaryBlock, s.subjectBlock, s.browseBlock, s.resourceBlock, s.questionArea,
             textPart, texts.empty() ? 0.0 : 100.0 * static_cast<double>(textPart) / static_cast<double>(texts.size()),
             s.dictionary.words, s.dictionary.bytes,
             s.dictionary.pieces ? "rare words are spelled from shared pieces" : "every word is whole",
             s.dictionary.tokens, s.dictionary.tokenKinds, s.dictionary.phrases, GameTableMemory(image, s.dictionary) / 1024,
             metrics.Estimated() ? "estimated (no font file found)" : "from the font file");
    return buf;
}

}  // namespace mwt
