#pragma once

// Shared helpers of the profile document tests: fixture documents and a way to look at the
// error a call raised (its kind and its exact message) as plain data, so tables can list them.

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Json.h"

namespace TarvoIntegration::testing {

struct Raised {
    std::string kind;
    std::string message;

    friend bool operator==(const Raised&, const Raised&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Raised& raised)
    {
        return out << raised.kind << " \"" << raised.message << '"';
    }
};

inline Raised Format(std::string message)
{
    return {"FormatError", std::move(message)};
}

// What call raised, or nullopt when it returned normally.
template <typename Call> std::optional<Raised> RaisedBy(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const platform::Error& error) {
        return Raised{std::string(error.TypeName()), error.what()};
    }
    return std::nullopt;
}

inline std::string FixtureText(const std::string& name)
{
    std::ifstream in(std::string(TARVO_FIXTURES_DIR) + "/profile/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline platform::Json Fixture(const std::string& name)
{
    return platform::ReadJson(FixtureText(name)).value;
}

inline constexpr const char* kFixtureOwner = "player-7";

} // namespace TarvoIntegration::testing
