#pragma once

// The error kinds of the game. Outside input and broken rules raise these with a fixed message;
// the boundaries that catch them (the profile facade, board generation, the session bootstrap,
// the payment and gift-code handlers) tell them apart by kind, and logs name the kind by
// TypeName(), which never changes.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message)
        : std::runtime_error(message)
    {
    }

    // Stable name of the kind, as written in logs ("FormatError", ...).
    [[nodiscard]] virtual std::string_view TypeName() const noexcept = 0;
};

#define TARVO_ERROR_KIND(Kind, DefaultMessage)                                                               \
    class Kind final : public Error {                                                                        \
    public:                                                                                                  \
        Kind()                                                                                               \
            : Error(DefaultMessage)                                                                          \
        {                                                                                                    \
        }                                                                                                    \
        explicit Kind(const std::string& message)                                                            \
            : Error(message)                                                                                 \
        {                                                                                                    \
        }                                                                                                    \
        [[nodiscard]] std::string_view TypeName() const noexcept override { return #Kind; }                  \
    };

// Data that breaks a rule: most profile and payload messages.
TARVO_ERROR_KIND(FormatError, "The data breaks a rule of its format.")
// Text that is not well-formed JSON, or that repeats a member name.
TARVO_ERROR_KIND(JsonSyntaxError, "The text is not valid JSON.")
// An operation that the current state does not allow.
TARVO_ERROR_KIND(InvalidOperationError, "The operation is not valid in the current state.")
// Checked arithmetic went past the limits of its type.
TARVO_ERROR_KIND(OverflowError, "Arithmetic operation resulted in an overflow.")
// A file or device operation failed.
TARVO_ERROR_KIND(IoError, "An input or output operation failed.")
// A caller passed a value the operation does not take.
TARVO_ERROR_KIND(ArgumentError, "An argument is not valid.")
// A value could not be converted to the type asked for.
TARVO_ERROR_KIND(TypeConversionError, "The value cannot be converted to the type asked for.")

#undef TARVO_ERROR_KIND

// Type name of any exception, for log lines: our kinds by TypeName(), anything else as
// "Exception".
[[nodiscard]] inline std::string_view ErrorTypeName(const std::exception& error) noexcept
{
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        return known->TypeName();
    }
    return "Exception";
}

} // namespace platform
