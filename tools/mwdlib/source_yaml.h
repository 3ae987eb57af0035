// Reader of the native question-set format (YAML; see docs/question-format.md).
#pragma once

#include <string>

#include "tools/mwdlib/diag.h"
#include "tools/mwdlib/model.h"

namespace mwt {

// Reads the file at `path` into `out`. Problems are reported to `diag` with
// the file and line; the result is false when there were errors.
bool LoadYamlSet(const std::string &path, QuestionSet &out, Diagnostics &diag);

// The same from text already in memory; `file` names it in messages.
bool ParseYamlSet(const std::string &source, const std::string &file, QuestionSet &out, Diagnostics &diag);

}  // namespace mwt
