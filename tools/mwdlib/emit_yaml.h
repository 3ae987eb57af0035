// Writes a database image in the native question-set format, so that
// compiling the result gives a database with the same questions, subjects,
// browse words, resources and humour rules.
#pragma once

#include <string>

#include "tools/mwdlib/image.h"

namespace mwt {

// `from` names the database in the header comment. Problems that the source
// format cannot express (a broken rule, a lone information box line) are
// noted in `notes`, one a line.
std::string ImageToYaml(const Image &image, const std::string &from, std::string *notes = nullptr);

// A YAML scalar for `text`: plain when that reads back as the same text,
// otherwise double-quoted. `flow`: inside [ ... ].
std::string YamlScalar(const std::string &text, bool flow = false);

}  // namespace mwt
