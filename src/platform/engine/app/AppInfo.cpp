/*
 * Finds the directory for the app's own files from the environment, and decides which addresses
 * may reach the installed opener. An address first passes a character filter, and then its scheme
 * picks either the host check or the recipient check, each of which sees only the text after the
 * scheme. OpenAddress runs the whole check itself, so a caller need not ask IsOpenableAddress
 * first.
 */
#include "platform/engine/app/AppInfo.h"

#include "platform/Log.h"
#include "platform/engine/Guarded.h"

#include <cstdlib>
#include <string>

namespace platform {

AppInfo::AppInfo()
    : dataPath(DefaultDataPath())
{
}

std::filesystem::path AppInfo::DefaultDataPath()
{
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "tarvo";
    }
    // An empty HOME counts as unset; joined as it is, it would give the relative path
    // ".local/share/tarvo".
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "tarvo";
    }
    return std::filesystem::path("tarvo-data");
}

namespace {

bool IsHexDigit(char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters an address may hold as written (unreserved, reserved, and percent escapes with
// two hexadecimal digits); no spaces, controls, quotes or bytes beyond ASCII.
bool HasAddressCharactersOnly(std::string_view text) noexcept
{
    // The percent sign is left out on purpose of this list, so that it reaches the escape check in
    // the loop below.
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || allowed.find(c) != std::string_view::npos) {
            continue;
        }
        // Both digits must lie inside the text: "%2F" passes with i = 0 and size 3, while "a%2"
        // fails because 1 + 2 is not below 3.
        if (c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

// "https://" authority [path]: the host (without user info and port) must not be empty.
bool HasWebHost(std::string_view rest) noexcept
{
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' ends the user info, so "a@b@host" yields "host".
    const std::size_t at = authority.rfind('@');
    std::string_view host = authority.substr(at == std::string_view::npos ? 0 : at + 1);
    // A bracketed host holds colons of its own, so it is handled before the port search. In
    // "[::1]:80" the bracket closes at 4 and a colon follows at 5; "[]" closes at 1 and is
    // refused.
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        return close != std::string_view::npos && close > 1
            && (close + 1 == host.size() || host[close + 1] == ':');
    }
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        // An empty port passes, as in "host:", but "host:80:90" leaves "80:90" and is refused for
        // its colon. ":443" passes the digit test and then fails on the empty host.
        const std::string_view port = host.substr(colon + 1);
        if (port.find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
        host = host.substr(0, colon);
    }
    return !host.empty();
}

// "mailto:" recipient [?headers]: at least one recipient of the shape local@domain.
bool HasRecipient(std::string_view rest) noexcept
{
    const std::string_view to = rest.substr(0, rest.find('?'));
    const std::size_t at = to.find('@');
    // "a@b?subject=x" is cut to "a@b", where 1 + 1 < 3 holds; "a@" fails with 2 < 2.
    return at != std::string_view::npos && at > 0 && at + 1 < to.size();
}

} // namespace

bool AppInfo::IsOpenableAddress(std::string_view address)
{
    static constexpr std::string_view web = "https://";
    static constexpr std::string_view mail = "mailto:";
    if (!HasAddressCharactersOnly(address)) {
        return false;
    }
    if (address.starts_with(web)) {
        return HasWebHost(address.substr(web.size()));
    }
    if (address.starts_with(mail)) {
        return HasRecipient(address.substr(mail.size()));
    }
    return false;
}

bool AppInfo::OpenAddress(std::string_view address) const
{
    if (!IsOpenableAddress(address)) {
        Log::Warning("An address that may not be opened was refused");
        return false;
    }
    if (addressOpener) {
        // Stays false unless the opener returns true, so a call that breaks off cannot count as
        // opened.
        bool opened = false;
        const bool ran = Guarded("Opening an address failed", [&] { opened = addressOpener(address); });
        return ran && opened;
    }
    Log::Info("Open address: {}", address);
    return true;
}

} // namespace platform
