#pragma once

// Helpers of the profile store tests: an in-memory storage whose steps can be made to fail,
// stores on a simulated disk, and short ways to build documents and envelopes.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/SimulatedFileSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/IProfileStorage.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration::testing {

inline constexpr const char* kDirectory = "/data/TarvoProfiles";
inline constexpr const char* kOwner = "player-1";

// Files in a map; what the store saw is left in plain view. The files outlive the storage so a
// second store can be opened on them.
struct MemoryFiles {
    std::map<std::string, std::string> files;
    bool failExists = false;
    bool failRead = false;
    bool failCommit = false;
    int commits = 0;
};

class MemoryStorage final : public IProfileStorage {
public:
    explicit MemoryStorage(std::shared_ptr<MemoryFiles> files)
        : state(std::move(files))
    {
    }

    bool Exists(const std::string& path) override
    {
        if (state->failExists) {
            throw platform::IoError("exists failed");
        }
        return state->files.contains(path);
    }
    std::string Read(const std::string& path) override
    {
        if (state->failRead) {
            throw platform::IoError("read failed");
        }
        const auto found = state->files.find(path);
        if (found == state->files.end()) {
            throw platform::IoError("no such file");
        }
        return found->second;
    }
    void Commit(const std::string& path, std::string_view contents) override
    {
        if (state->failCommit) {
            throw platform::IoError("commit failed");
        }
        ++state->commits;
        if (const auto live = state->files.find(path); live != state->files.end()) {
            state->files[path + ".bak"] = live->second;
        }
        state->files[path] = std::string(contents);
    }

private:
    std::shared_ptr<MemoryFiles> state;
};

inline std::unique_ptr<IProfileStorage> MemoryStorageOn(const std::shared_ptr<MemoryFiles>& files)
{
    return std::make_unique<MemoryStorage>(files);
}

inline std::unique_ptr<IProfileStorage> AtomicStorageOn(platform::FileSystem& fs)
{
    return std::make_unique<AtomicProfileStorage>(fs);
}

inline std::string LivePath(const std::string& owner = kOwner)
{
    return platform::JoinPath(kDirectory, AccountProfileStore::Hash(owner) + ".json");
}

inline std::string BackupPath(const std::string& owner = kOwner)
{
    return LivePath(owner) + ".bak";
}

inline platform::Json ParseJson(std::string_view text)
{
    return platform::ReadJson(text).value;
}

// The envelope of a document as the store writes it.
inline std::string EnvelopeOf(const platform::Json& document)
{
    return AccountProfileStore::EncodeEnvelope(PlayerProfile::Encode(document));
}

// A document of owner at a given revision, with coins standing for its generation.
inline platform::Json Generation(std::int64_t revision, const std::string& owner = kOwner)
{
    platform::Json document = PlayerProfile::Create(owner);
    document["revision"] = revision;
    document["integers"]["Coin"] = 1000 + revision % 1000000;
    return document;
}

inline std::int64_t RevisionOf(const platform::Json& document)
{
    return PlayerProfile::NonNegativeLong(PlayerProfile::Member(document, "revision"));
}

inline std::int64_t Counter(const platform::Json& document, std::string_view key)
{
    return document["integers"][std::string(key)].get<std::int64_t>();
}

// Adds one to a counter: the smallest change that commits.
inline AccountProfileStore::Edit AddTo(std::string key, std::int32_t amount = 1)
{
    return [key = std::move(key), amount](platform::Json& working) {
        working["integers"][key] = working["integers"][key].get<std::int64_t>() + amount;
    };
}

} // namespace TarvoIntegration::testing
