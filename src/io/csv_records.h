#pragma once
// The records of a CSV text, one at a time, each field with the line and column it starts on:
// fields separated by one delimiter character; a field in double quotes may hold the delimiter,
// line breaks and doubled quotes (""); line ends are LF, CR LF or a lone CR. Blanks around an
// unquoted field are dropped. Records whose fields are all empty (blank lines, ",,,") are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace cellform {

struct CsvField {
    std::string text;
    int line = 0;    // 1-based line the field starts on
    int column = 0;  // 1-based position of the field in its record
};

// The delimiter a CSV text uses, from its first line that is not empty (outside quotes): a comma when it
// holds one, else a semicolon, else a tab; a comma when it holds none of them.
char DetectCsvDelimiter(std::string_view text);

class CsvRecords {
  public:
    // `fileName` names the text in the FileError thrown for a quote left open, text after a
    // closing quote or a record of more than maxFields fields.
    CsvRecords(std::string_view text, char delimiter, const std::string& fileName, int maxFields);

    // The next record that holds a non-empty field; false at the end of the text.
    bool Next(std::vector<CsvField>& record);
    // The line the last record read starts on.
    int Line() const { return recordLine_; }

  private:
    bool ReadRecord(std::vector<CsvField>& record);
    void EndLine();

    std::string_view text_;
    char delimiter_;
    const std::string& fileName_;
    std::size_t pos_ = 0;
    int maxFields_;
    int line_ = 1;
    int recordLine_ = 0;
};

}  // namespace cellform
