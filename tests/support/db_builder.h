// Builds question databases (.MWD) byte by byte for tests and benchmarks.
//
//   MwdBuilder b;
//   int q = b.AddQuestion({{0, "What is it?"}, {8, "A cat."}, {9, "It."}});
//   b.AddSubject("Things", {q});
//   b.AddBrowse("cat", {q});
//   b.AddResource("DBNM", "A small quiz");
//   TempDir dir;
//   dir.write("QUIZ.MWD", b.Build());
//
// Texts are split into dictionary words after each run of spaces ("The cat."
// is "The " and "cat."), and a word used twice is stored once. The file is
// laid out as the game expects: file header, index header and question
// index, dictionary, subject index, browse index, resources, question area.
//
// To make malformed files: the knobs below (magics, versions, counts that
// lie), the raw forms (word ids that do not exist, whole question records,
// list entries with any count and any number bytes, resources whose length
// lies), and Build's layout, which gives the position of every part so that
// a test can patch single fields with MwdSet16 / MwdSet32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Little-endian writing and patching, and the variable-length numbers of the
// format (7 bits per byte, least significant first, high bit = more follows).
void MwdPut16(std::vector<uint8_t> &bytes, uint32_t value);
void MwdPut32(std::vector<uint8_t> &bytes, uint32_t value);
void MwdSet16(std::vector<uint8_t> &bytes, size_t at, uint32_t value);
void MwdSet32(std::vector<uint8_t> &bytes, size_t at, uint32_t value);
std::vector<uint8_t> MwdVarint(uint32_t value);

// One question: its index entry and its record in the question area.
struct MwdQuestion {
    uint16_t qci = 0;                 // slot mask written to the index
    std::vector<uint8_t> record;      // the record's bytes
    std::optional<uint32_t> offset;   // index offset; by default where the record lands
};

// One subject or browse entry, as stored: a name word id, a count and the
// question numbers' bytes (normally `count` varints).
struct MwdListEntry {
    uint16_t nameId = 0;
    uint16_t count = 0;
    std::vector<uint8_t> numbers;
};

// A well-formed entry: `nameId`, the number of questions and each as a varint.
MwdListEntry MwdList(uint16_t nameId, const std::vector<uint16_t> &questions);

// Where Build put each part (file positions).
struct MwdLayout {
    size_t indexHeader = 0;           // the index magic (byte 12)
    size_t indexEntries = 0;          // question 0's 6-byte index entry
    size_t dictionary = 0, subjects = 0, browse = 0, resources = 0;  // block starts (their links)
    size_t area = 0;                  // the question area's magic
    std::vector<size_t> records;      // each question's record
    std::vector<size_t> resourceEntries;  // each resource entry (its name)
    size_t size = 0;                  // the file's length
};

class MwdBuilder {
public:
    // ---- the dictionary
    // The id of `text`, added on first use.
    uint16_t Word(const std::string &text);
    // Always a new entry, even when the text is already there.
    uint16_t NewWord(const std::string &text);
    // `text` split after each run of spaces, as word ids.
    std::vector<uint16_t> Words(const std::string &text);
    size_t WordCount() const { return words_.size(); }

    // ---- questions (each returns the question's number)
    // Slot number -> text; the slots present make the qci.
    int AddQuestion(const std::map<int, std::string> &slots);
    // Slot number -> word ids, written as they are (0 or unknown ids too).
    int AddQuestionWords(const std::map<int, std::vector<uint16_t>> &slots);
    // A record of any bytes under any qci.
    int AddQuestionRecord(uint16_t qci, const std::vector<uint8_t> &record);
    MwdQuestion &Question(int number) { return questions_.at(static_cast<size_t>(number)); }
    size_t QuestionCount() const { return questions_.size(); }

    // ---- subjects and browse words
    void AddSubject(const std::string &name, const std::vector<uint16_t> &questions);
    void AddBrowse(const std::string &word, const std::vector<uint16_t> &questions);
    void AddSubjectEntry(const MwdListEntry &entry) { subjects_.push_back(entry); }
    void AddBrowseEntry(const MwdListEntry &entry) { browse_.push_back(entry); }

    // ---- resources
    // Stored scrambled with the format's constant; `name` has 1 to 4 characters.
    void AddResource(const std::string &name, const std::string &text);
    // Name (up to 4 bytes, NUL-padded), the length field and the stored bytes, all as given.
    void AddResourceRaw(const std::string &name, uint16_t length, const std::vector<uint8_t> &stored);

    // ---- knobs for malformed files
    std::string indexMagic = "MWqzIDX";   // written as 8 bytes, NUL-padded
    std::string areaMagic = "MWqzDAT";
    uint16_t indexVersion = 1;
    uint16_t areaVersion = 1;
    std::optional<uint16_t> questionCount;  // stored N (the entries written are the real ones)
    std::optional<uint16_t> wordCount;      // stored W
    std::optional<uint16_t> subjectCount;   // stored S
    std::optional<uint16_t> browseCount;    // stored B
    std::optional<uint32_t> areaLength;     // stored question area length
    bool endResources = true;               // write the NUL entry that ends the resource list

    std::vector<uint8_t> Build(MwdLayout *layout = nullptr) const;

private:
    std::vector<std::string> words_;
    std::map<std::string, uint16_t> ids_;
    std::vector<MwdQuestion> questions_;
    std::vector<MwdListEntry> subjects_;
    std::vector<MwdListEntry> browse_;
    struct Resource {
        std::string name;
        uint16_t length;
        std::vector<uint8_t> stored;
    };
    std::vector<Resource> resources_;
};

// The resources the Info boxes read (name, text): the shareware box's
// paragraph and lines SW01 to SW11, the bulletin board's AB21 to AB25, and the
// "Attention!" box's AB11 and AB12, with short texts (the lines empty).
std::vector<std::pair<std::string, std::string>> MwdInfoBoxTexts();
void MwdAddInfoBoxes(MwdBuilder &builder);

// A sound database of `count` questions in the given subjects: question i has
// the text "Question i?", a hint, and answers "Wrong i." and "Right i.", and
// belongs to subject i % subjects ("Subject 0", ...). One browse word
// "Question" lists every question, and there is one resource "DBNM".
std::vector<uint8_t> MwdSampleDatabase(int count, int subjects);
