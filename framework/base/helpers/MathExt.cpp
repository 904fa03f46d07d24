/*
 * Runs one arithmetic operation picked by a code and turns any failure into a log entry plus an
 * unchanged variable. The Calc overloads choose the working type and hand over to CalcNarrow,
 * CalcInPlace or CalcInt32, which call Integer or Floating inside a try block. Those two report
 * trouble by throwing, and the wrapper that catches it logs the text through ReportFailure.
 */
#include "framework/base/helpers/MathExt.h"

#include <cmath>
#include <limits>
#include <string>

#include "framework/base/logging/NDebug.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/IntegerMath.h"

namespace {

constexpr const char* kNoSuchOperator = "没有这个操作数";

// Being noreturn, it lets the default branches below end without returning a value.
[[noreturn]] void ThrowNoSuchOperator() {
    throw platform::Exception(kNoSuchOperator);
}

// The one place a failed operation is reported.
void ReportFailure(const std::exception& error) {
    Net::Event::NDebug::LogError(MathExt::FailureText(error));
}

// Arithmetic goes through the platform helpers because signed overflow and integer division by
// zero are undefined for the raw C++ operators and could not be caught. The bitwise codes cannot
// overflow, so they use the plain operators.
template <std::integral T>
T Integer(T self, T value, int32_t oper) {
    switch (oper) {
        case 0:
            return platform::CheckedAdd(self, value);
        case 1:
            return platform::CheckedSubtract(self, value);
        case 2:
            return platform::CheckedMultiply(self, value);
        case 3:
            return platform::Divide(self, value);
        case 4:
            return platform::Remainder(self, value);
        case 5:
            return static_cast<T>(self ^ value);
        case 6:
            return static_cast<T>(self & value);
        default:
            ThrowNoSuchOperator();
    }
}

// Kept apart from Integer because C++ has no bitwise operators on floating-point types; codes 5
// and 6 therefore reach the default branch.
template <std::floating_point T>
T Floating(T self, T value, int32_t oper) {
    switch (oper) {
        case 0:
            return self + value;
        case 1:
            return self - value;
        case 2:
            return self * value;
        case 3:
            return self / value;
        case 4:
            return std::fmod(self, value);  // truncating, sign of self; NaN for a zero divisor
        default:
            ThrowNoSuchOperator();
    }
}

// The 8- and 16-bit forms: 32-bit arithmetic, then the variable's range.
template <std::integral Narrow>
bool CalcNarrow(Narrow& self, int32_t value, int32_t oper) {
    try {
        const int32_t result = Integer<int32_t>(self, value, oper);
        // The range test comes before the narrowing cast, which would otherwise wrap silently: a
        // uint8_t of 200 plus 100 gives 300, above 255, so the variable stays 200. The operand
        // itself may lie outside the narrow range; 200 plus -150 stores 50.
        if (result < std::numeric_limits<Narrow>::min() || result > std::numeric_limits<Narrow>::max())
            throw platform::OverflowException(platform::kOverflowMessage);
        self = static_cast<Narrow>(result);
        return true;
    } catch (const std::exception& error) {
        ReportFailure(error);
        return false;
    }
}

template <class T, class Compute>
bool CalcInPlace(T& self, Compute compute) {
    try {
        // The assignment happens after compute has returned, so an exception leaves the variable
        // as it was.
        self = compute();
        return true;
    } catch (const std::exception& error) {
        ReportFailure(error);
        return false;
    }
}

}  // namespace

// Errors of the platform's own kind carry their type name; other standard exceptions are written
// under the fixed name System.Exception.
std::string MathExt::FailureText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const platform::Exception*>(&error))
        return std::string("算术溢出:") + own->TypeName() + ": " + own->Message();
    return std::string("算术溢出:System.Exception: ") + error.what();
}

bool MathExt::Calc(uint8_t& self, int32_t value, uint8_t oper) {
    return CalcNarrow(self, value, oper);
}
bool MathExt::Calc(int8_t& self, int32_t value, uint8_t oper) {
    return CalcNarrow(self, value, oper);
}
bool MathExt::Calc(int16_t& self, int32_t value, uint8_t oper) {
    return CalcNarrow(self, value, oper);
}
bool MathExt::Calc(uint16_t& self, int32_t value, uint8_t oper) {
    return CalcNarrow(self, value, oper);
}

// On failure the result is the old value, so a caller cannot tell it from a success that yields
// the same number; the log entry is the one sign.
int32_t MathExt::CalcInt32(int32_t self, int32_t value, uint8_t oper) {
    try {
        return Integer<int32_t>(self, value, oper);
    } catch (const std::exception& error) {
        ReportFailure(error);
        return self;
    }
}

int32_t MathExt::CalcRef(int32_t& self, int32_t value, uint8_t oper) {
    self = CalcInt32(self, value, oper);
    return self;
}

bool MathExt::Calc(uint32_t& self, uint32_t value, uint8_t oper) {
    return CalcInPlace(self, [&] { return Integer<uint32_t>(self, value, oper); });
}
bool MathExt::Calc(float& self, float value, uint8_t oper) {
    // Fails just for a code outside 0 to 4, as the floating-point operations themselves do not
    // throw.
    return CalcInPlace(self, [&] { return Floating<float>(self, value, oper); });
}
bool MathExt::Calc(int64_t& self, int32_t value, int32_t oper) {
    return CalcInPlace(self, [&] { return Integer<int64_t>(self, value, oper); });
}
bool MathExt::Calc(uint64_t& self, uint64_t value, int32_t oper) {
    return CalcInPlace(self, [&] { return Integer<uint64_t>(self, value, oper); });
}
bool MathExt::Calc(double& self, double value, int32_t oper) {
    return CalcInPlace(self, [&] { return Floating<double>(self, value, oper); });
}
