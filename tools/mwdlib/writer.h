// Writes a database image as a .MWD file, byte for byte in the game's
// layout: file header, index header with the question index, dictionary,
// subject index, browse index, resource block, question area.
#pragma once

#include <string>

#include "tools/mwdlib/dictionary.h"
#include "tools/mwdlib/image.h"

namespace mwt {

struct WriteStats {
    DictionaryStats dictionary;
    size_t total = 0;
    size_t questionIndex = 0;
    size_t dictionaryBlock = 0;
    size_t subjectBlock = 0;
    size_t browseBlock = 0;
    size_t resourceBlock = 0;
    size_t questionArea = 0;
    size_t textBytes = 0;  // the texts of the questions, joined
};

// Checks the image against the limits of the format and builds the
// dictionary of its texts, with the subject names and browse words as whole
// entries. False with `error` set when the image breaks a limit.
bool BuildDictionary(const Image &image, Dictionary &dict, std::string &error, const DictionaryLimits &limits = {});

// The checks of BuildDictionary alone: false with `error` set when the
// image breaks a limit of the format.
bool CheckImage(const Image &image, std::string &error);

// The names the dictionary must hold as whole entries: subjects and browse words.
std::vector<std::string> RequiredWords(const Image &image);

// Writes the image with a dictionary built for it. False with `error` set
// when the image breaks a limit of the format.
bool WriteDatabase(const Image &image, const Dictionary &dict, std::string &bytes, std::string &error,
                   WriteStats *stats = nullptr);

// The questions in order, each given to `each`.
using ForEachQuestion = std::function<void(const std::function<void(const ImageQuestion &)> &each)>;

// Writes the image with its `count` questions given by `questions` instead
// of those the image holds (it need not hold them).
bool WriteDatabase(const Image &image, size_t count, const ForEachQuestion &questions, const Dictionary &dict,
                   std::string &bytes, std::string &error, WriteStats *stats = nullptr);

// BuildDictionary and WriteDatabase in one.
bool WriteDatabase(const Image &image, std::string &bytes, std::string &error, WriteStats *stats = nullptr,
                   const DictionaryLimits &limits = {});

}  // namespace mwt
