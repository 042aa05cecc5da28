/*
 * Exercises asset lookup, cached loading, picture decoding and background reads against real files
 * in a scratch folder. The fixture points the engine's Assets at that folder, so each test writes
 * its files first and then loads them by relative path. Broken content must raise an error that
 * names the file. Background reads finish on a worker, but a waiting task only sees the result
 * when the engine is stepped, so that test has to keep running frames.
 */
#include "EngineTestSupport.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/assets/PictureDecoder.h"
#include "platform/engine/tasks/Waits.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ScratchFolder;

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    std::string bytes;
    // The writer hands its output to a callback with an untyped context pointer, here the result
    // string. The last argument is the row stride: 4 bytes a pixel, so rgba must hold width *
    // height * 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(
                static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &bytes, width, height, 4, rgba.data(), width * 4);
    return bytes;
}

// Adds no behaviour; it gives the tasks a component to run on.
class Loader : public Component { };

// The request is taken by value so that it lives in the coroutine frame after the caller's
// temporary is gone. The two pointers are only borrowed and must stay valid until the task ends.
Task AwaitData(DataRequest request, DataRequest::Status* status, std::string* text)
{
    co_await Until([&request] { return request.IsFinished(); });
    *status = request.GetStatus();
    *text = request.Text();
}

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override { assets.SetRoot(folder.Path()); }

    // Members are destroyed in reverse order, so the engine goes before the folder it reads from
    // is deleted. assets refers into engine and must be declared after it.
    ScratchFolder folder;
    Engine engine;
    Assets& assets = engine.GetAssets();
};

TEST_F(AssetsTest, FoldersListAssetNamesSortedAndExistsTakesPathsWithoutExtensions)
{
    folder.Write("GameLevels/Level2.json", "{}");
    folder.Write("GameLevels/Level10.json", "{}");
    folder.Write("GameLevels/Level1.json", "{}");
    folder.Write("GameLevels/Level1.txt", "notes");
    folder.Write("GameLevels/sub/Level3.json", "{}");
    // Names sort as text, so Level10 comes before Level2. The .json and .txt files of Level1 give
    // one entry, and the subfolder's file is left out.
    EXPECT_THAT(assets.ListFolder("GameLevels"), ElementsAre("Level1", "Level10", "Level2"));
    EXPECT_TRUE(assets.ListFolder("Nowhere").empty());
    EXPECT_TRUE(assets.Exists("GameLevels/Level1"));
    EXPECT_TRUE(assets.Exists("GameLevels/Level1.txt"));
    EXPECT_FALSE(assets.Exists("GameLevels/Level3"));
    EXPECT_FALSE(assets.Exists("GameLevels"));
}

TEST_F(AssetsTest, RecordsAreReadStrictlyAndCached)
{
    folder.Write("GameLevels/Level1.json", R"({"ID": 1, "time": 90.5})");
    const auto record = assets.LoadRecord("GameLevels/Level1");
    EXPECT_EQ((*record)["ID"].get<std::int64_t>(), 1);
    EXPECT_DOUBLE_EQ(DecimalValue((*record)["time"]), 90.5);
    // Paths with and without the extension lead to the same cache entry.
    EXPECT_EQ(assets.LoadRecord("GameLevels/Level1.json"), record) << "the same cached record";

    folder.Write("GameLevels/Level2.json", R"({"ID": 2} trailing)");
    try {
        (void)assets.LoadRecord("GameLevels/Level2");
        ADD_FAILURE() << "trailing text was accepted";
    } catch (const JsonSyntaxError& error) {
        // The message carries the full file name although the caller left out the extension.
        EXPECT_THAT(error.what(), HasSubstr("GameLevels/Level2.json"));
    }
}

TEST_F(AssetsTest, PicturesDecodeToRgbaAndBrokenOnesNameTheFile)
{
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
    folder.Write("albums/A/1.png", EncodePng(2, 1, pixels));
    const auto picture = assets.LoadPicture("albums/A/1");
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 1);
    EXPECT_EQ(picture->rgba, pixels);
    EXPECT_EQ(assets.LoadPicture("albums/A/1"), picture);

    folder.Write("albums/A/2.png", "not a picture");
    try {
        (void)assets.LoadPicture("albums/A/2");
        ADD_FAILURE() << "a broken picture decoded";
    } catch (const FormatError& error) {
        EXPECT_THAT(error.what(), HasSubstr("albums/A/2.png"));
    }
}

