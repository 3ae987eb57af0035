// The browse index: the words a player can browse on, each with the
// questions that contain it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/mwdlib/diag.h"
#include "tools/mwdlib/image.h"
#include "tools/mwdlib/metrics.h"
#include "tools/mwdlib/model.h"

namespace mwt {

constexpr size_t kMaxBrowseQuestions = 999;  // the browse list's count column has three digits
constexpr size_t kMaxBrowseWordLength = 40;
constexpr size_t kMaxBrowseWordsGiven = 6553;  // the browse index's limit

// True for the filler words never offered for browsing ("the", "which"...).
bool IsFillerWord(const std::string &lowerWord);

// What one browse entry takes of the game's memory once loaded.
size_t BrowseEntryMemory(const ImageList &entry);

// Chooses browse words from the questions: words of at least three letters
// or digits that are not filler words, in at most `maxQuestions` questions
// (a word in more is too common to find a question by), that fit the browse
// list's row; names, years and words in several questions first. At most
// `maxWords` words and `maxBytes` bytes of dictionary text (a word and its
// terminator). Each word is shown as it is most often written in the
// questions. The words come in that order of preference; SortBrowseWords
// puts them in the index's order.
std::vector<ImageList> ChooseBrowseWords(const std::vector<ImageQuestion> &questions, const Metrics &metrics,
                                         size_t maxWords, size_t maxBytes, size_t maxQuestions);

// The browse list for words the author gave; errors name their places.
std::vector<ImageList> GivenBrowseWords(const std::vector<ImageQuestion> &questions, const std::vector<Text> &words,
                                        const Metrics &metrics, Diagnostics &diag);

// Orders entries so that the words starting with one character lie together
// (digits, then letters, ignoring case).
void SortBrowseWords(std::vector<ImageList> &entries);

// Widest word that fits the browse list's row beside its count.
int BrowseWordRoom(const Metrics &metrics);

}  // namespace mwt
