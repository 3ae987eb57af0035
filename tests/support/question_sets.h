// Generated question sets in the native YAML format, for the authoring
// tools' tests and benchmarks: deterministic pseudo-English texts whose words
// follow a Zipf distribution over a large vocabulary, like real trivia.
#pragma once

#include <cstdint>
#include <string>

struct GeneratedSetOptions {
    int subjects = 4;
    int questions = 100;     // in all, spread over the subjects
    int wrongAnswers = 3;    // per question
    int vocabulary = 40000;  // different words to draw from
    bool infoBoxes = true;
    bool hints = true;       // hint and reference on every other question
    int humorRules = 3;
    uint32_t seed = 1;
    int questionWords = 10;  // about this many words a question
};

std::string GenerateQuestionSetYaml(const GeneratedSetOptions &options);

// The information boxes' section alone (a complete `database:` mapping).
std::string InfoBoxesYaml();
