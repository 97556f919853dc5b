/*
 * Splits delimited text into records in one forward pass, and can pick the delimiter from the
 * first line that is not empty. Next draws on ReadRecord, which moves a shared position and line
 * count forward. Line ends, inside quotes or out, go through EndLine, so that errors name the
 * right line.
 */
#include "io/csv_records.h"

#include "io/file_error.h"

namespace cellform {

namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

// An unquoted comma wins at once, even after semicolons; failing that, a semicolon beats a tab. In
// `"a,b";c` the comma is quoted, so the result is ';'.
char DetectCsvDelimiter(std::string_view text) {
    bool quoted = false;
    bool semicolon = false;
    bool tab = false;
    const std::size_t start = text.find_first_not_of("\r\n");
    if (start == std::string_view::npos) return ',';
    for (char c : text.substr(start)) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (IsLineEnd(c)) break;
        if (c == ',') return ',';
        semicolon = semicolon || c == ';';
        tab = tab || c == '\t';
    }
    return semicolon ? ';' : tab ? '\t' : ',';
}

CsvRecords::CsvRecords(std::string_view text, char delimiter, const std::string& fileName, int maxFields)
    : text_(text), delimiter_(delimiter), fileName_(fileName), maxFields_(maxFields) {}

// Passes over records whose fields are all empty, such as a blank line or ",,". When it returns
// false, `record` is empty.
bool CsvRecords::Next(std::vector<CsvField>& record) {
    while (ReadRecord(record)) {
        for (const CsvField& field : record)
            if (!field.text.empty()) return true;
    }
    return false;
}

// Steps over the line end at pos_ (CR LF counts as one) and counts the line.
void CsvRecords::EndLine() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
}

bool CsvRecords::ReadRecord(std::vector<CsvField>& record) {
    record.clear();
    if (pos_ >= text_.size()) return false;
    recordLine_ = line_;
    const std::size_t n = text_.size();
    // A tab that is the delimiter is not blank, or trimming would swallow empty fields.
    const auto isBlank = [this](char c) { return (c == ' ' || c == '\t') && c != delimiter_; };
    for (;;) {
        // Checked before each field is read: with a limit of 3, "a,b,c" passes but "a,b,c," fails,
        // since the last delimiter opens a fourth, empty field.
        if (static_cast<int>(record.size()) == maxFields_)
            throw FileError(fileName_, line_,
                            "the row has more than " + std::to_string(maxFields_) + " fields");
        CsvField field;
        field.line = line_;
        field.column = static_cast<int>(record.size()) + 1;
        while (pos_ < n && isBlank(text_[pos_]))
            ++pos_;
        if (pos_ < n && text_[pos_] == '"') {
            // Kept because line_ moves on when the quoted field spans lines.
            const int openLine = line_;
            ++pos_;
            for (;;) {
                if (pos_ >= n)
                    throw FileError(fileName_, openLine,
                                    "column " + std::to_string(field.column) +
                                        ": the quoted field that starts here is never closed");
                const char c = text_[pos_];
                if (c == '"') {
                    if (pos_ + 1 < n && text_[pos_ + 1] == '"') {
                        field.text += '"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                if (IsLineEnd(c)) {
                    // The line end stays in the field as written, CR LF as both characters.
                    const std::size_t from = pos_;
                    EndLine();
                    field.text.append(text_.substr(from, pos_ - from));
                    continue;
                }
                field.text += c;
                ++pos_;
            }
            while (pos_ < n && isBlank(text_[pos_]))
                ++pos_;
            if (pos_ < n && text_[pos_] != delimiter_ && !IsLineEnd(text_[pos_]))
                throw FileError(fileName_, line_,
                                "column " + std::to_string(field.column) +
                                    ": text after the closing quote of a quoted field (a quote inside "
                                    "a quoted field is written twice: \"\")");
        } else {
            // Quotes after the first character of an unquoted field are plain text.
            const std::size_t start = pos_;
            while (pos_ < n && text_[pos_] != delimiter_ && !IsLineEnd(text_[pos_]))
                ++pos_;
            std::size_t end = pos_;
            while (end > start && isBlank(text_[end - 1]))
                --end;
            field.text.assign(text_.substr(start, end - start));
        }
        record.push_back(std::move(field));
        // The last record needs no line end; "a," at the end of the text still gives two fields.
        if (pos_ >= n) return true;
        if (text_[pos_] == delimiter_) {
            ++pos_;
            continue;
        }
        EndLine();
        return true;
    }
}

}  // namespace cellform
