/*
 * Keeps committed texts in a map keyed by exact path, so storage lives only as long as its object,
 * and gives targets one way to stop on a broken rule.
 */
#pragma once

// An in-memory profile storage for the fuzz targets that drive the coordinators on a real store.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "profile/IProfileStorage.h"

namespace fuzzing {

class MemoryStorage final : public TarvoIntegration::IProfileStorage {
public:
    bool Exists(const std::string& path) override { return files.contains(path); }
    std::string Read(const std::string& path) override
    {
        // A missing path throws, while a file committed empty reads back as an empty string.
        const auto found = files.find(path);
        if (found == files.end()) {
            throw platform::IoError("no such file");
        }
        return found->second;
    }
    void Commit(const std::string& path, std::string_view contents) override
    {
        // Copies the view, so the caller's buffer may die afterwards; a repeated path replaces the
        // earlier text.
        files[path] = std::string(contents);
    }

private:
    std::map<std::string, std::string> files;
};

// Aborts instead of throwing, so a target's own catch blocks cannot swallow the failure.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace fuzzing