// Damaged chunk lists: an empty first image data chunk holds nothing and the picture still
// decodes; a chunk that claims more than the file holds is refused, naming the file, and the
// message carries no stray bytes of the damage.
TEST(PictureDecoderTest, ChunksAreCheckedBeforeDecoding)
{
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
    const std::string png = EncodePng(2, 1, pixels);
    // A PNG chunk has 12 bytes around its data (length, type and checksum, 4 each) and the header
    // chunk holds 13 bytes of data, so the next chunk starts at 8 + 12 + 13 = 33.
    const std::size_t afterHeader = 8 + 12 + 13; // signature, then the header chunk
    // The splicing below only makes sense if image data directly follows the header, so this is
    // checked first. The type sits 4 bytes in, after the length.
    ASSERT_EQ(png.compare(afterHeader + 4, 4, "IDAT"), 0);
    // The explicit size is needed because the text starts with zero bytes, where a plain C string
    // would end.
    const std::string emptyData("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
    const std::string withEmpty = png.substr(0, afterHeader) + emptyData + png.substr(afterHeader);
    EXPECT_EQ(DecodePicture(withEmpty, "albums/A/1.png").rgba, pixels);

    // Ten bytes past the header leave the chunk's length, its type and only 2 bytes of data.
    const std::string cut = png.substr(0, afterHeader + 10);
    // The length field reads 0x4000, or 16384 bytes, while only the type and 4 more bytes follow.
    // The type itself is unprintable, which tests that it is not copied into the message.
    const std::string garbled
        = png.substr(0, afterHeader) + std::string("\0\0\x40\0\x01\n\x8c\x1b", 8) + "rest";
    for (const std::string& bytes : {cut, garbled}) {
        try {
            (void)DecodePicture(bytes, "albums/A/1.png");
            ADD_FAILURE() << "a picture cut short decoded";
        } catch (const FormatError& error) {
            const std::string message = error.what();
            EXPECT_THAT(message, HasSubstr("albums/A/1.png"));
            EXPECT_THAT(message, HasSubstr("cut short"));
            EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](char c) {
                return c >= ' ' && c <= '~';
            })) << message;
        }
    }
    // Here the chunk type survived the cut, so the message can name it.
    try {
        (void)DecodePicture(cut, "albums/A/1.png");
    } catch (const FormatError& error) {
        EXPECT_THAT(error.what(), HasSubstr("IDAT chunk"));
    }
}

TEST_F(AssetsTest, DataIsReadOnAWorkerAndAwaitedByATask)
{
    folder.Write("config/host.json", R"({"mode": "local"})");
    Loader& loader = engine.CreateNode("loader").AddComponent<Loader>();
    auto found = DataRequest::Status::Pending;
    auto missing = DataRequest::Status::Pending;
    std::string text;
    std::string none;
    loader.StartTask(AwaitData(assets.ReadDataAsync("config/host.json", 10.0), &found, &text));
    loader.StartTask(AwaitData(assets.ReadDataAsync("config/absent.json", 10.0), &missing, &none));
    // Tasks advance only in Step, and the sleep gives the worker time to read. After 500 rounds,
    // at least a second, the loop gives up and the checks below report whatever is still pending.
    for (int i = 0;
         i < 500 && (found == DataRequest::Status::Pending || missing == DataRequest::Status::Pending); ++i) {
        engine.Step(0.016);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(found, DataRequest::Status::Done);
    EXPECT_EQ(text, R"({"mode": "local"})");
    EXPECT_EQ(missing, DataRequest::Status::Failed);
}

TEST_F(AssetsTest, ARequestPastItsTimeOutReadsAsTimedOut)
{
    folder.Write("config/host.json", "{}");
    const DataRequest request = assets.ReadDataAsync("config/host.json", 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Either the worker lost the race to the time-out or the status check saw the deadline
    // pass first; never a success after the deadline.
    EXPECT_EQ(request.GetStatus(), DataRequest::Status::TimedOut);
    // Even if the worker did read the file, a timed-out request gives out no text.
    EXPECT_TRUE(request.Text().empty());
}

} // namespace
} // namespace platform
