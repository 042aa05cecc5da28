#pragma once

// Reader of the authoring tables: comma-separated text whose cells may be quoted, hold commas,
// doubled quotes and line breaks. It never fails; a malformed quote simply becomes text.

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class CsvParser2 {
public:
    static constexpr char CommaCharacter = ',';
    static constexpr char QuoteCharacter = '"';

    // Rows of cell texts in table order. An empty line is a row with no cells; a line break inside
    // quotes is kept in the cell as CR LF.
    [[nodiscard]] static std::vector<std::vector<std::string>> Parse(std::string_view input);
};

} // namespace tarvo
