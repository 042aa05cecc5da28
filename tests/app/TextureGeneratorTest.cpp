// The pictures the wares and effects wear are drawn by tarvo-texgen and committed: each one it
// makes is in the assets, decodes, and shows more than a flat colour, and a fresh run writes
// exactly the committed bytes.
#include "ProgramRun.h"

#include "platform/engine/assets/PictureDecoder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program and its arguments as one shell line (built by appending: GCC 12 misreads the
// overlap of a chain of + on strings).
std::string Command(const fs::path& program, const std::string& arguments)
{
    std::string line = "'";
    line.append(program.string());
    line.append("' ");
    line.append(arguments);
    return line;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(TextureGenerator, EveryPictureIsCommittedDecodesShowsAPatternAndIsRemadeByteForByte)
{
    const fs::path program = fs::path(TARVO_BINARY_DIR) / "tarvo-texgen";
    const fs::path assets = TARVO_ASSETS_DIR;
    const auto listed = tarvo::apptest::RunProgram(Command(program, "--list"));
    ASSERT_EQ(listed.exitCode, 0);
    const std::vector<std::string> pictures = Lines(listed.output);
    ASSERT_GE(pictures.size(), 10u);

    const fs::path scratch = fs::temp_directory_path() / ("tarvo-texgen-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const auto made = tarvo::apptest::RunProgram(Command(program, "--out '" + scratch.string() + "'"));
    ASSERT_EQ(made.exitCode, 0);
    for (const std::string& path : pictures) {
        SCOPED_TRACE(path);
        const std::string committed = ReadBytes(assets / path);
        ASSERT_FALSE(committed.empty()) << "not committed under assets/";
        EXPECT_EQ(ReadBytes(scratch / path), committed)
            << "the generator no longer makes the committed bytes";
        const platform::Picture picture = platform::DecodePicture(committed, path);
        ASSERT_GT(picture.width, 0);
        std::map<std::uint32_t, std::size_t> colours;
        std::size_t visible = 0;
        for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
            ++colours[static_cast<std::uint32_t>(picture.rgba[i]) << 24 | picture.rgba[i + 1] << 16
                | picture.rgba[i + 2] << 8 | picture.rgba[i + 3]];
            visible += picture.rgba[i + 3] > 0 ? 1u : 0u;
        }
        std::size_t commonest = 0;
        for (const auto& [colour, count] : colours) {
            commonest = std::max(commonest, count);
        }
        // A pattern: the commonest colour leaves at least a twentieth of the picture to others.
        EXPECT_LT(commonest, picture.rgba.size() / 4 * 19 / 20) << "a flat picture";
        EXPECT_GT(visible, picture.rgba.size() / 4 / 20) << "an empty picture";
    }
    fs::remove_all(scratch);

    const auto wrong = tarvo::apptest::RunProgram(Command(program, "--bogus 2>/dev/null"));
    EXPECT_NE(wrong.exitCode, 0);
}

} // namespace
