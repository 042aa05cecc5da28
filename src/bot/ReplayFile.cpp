/*
 * Turns a ReplayFile into a JSON document and back, and computes the fingerprints that tell
 * whether a replay can start from the present state. Write and Read share the field names and the
 * kind names, so a change on one side needs the same change on the other. Read returns a
 * completely filled ReplayFile or raises. Mismatch then compares the recording with a second
 * ReplayFile that describes the present state.
 */
#include "bot/ReplayFile.h"

#include "platform/Errors.h"
#include "platform/Sha256.h"
#include "profile/AccountProfileStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

namespace tarvo {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Recordings are small; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

std::string ReadAll(const fs::path& file)
{
    // Binary mode keeps line endings as they are on Windows, so hashes are taken over the file's
    // exact bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw platform::IoError("Cannot read " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* KindName(platform::InputEvent::Kind kind)
{
    using Kind = platform::InputEvent::Kind;
    switch (kind) {
    case Kind::PointerDown:
        return "down";
    case Kind::PointerMove:
        return "move";
    case Kind::PointerUp:
        return "up";
    case Kind::KeyDown:
        return "key";
    case Kind::Text:
        return "text";
    }
    return "move";
}

// Inverse of KindName. An unknown name raises FormatError, which Read's handler for JSON errors
// lets through with its own message.
platform::InputEvent::Kind KindOf(const std::string& name)
{
    using Kind = platform::InputEvent::Kind;
    if (name == "down") {
        return Kind::PointerDown;
    }
    if (name == "move") {
        return Kind::PointerMove;
    }
    if (name == "up") {
        return Kind::PointerUp;
    }
    if (name == "key") {
        return Kind::KeyDown;
    }
    if (name == "text") {
        return Kind::Text;
    }
    throw platform::FormatError("The recording has an input event of an unknown kind.");
}

fs::path ProfileFile(const fs::path& dataDir, const std::string& account)
{
    return dataDir / "TarvoProfiles" / (TarvoIntegration::AccountProfileStore::Hash(account) + ".json");
}

} // namespace

void ReplayFile::Write(const fs::path& file) const
{
    json list = json::array();
    for (const Event& recorded : this->events) {
        json item
            = {{"frame", recorded.frame}, {"wait", recorded.wait}, {"kind", KindName(recorded.event.kind)}};
        switch (recorded.event.kind) {
        case platform::InputEvent::Kind::KeyDown:
            item["key"] = recorded.event.key == platform::Key::Return ? "return" : "escape";
            break;
        case platform::InputEvent::Kind::Text:
            item["text"] = recorded.event.text;
            break;
        default:
            item["x"] = recorded.event.position.x;
            item["y"] = recorded.event.position.y;
            break;
        }
        list.push_back(std::move(item));
    }
    const json document = {{"tarvoReplay", kVersion}, {"seed", seed}, {"level", level}, {"account", account},
        {"profileHash", profileHash}, {"assetsHash", assetsHash}, {"wallStart", wallStart},
        {"frameStep", frameStep}, {"lastFrame", lastFrame}, {"events", std::move(list)}};
    if (file.has_parent_path()) {
        // A failure here is left to the stream: the open below then fails and IoError is raised.
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << document.dump() << "\n";
    // Flushing before the test brings buffered write errors, such as a full disk, into the stream
    // state while they can still be reported.
    out.flush();
    if (!out) {
        throw platform::IoError("Cannot write the recording " + file.string());
    }
}

ReplayFile ReplayFile::Read(const fs::path& file)
{
    std::error_code error;
    // On an error file_size returns the largest uintmax_t value, which is above the limit, so a
    // size that can't be read is refused as well.
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > kMaxFileBytes) {
        throw platform::IoError("No recording at " + file.string());
    }
    json document;
    try {
        document = json::parse(ReadAll(file));
    } catch (const json::exception&) {
        throw platform::FormatError(file.string() + " is not a recording: it is not JSON.");
    }
    try {
        // The object test has to come first because value() raises on other JSON types. A document
        // with no tarvoReplay field reads as 0, which differs from kVersion 1 and is refused.
        if (!document.is_object() || document.value("tarvoReplay", 0) != kVersion) {
            throw platform::FormatError(file.string() + " is not a recording of this game.");
        }
        ReplayFile replay;
        replay.seed = document.at("seed").get<std::uint64_t>();
        replay.level = document.at("level").get<std::int32_t>();
        replay.account = document.at("account").get<std::string>();
        replay.profileHash = document.at("profileHash").get<std::string>();
        replay.assetsHash = document.at("assetsHash").get<std::string>();
        replay.wallStart = document.at("wallStart").get<std::int64_t>();
        replay.frameStep = document.at("frameStep").get<double>();
        replay.lastFrame = document.at("lastFrame").get<std::uint64_t>();
        for (const json& item : document.at("events")) {
            Event recorded;
            recorded.frame = item.at("frame").get<std::uint64_t>();
            recorded.wait = item.value("wait", std::uint64_t{0});
            recorded.event.kind = KindOf(item.at("kind").get<std::string>());
            if (recorded.event.kind == platform::InputEvent::Kind::KeyDown) {
                recorded.event.key = item.at("key").get<std::string>() == "return" ? platform::Key::Return
                                                                                   : platform::Key::Escape;
            } else if (recorded.event.kind == platform::InputEvent::Kind::Text) {
                recorded.event.text = item.at("text").get<std::string>();
            } else {
                recorded.event.position = {item.at("x").get<float>(), item.at("y").get<float>()};
            }
            replay.events.push_back(std::move(recorded));
        }
        // Playback walks the list with one index and stops at the first event not yet due, so an
        // early event placed behind a later one would go in late. 10/2 before 11/0 passes, 11/0
        // before 10/2 is refused, and equal pairs keep their file order.
        if (!std::is_sorted(replay.events.begin(), replay.events.end(), [](const Event& a, const Event& b) {
                return std::tie(a.frame, a.wait) < std::tie(b.frame, b.wait);
            })) {
            throw platform::FormatError(file.string() + " is not a recording: its events are out of order.");
        }
        return replay;
    } catch (const json::exception&) {
        throw platform::FormatError(
            file.string() + " is not a recording: a field is missing or of the wrong kind.");
    }
}

std::string ReplayFile::AssetsHash(const fs::path& assets)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(assets, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(fs::relative(it->path(), assets, error));
        }
    }
    // Directory iteration has no fixed order; sorting the relative paths makes the hash
    // independent of how the file system lists them.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& file : files) {
        const std::string bytes = ReadAll(assets / file);
        // Path, length and contents are set apart so that bytes can't shift from one file to the
        // next unnoticed: a file a.txt holding hi adds a.txt, NUL, 2, NUL, hi. The generic form
        // uses forward slashes on Windows too.
        all += file.generic_string();
        all += '\0';
        all += std::to_string(bytes.size());
        all += '\0';
        all += bytes;
    }
    return platform::Sha256Hex(all);
}

