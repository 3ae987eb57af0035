// Warnings about texts that will not fit where the game shows them. The
// places and sizes are the game's screens: the question window (600 x 170
// pixels inside, answers from the fifth line down, buttons in its bottom
// row), one-line message boxes at most 620 pixels wide (hints, references,
// the verdict's comment), the Info boxes (50 or 60 widths of "X") and the
// player dialog's subject boxes. Widths come from `Metrics`: estimated
// unless a font file is given.
#pragma once

#include <map>
#include <string>

#include "tools/mwdlib/diag.h"
#include "tools/mwdlib/metrics.h"
#include "tools/mwdlib/model.h"

namespace mwt {

void CheckQuestionDisplay(const Question &q, const Metrics &m, Diagnostics &diag);
void CheckSubjectDisplay(const Text &name, size_t subjects, const Metrics &m, Diagnostics &diag);
void CheckCommentDisplay(const Text &comment, const Metrics &m, Diagnostics &diag);
// The About, shareware, bulletin-board and "Attention!" boxes, from the
// resources by name.
void CheckBoxesDisplay(const std::map<std::string, const Resource *> &resources, const Metrics &m,
                       Diagnostics &diag);

}  // namespace mwt
