// From a question set to the contents of a database: every limit of the
// format and of the game's screens is checked here, with errors and warnings
// naming the source file and line; humour comments get their resource names
// and the browse index its words.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "tools/mwdlib/diag.h"
#include "tools/mwdlib/image.h"
#include "tools/mwdlib/metrics.h"
#include "tools/mwdlib/model.h"
#include "tools/mwdlib/writer.h"

namespace mwt {

constexpr size_t kMaxSubjectName = 40;
constexpr size_t kMaxShortText = 127;  // typed answers, hints, references, comments: one 128-byte buffer each
constexpr size_t kMaxTitleAddition = 127 - 15;  // the About title is "Mindwick v1.0.8" and this

struct CompileOptions {
    const Metrics *metrics = nullptr;  // null: estimated widths
    // Browse words chosen by the compiler: at most this many, taking at most
    // this much of the dictionary (the rest is for the texts).
    size_t browseWords = 6553;
    size_t browseBytes = 21000;
    // A word in more questions than this is not chosen: too common to find
    // a question by, and the longest lists of the browse index.
    size_t browseQuestions = 50;
    // The most of the game's memory (520 KB in all) the tables it loads when
    // it opens the database may take: the rest is for the background
    // picture, icons, word list, humour rules and play. Browse words chosen
    // by the compiler give way when the tables would take more.
    size_t gameMemory = 300 * 1024;
};

// Builds a database image a subject at a time, as the inputs are read, so
// that no whole question set is held: each subject's questions are checked
// and their texts put in the image when it is added, and the subject itself
// is not kept. Subjects of the same name are one subject, its questions in
// the order added. The checks' messages are kept and told by Finish, after
// the resources', subject by merged subject, as from a whole set.
class ImageBuilder {
public:
    explicit ImageBuilder(const CompileOptions &options);
    ImageBuilder(ImageBuilder &&) noexcept;
    ImageBuilder &operator=(ImageBuilder &&) noexcept;
    ~ImageBuilder();

    void Add(const Subject &subject);
    // Checks what needs the whole set and completes the image with the
    // resources, humour rules and browse words of `rest` (its subjects are
    // not read: they are the ones added). False when there were errors.
    // The builder is then empty, as new.
    bool Finish(const QuestionSet &rest, Image &image, Diagnostics &diag,
                std::vector<ImageList> *chosenBrowse = nullptr);
    const CompileOptions &Options() const;

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
};

// Checks `set` and builds its image. False when there were errors. The
// browse words the compiler chose are also returned in order of preference.
bool BuildImage(const QuestionSet &set, const CompileOptions &options, Image &image, Diagnostics &diag,
                std::vector<ImageList> *chosenBrowse = nullptr);

// BuildImage and WriteDatabase, choosing fewer browse words when the
// game's tables would take more memory than options.gameMemory.
bool CompileSet(const QuestionSet &set, const CompileOptions &options, Image &image, std::string &bytes,
                WriteStats &stats, Diagnostics &diag);
// The same, letting go of the set's memory once its image is built.
bool CompileSet(QuestionSet &&set, const CompileOptions &options, Image &image, std::string &bytes,
                WriteStats &stats, Diagnostics &diag);

// The same for the subjects added to `built`, with the rest of the set.
bool CompileSet(ImageBuilder &&built, const QuestionSet &rest, Image &image, std::string &bytes, WriteStats &stats,
                Diagnostics &diag);

// What the game's reader allocates for the tables of a database with this
// image and dictionary, in the game's modelled memory.
size_t GameTableMemory(const Image &image, const DictionaryStats &dictionary);

// The fixed resources in the order the compiler writes them.
extern const char *const kFixedResources[24];

}  // namespace mwt
