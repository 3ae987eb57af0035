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
// `textsCut` is Dictionary::Build's.
bool BuildDictionary(const Image &image, Dictionary &dict, std::string &error, const DictionaryLimits &limits = {},
                     const std::function<void()> &textsCut = {});

// The names the dictionary must hold as whole entries: subjects and browse words.
std::vector<std::string> RequiredWords(const Image &image);

// Writes the image with a dictionary built for it. False with `error` set
// when the image breaks a limit of the format.
bool WriteDatabase(const Image &image, const Dictionary &dict, std::string &bytes, std::string &error,
                   WriteStats *stats = nullptr);

// BuildDictionary and WriteDatabase in one.
bool WriteDatabase(const Image &image, std::string &bytes, std::string &error, WriteStats *stats = nullptr,
                   const DictionaryLimits &limits = {});

}  // namespace mwt
