// Reads a database with the game's own reader into an image: every question,
// subject, browse word and resource as the game sees them.
#pragma once

#include <cstdint>
#include <string>

#include "tools/mwdlib/image.h"

namespace mwt {

// `path` is the database file (NAME.MWD). False with `error` set when the
// game's reader refuses it (its own message) or the file cannot be found.
// `memory` is the budget of the game's modelled memory while reading; 0
// keeps the game's own.
bool ReadDatabaseImage(const std::string &path, Image &image, std::string &error, uint32_t memory = 0);

}  // namespace mwt
