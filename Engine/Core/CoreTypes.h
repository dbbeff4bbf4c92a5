// Basic integer types and the engine's assertions.
#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

// Lets the compiler check the arguments against the format text. Both positions count from 1.
#define VORDEL_PRINTF(FormatIndex, FirstArg) __attribute__((format(printf, FormatIndex, FirstArg)))

// A failed assertion logs where it failed and ends the run with a non-zero status.
[[noreturn]] void VordelAssertFailed(const char* Expr, const char* File, int Line, const char* Message);
[[noreturn]] void LowLevelFatalError(const char* Format, ...) VORDEL_PRINTF(1, 2);

// The do-while makes the macro one statement, so it can stand before an else without braces. Expr
// is evaluated once, in every build that uses this definition, and a comma outside parentheses
// would split it into two arguments.
#define check(Expr)                                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Expr))                                                                                         \
            VordelAssertFailed(#Expr, __FILE__, __LINE__, "");                                               \
    } while (0)
// Message is evaluated only on failure. It is printed through "%s", so percent signs in it are
// plain text.
#define checkf(Expr, Message)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Expr))                                                                                         \
            VordelAssertFailed(#Expr, __FILE__, __LINE__, Message);                                          \
    } while (0)
// A plain call to a function that never returns, so a function may end with it where it would
// otherwise have to return a value.
#define checkNoEntry() VordelAssertFailed("unreachable", __FILE__, __LINE__, "")

// Marks a virtual of an engine-abstract class that a concrete class must override.
#define PURE_VIRTUAL(FuncName) LowLevelFatalError("Pure virtual not implemented (%s)", #FuncName)
