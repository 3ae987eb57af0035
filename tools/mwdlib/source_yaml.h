// Reader of the native question-set format (YAML; see docs/question-format.md).
#pragma once

#include <functional>
#include <string>

#include "tools/mwdlib/diag.h"
#include "tools/mwdlib/model.h"

namespace mwt {

// Reads the file at `path` into `out`. Problems are reported to `diag` with
// the file and line; the result is false when there were errors.
bool LoadYamlSet(const std::string &path, QuestionSet &out, Diagnostics &diag);

// Receives each subject of a set as it is read, in the order written.
using SubjectSink = std::function<void(Subject &&)>;

// LoadYamlSet handing each subject to `sink` as soon as it is read instead
// of keeping it in `out`. The sink may have been given subjects when the
// result is false (an error further on); their messages, like every other,
// are only reported when the file is read to its end.
bool LoadYamlSet(const std::string &path, QuestionSet &out, Diagnostics &diag, const SubjectSink &sink);

// The same from text already in memory; `file` names it in messages.
bool ParseYamlSet(const std::string &source, const std::string &file, QuestionSet &out, Diagnostics &diag);

}  // namespace mwt
