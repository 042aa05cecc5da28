// tarvo-report run as a content author would, on a copy of the assets cut down to two levels.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool once on the small asset copy and checks both its printed summary and its CSV rows,
// then checks that a wrong range is turned down.
TEST(ReportTool, RowsForATwoLevelFixtureAndTheEndingLine)
{
    const fs::path scratch = fs::temp_directory_path() / ("tarvo-report-test-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy(TARVO_ASSETS_DIR, scratch / "assets", fs::copy_options::recursive);
    // The rest of the assets stays whole; cutting the levels to two keeps the run short and makes
    // the expected total "2 of 2".
    for (const auto& entry : fs::directory_iterator(scratch / "assets" / "GameLevels")) {
        const std::string name = entry.path().filename().string();
        if (name != "Level1.json" && name != "Level2.json") {
            fs::remove(entry.path());
        }
    }
    const fs::path csv = scratch / "levels.csv";
    const std::string program = (fs::path(TARVO_BINARY_DIR) / "tarvo-report").string();
    const auto run
        = tarvo::apptest::RunProgram("'" + program + "' levels --seeds 2 --pace 0.5 --jobs 2 --assets '"
            + (scratch / "assets").string() + "' --csv '" + csv.string() + "' 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("levels won in >= 95% of 2 seeds: 2 of 2"), std::string::npos) << run.output;
    std::ifstream in(csv);
    std::stringstream text;
    text << in.rdbuf();
    const std::string rows = text.str();
    // The newline ties the match to the start of a row, so level 1 is not found inside the row of
    // a level such as 11. It also means that a line must stand above the row.
    EXPECT_NE(rows.find("\n1,2,2,2,"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\n2,2,2,2,"), std::string::npos) << rows;

    // The range runs backwards, from 5 to 3, and must end as a usage error with code 2.
    const auto bad = tarvo::apptest::RunProgram("'" + program + "' levels --from 5 --to 3 2>&1");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;
    fs::remove_all(scratch);
}

} // namespace
