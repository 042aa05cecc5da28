#include "level/CsvParser2.h"

namespace tarvo {

namespace {

enum class CsvState { LineStart, ValueStart, Value, QuotedValue, Quote };

// The running state of one parse: the table so far, the row and the cell being read.
struct CsvReader {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string text;
    CsvState state = CsvState::LineStart;

    void EndCell()
    {
        row.push_back(std::move(text));
        text.clear();
    }

    void EndRow()
    {
        rows.push_back(std::move(row));
        row.clear();
    }

    void Character(char c)
    {
        if (c == CsvParser2::CommaCharacter) {
            Comma();
        } else if (c == CsvParser2::QuoteCharacter) {
            QuoteMark();
        } else {
            text.push_back(c);
            if (state != CsvState::QuotedValue) {
                state = state == CsvState::Quote ? CsvState::QuotedValue : CsvState::Value;
            }
        }
    }

    void Comma()
    {
        if (state == CsvState::QuotedValue) {
            text.push_back(CsvParser2::CommaCharacter);
            return;
        }
        EndCell();
        state = CsvState::ValueStart;
    }

    void QuoteMark()
    {
        switch (state) {
        case CsvState::LineStart:
        case CsvState::ValueStart:
            state = CsvState::QuotedValue;
            break;
        case CsvState::Value:
            // A quote inside an unquoted value is an ordinary character.
            text.push_back(CsvParser2::QuoteCharacter);
            break;
        case CsvState::QuotedValue:
            state = CsvState::Quote;
            break;
        case CsvState::Quote:
            // A doubled quote inside quotes stands for one quote.
            text.push_back(CsvParser2::QuoteCharacter);
            state = CsvState::QuotedValue;
            break;
        }
    }

    void LineEnd()
    {
        switch (state) {
        case CsvState::LineStart:
            EndRow();
            break;
        case CsvState::ValueStart:
        case CsvState::Value:
        case CsvState::Quote:
            EndCell();
            EndRow();
            state = CsvState::LineStart;
            break;
        case CsvState::QuotedValue:
            // The cell goes on to the next line; the break is kept in one fixed form.
            text += "\r\n";
            break;
        }
    }
};

} // namespace

std::vector<std::vector<std::string>> CsvParser2::Parse(std::string_view input)
{
    CsvReader reader;
    std::size_t position = 0;
    // Line by line: every line, the last one too when it has no terminator, ends with one line
    // end event; a terminator at the very end does not start another, empty line.
    while (position < input.size()) {
        std::size_t end = position;
        while (end < input.size() && input[end] != '\r' && input[end] != '\n') {
            ++end;
        }
        for (std::size_t i = position; i < end; ++i) {
            reader.Character(input[i]);
        }
        reader.LineEnd();
        if (end < input.size() && input[end] == '\r' && end + 1 < input.size() && input[end + 1] == '\n') {
            ++end;
        }
        position = end + 1;
    }
    if (!reader.text.empty()) {
        reader.EndCell();
    }
    if (!reader.row.empty()) {
        reader.EndRow();
    }
    return std::move(reader.rows);
}

} // namespace tarvo