std::string ReplayFile::ProfileHash(const fs::path& dataDir, const std::string& account)
{
    const fs::path file = ProfileFile(dataDir, account);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        // Can't be mistaken for a real hash, which is 64 hexadecimal digits.
        return "none";
    }
    return platform::Sha256Hex(ReadAll(file));
}

std::int32_t ReplayFile::ProfileLevel(const fs::path& dataDir, const std::string& account)
{
    const fs::path file = ProfileFile(dataDir, account);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return 1;
    }
    try {
        const auto profile = TarvoIntegration::AccountProfileStore::DecodeEnvelope(ReadAll(file), account);
        return profile.at("integers").at("Level").get<std::int32_t>();
    } catch (const std::exception&) {
        // 0 marks a profile that exists but can't be decoded or holds no usable Level, as opposed
        // to 1 for a fresh account.
        return 0;
    }
}

std::optional<std::string> ReplayFile::Mismatch(const ReplayFile& here) const
{
    // Gives the first difference found. The account goes before the profile because the profile's
    // path depends on it; otherwise another account would be reported as a changed profile. The
    // levels go into the message but are not compared.
    if (here.assetsHash != assetsHash) {
        return "the game's assets are not the ones it was recorded with";
    }
    if (here.account != account) {
        return "it was recorded on the account " + account + ", not " + here.account;
    }
    if (here.profileHash != profileHash) {
        return "the profile is not the one it started from (it started at level " + std::to_string(level)
            + "; this one is at level " + std::to_string(here.level) + ")";
    }
    return std::nullopt;
}

} // namespace tarvo
