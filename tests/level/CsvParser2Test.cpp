/*
 * Pins down how CsvParser2::Parse splits text into rows of cells, with one named case for each
 * quoting, comma or line-ending situation. A single parameterized test parses the input of a case
 * and compares the whole result, so a wrong number of rows or cells fails as well as wrong text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/CsvParser2.h"

namespace tarvo {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct CsvCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string input;
    Rows expected;
};

class CsvParser2Cases : public ::testing::TestWithParam<CsvCase> { };

TEST_P(CsvParser2Cases, ParsesAsTheTableReaderDoes)
{
    EXPECT_EQ(CsvParser2::Parse(GetParam().input), GetParam().expected);
}

// A line end inside quotes is stored as CR LF whatever it was in the input, and so is the end of
// the input while a quote is still open. That explains the reopened quote: after "ab" the text cd
// switches quoting back on, the comma becomes text, and the cell ends as abcd,e plus CR LF.
INSTANTIATE_TEST_SUITE_P(States, CsvParser2Cases,
    ::testing::Values(
        CsvCase{"QuotedCommaAndDoubledQuote", "1,2,\"a,b\",\"\"\"\"", {{"1", "2", "a,b", "\""}}},
        CsvCase{"PlainCells", "a,b,c\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        CsvCase{"EveryLineTerminator", "a\rb\r\nc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        CsvCase{"EmptyLineIsARowWithoutCells", "a\n\nb\n", {{"a"}, {}, {"b"}}},
        CsvCase{"TrailingCommaGivesAnEmptyLastCell", "a,\n", {{"a", ""}}},
        CsvCase{"TrailingCommaOnUnterminatedLastLine", "a,", {{"a", ""}}},
        CsvCase{"EmptyCellsBetweenCommas", ",,x", {{"", "", "x"}}},
        CsvCase{"OnlyCommas", ",,\n", {{"", "", ""}}},
        CsvCase{"QuoteInsideUnquotedValueIsText", "ab\"c,d", {{"ab\"c", "d"}}},
        CsvCase{"QuotedLineBreakBecomesCrLf", "\"one\ntwo\",x\r\ny", {{"one\r\ntwo", "x"}, {"y"}}},
        CsvCase{"QuotedCrLfIsOneBreak", "\"a\r\nb\"", {{"a\r\nb"}}},
        CsvCase{"EmptyQuotedCell", "\"\",z", {{"", "z"}}},
        CsvCase{"TextAfterClosingQuoteReopensTheQuote", "\"ab\"cd,e", {{"abcd,e\r\n"}}},
        CsvCase{"UnclosedQuoteAtEndKeepsItsText", "x,\"abc", {{"x", "abc\r\n"}}},
        CsvCase{"EmptyInput", "", {}}, CsvCase{"ShortRowsStayShort", "a,b,c\nd\n", {{"a", "b", "c"}, {"d"}}}),
    [](const ::testing::TestParamInfo<CsvCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace tarvo
