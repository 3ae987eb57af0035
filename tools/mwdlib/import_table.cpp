// Spreadsheets saved as CSV or TSV: a header row names the columns (subject,
// question, answer, any number of wrong answers, hint, reference), each
// further row is a question. Cells follow RFC 4180: a cell in double quotes
// may hold the separator, line breaks and doubled quotes. Messages name the
// spreadsheet's row, the header being row 1.
#include <algorithm>
#include <cctype>

#include "database/db_format.h"
#include "tools/mwdlib/import.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

// Reads a separated-values spreadsheet into questions. SplitRows cuts the decoded text into
// numbered rows of cells, ColumnNamed maps each header cell to a kind of column, and ImportTable
// checks the header before turning each later row into a Question added to the set. Any error in
// splitting or in the header stops the import before any row is read. A bad row is reported and
// skipped, so one pass reports every bad row. Row holds one record's cells and the spreadsheet row
// number that its messages carry.
struct Row {
    int number = 0;  // from 1
    std::vector<std::string> cells;
};

// Splits the text into rows of cells. False, with an error at the row where
// it happens, for a quoted cell that never ends or text after its closing
// quote; the rows read so far are kept.
bool SplitRows(const std::string &t, char separator, const std::string &file, std::vector<Row> &rows,
               Diagnostics &diag)
{
    size_t i = 0, n = t.size();
    int number = 0;
    while (i < n) {
        Row row;
        // The number counts records, not text lines, so a quoted cell holding line breaks keeps
        // its whole record under one number.
        row.number = ++number;
        for (;;) {
            std::string cell;
            if (i < n && t[i] == '"') {
                i++;
                bool closed = false;
                while (i < n) {
                    if (t[i] == '"') {
                        // A doubled quote inside a quoted cell stands for one quote and does not
                        // end the cell: "a""b" reads as a"b.
                        if (i + 1 < n && t[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        i++;
                        closed = true;
                        break;
                    }
                    cell += t[i++];
                }
                if (!closed) {
                    diag.error({file, row.number}, "the quoted cell that starts here has no closing quote");
                    return false;
                }
                // Only the separator, a line end or the end of the text may follow a closing
                // quote; "ab"c is refused rather than guessed at.
                if (i < n && t[i] != separator && t[i] != '\n' && t[i] != '\r') {
                    diag.error({file, row.number}, "text after the closing quote of column " +
                                                       std::to_string(row.cells.size() + 1) +
                                                       " (a quote inside a quoted cell is written twice: \"\")");
                    return false;
                }
            } else {
                // An unquoted cell runs to the separator or the line end; a
                // quote inside it is kept as written.
                while (i < n && t[i] != separator && t[i] != '\n' && t[i] != '\r')
                    cell += t[i++];
            }
            row.cells.push_back(std::move(cell));
            // A separator always means another cell follows, even an empty one: "a," gives two
            // cells, the second empty.
            if (i < n && t[i] == separator) {
                i++;
                continue;
            }
            break;
        }
        // A row ends at "\r\n", "\n" or a lone "\r". A line end at the very end of the text starts
        // no further row, but a blank line in the middle gives a row of one empty cell.
        if (i < n && t[i] == '\r')
            i++;
        if (i < n && t[i] == '\n')
            i++;
        rows.push_back(std::move(row));
    }
    return true;
}

enum class Column { Unused, Subject, Question, Answer, Wrong, Hint, Reference };

// The column a header cell names, whatever its case and spacing:
// "Wrong answer 2", "wrong_2", "Incorrect" are all wrong answers.
Column ColumnNamed(const std::string &header)
{
    std::string h;
    for (char c : Trim(header)) {
        unsigned char u = static_cast<unsigned char>(c);
        // Letters are lowercased and kept, a run of spaces, underscores and hyphens becomes one
        // space, and anything else, digits included, is dropped. So "Wrong_Answer 2" becomes
        // "wrong answer " before the trailing space is removed.
        if (isalpha(u))
            h += static_cast<char>(tolower(u));
        else if ((c == ' ' || c == '_' || c == '-') && !h.empty() && h.back() != ' ')
            h += ' ';
    }
    while (!h.empty() && h.back() == ' ')
        h.pop_back();
    // Only an exact match of the normalized name counts; a header such as "notes" is Unused.
    const std::pair<const char *, Column> names[] = {
        {"subject", Column::Subject},        {"category", Column::Subject},        {"topic", Column::Subject},
        {"question", Column::Question},      {"answer", Column::Answer},           {"right answer", Column::Answer},
        {"correct answer", Column::Answer},  {"correct", Column::Answer},          {"wrong", Column::Wrong},
        {"wrong answer", Column::Wrong},     {"wrong answers", Column::Wrong},     {"incorrect", Column::Wrong},
        {"incorrect answer", Column::Wrong}, {"incorrect answers", Column::Wrong}, {"hint", Column::Hint},
        {"reference", Column::Reference},    {"source", Column::Reference},
    };
    for (const auto &[name, column] : names)
        if (h == name)
            return column;
    return Column::Unused;
}

}  // namespace

bool ImportTable(const std::string &source, const std::string &file, char separator, const ImportOptions &options,
                 QuestionSet &out, Diagnostics &diag)
{
    // Errors are counted from here, so errors already in diag do not fail this import; the result
    // is true only if none are added.
    int before = diag.errors();
    std::string text = SourceToUtf8(source, file, diag);
    // Spreadsheets set to a language that writes decimal commas save their
    // CSV files with ';' between the cells.
    if (separator == ',') {
        // Only the first line is looked at. A header with a semicolon and no comma switches to
        // ';', while a one-column header with neither keeps ','.
        std::string first = text.substr(0, text.find('\n'));
        if (first.find(',') == std::string::npos && first.find(';') != std::string::npos)
            separator = ';';
    }
    std::vector<Row> rows;
    // A broken quote is counted as an error, so the check after the header returns false before
    // any row becomes a question; the header is still checked so its faults are reported too.
    SplitRows(text, separator, file, rows, diag);
    if (rows.empty()) {
        diag.error({file, 0}, "the file has no header row naming its columns");
        return false;
    }

    const Row &header = rows[0];
    std::vector<Column> columns;
    int subject = -1, question = -1, answer = -1, hint = -1, reference = -1;
    std::vector<int> wrong;
    // Subject, question, answer, hint and reference each keep the index of their one column, while
    // every wrong-answer column is kept, in header order.
    for (size_t c = 0; c < header.cells.size(); c++) {
        Column kind = ColumnNamed(header.cells[c]);
        columns.push_back(kind);
        int *single = kind == Column::Subject    ? &subject
                      : kind == Column::Question ? &question
                      : kind == Column::Answer   ? &answer
                      : kind == Column::Hint     ? &hint
                      : kind == Column::Reference ? &reference
                                                 : nullptr;
        if (kind == Column::Wrong) {
            wrong.push_back(static_cast<int>(c));
        } else if (single && *single >= 0) {
            // With the header "Question,Answer,answer", this reports that column 3 names the
            // answer a second time (first in column 2).
            diag.error({file, 1}, "column " + std::to_string(c + 1) + " names the " + Trim(header.cells[c]) +
                                      " a second time (first in column " + std::to_string(*single + 1) + ")");
        } else if (single) {
            *single = static_cast<int>(c);
        } else if (!Trim(header.cells[c]).empty()) {
            // A non-empty header that matches no name draws a warning and its column is ignored; a
            // blank header cell is skipped silently.
            diag.warn({file, 1}, "column " + std::to_string(c + 1) + ", '" + Trim(header.cells[c]) +
                                     "', is not read (the columns read are subject, question, answer, wrong, "
                                     "hint and reference)");
        }
    }
    if (question < 0)
        diag.error({file, 1}, "the header row names no question column (it names the columns: subject, question, "
                              "answer, wrong, hint, reference)");
    if (answer < 0)
        diag.error({file, 1}, "the header row names no answer column");
    // One place is left for the right answer, so kMaxAnswers - 1 wrong-answer columns is the most
    // a header may name.
    if (wrong.size() >= static_cast<size_t>(mwd::kMaxAnswers))
        diag.error({file, 1}, "the header row names " + std::to_string(wrong.size()) +
                                  " wrong-answer columns; a question holds at most " +
                                  std::to_string(mwd::kMaxAnswers - 1));
    if (diag.errors() != before)
        return false;

    for (size_t r = 1; r < rows.size(); r++) {
        const Row &row = rows[r];
        Place at{file, row.number};
        // A row whose cells are all blank after trimming, such as a trailing line of separators,
        // is skipped without a message.
        if (std::all_of(row.cells.begin(), row.cells.end(), [](const std::string &c) { return Trim(c).empty(); }))
            continue;
        // Index -1, for a column the header lacks, or an index past the row's end reads as an
        // empty cell, so short rows and missing optional columns need no special case.
        auto cell = [&](int c) {
            bool there = c >= 0 && static_cast<size_t>(c) < row.cells.size();
            return there ? CollapseSpaces(row.cells[static_cast<size_t>(c)]) : std::string();
        };
        // Cells past the header draw only a warning, and the row is still read.
        if (row.cells.size() > header.cells.size())
            diag.warn(at, "the row has " + std::to_string(row.cells.size()) + " cells; the header names " +
                              std::to_string(header.cells.size()) + " columns, and the rest are not read");
        Question q;
        q.at = at;
        std::string questionText = cell(question), answerText = cell(answer);
        // A row with no question or no answer is reported and skipped, and later rows are still
        // checked; the import then returns false.
        if (questionText.empty()) {
            diag.error(at, "the row has no question");
            continue;
        }
        if (answerText.empty()) {
            diag.error(at, "the row has no answer");
            continue;
        }
        q.question = ShownText(questionText, at, diag);
        q.answer = ShownText(answerText, at, diag);
        // Empty wrong-answer cells are left out, so the number of wrong answers can differ from
        // row to row.
        for (int w : wrong) {
            std::string t = cell(w);
            if (!t.empty())
                q.wrong.push_back(ShownText(t, at, diag));
        }
        // Hint, reference and subject go through FoldToAscii, while the question and the answers
        // go through ShownText.
        if (!cell(hint).empty())
            q.hint = Text{FoldToAscii(cell(hint), at, diag), at};
        if (!cell(reference).empty())
            q.reference = Text{FoldToAscii(cell(reference), at, diag), at};
        // A row with an empty subject cell, or a table with no subject column, takes the subject
        // from DefaultSubject.
        Text s{DefaultSubject(file, options), at};
        if (!cell(subject).empty())
            s = Text{FoldToAscii(cell(subject), at, diag), at};
        AddQuestion(out, s, std::move(q));
    }
    return diag.errors() == before;
}

}  // namespace mwt
