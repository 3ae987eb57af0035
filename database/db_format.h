// The .MWD file format: the constants shared by the game's reader and the
// authoring tools that write databases. Everything in the file is
// little-endian; stored offsets count from the end of the 12-byte file header.
#pragma once

#include <cstdint>

namespace mwd {

constexpr uint32_t kOffsetBase = 12;          // stored offsets count from here
constexpr char kIndexMagic[8] = "MWqzIDX";    // with its NUL: 8 bytes
constexpr char kAreaMagic[8] = "MWqzDAT";
constexpr uint16_t kMaxVersion = 256;         // newer versions are refused
constexpr uint16_t kVersion = 1;              // what our tools write

constexpr uint16_t kMaxQuestions = 10922;     // 6-byte index entries in under 64 KB
constexpr uint16_t kMaxSubjects = 31;
constexpr uint32_t kMaxDictionaryText = 65000;  // dictionary block length - 2 must stay below
constexpr uint16_t kMaxWords = 16383;
constexpr uint16_t kMaxBrowseWords = 6553;
constexpr uint16_t kMaxSlotText = 8191;       // characters of one text slot
constexpr uint16_t kMaxResourceLength = 65534;
constexpr int kSlots = 16;
constexpr int kFirstAnswerSlot = 8;
constexpr int kMaxAnswers = 8;

// Text slots of a question record.
enum Slot : int {
    kSlotQuestion = 0,
    kSlotHint = 1,
    kSlotReference = 2,
};

// Each byte of resource data is stored exclusive-or'ed with this constant.
constexpr uint8_t kResourceScramble = 0xA7;

}  // namespace mwd
