// Figures about a compiled database: its parts, and how its texts compare
// with the same texts through gzip -9.
#pragma once

#include <string>

#include "tools/mwdlib/image.h"
#include "tools/mwdlib/metrics.h"
#include "tools/mwdlib/writer.h"

namespace mwt {

// The texts of all questions, each slot on a line of its own: the "source
// text" the database's size is compared with.
std::string JoinedTexts(const Image &image);

// Size of `data` compressed as gzip -9 does (deflate at level 9, gzip wrapper).
size_t GzipSize(const std::string &data);

// The most memory this process has held at once (its peak resident set), in
// bytes; 0 where the system does not tell.
size_t PeakMemory();

std::string StatsReport(const Image &image, const WriteStats &stats, size_t sourceFileBytes, const Metrics &metrics);

}  // namespace mwt
