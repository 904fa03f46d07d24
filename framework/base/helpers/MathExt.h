#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <string>

// In-place arithmetic on a variable of any numeric type, chosen by an operator code, with overflow
// detection. A failed operation never raises: it is logged as "算术溢出:" followed by the error's kind
// and message, the variable keeps its value and the result says so.
//
// Codes: 0 add, 1 subtract, 2 multiply, 3 divide (truncating for integers), 4 remainder (sign of self),
// 5 exclusive or and 6 and (integer types only). Any other code, and 5 or 6 on a floating-point type, is
// the error "没有这个操作数".
//
// The 8- and 16-bit forms compute in 32-bit signed arithmetic and fail when the result leaves the
// variable's range. Floating-point forms use IEEE arithmetic unchecked (x / 0 is an infinity or NaN).
// Stateless; any thread.
class MathExt {
public:
    MathExt() = delete;

    static bool Calc(uint8_t& self, int32_t value, uint8_t oper);
    static bool Calc(int8_t& self, int32_t value, uint8_t oper);
    static bool Calc(int16_t& self, int32_t value, uint8_t oper);
    static bool Calc(uint16_t& self, int32_t value, uint8_t oper);
    // By value: the result, or `self` on failure. Constrained to an int argument, so that a variable of
    // another type never lands here through a conversion.
    template <std::same_as<int32_t> Int>
    static int32_t Calc(Int self, int32_t value, uint8_t oper) {
        return CalcInt32(self, value, oper);
    }
    // Stores the by-value result into `self` and returns it.
    static int32_t CalcRef(int32_t& self, int32_t value, uint8_t oper);
    static bool Calc(uint32_t& self, uint32_t value, uint8_t oper);
    static bool Calc(float& self, float value, uint8_t oper);
    // `value` is sign-extended to 64 bits.
    static bool Calc(int64_t& self, int32_t value, int32_t oper);
    static bool Calc(uint64_t& self, uint64_t value, int32_t oper);
    static bool Calc(double& self, double value, int32_t oper);

    // The text written for a failed operation: "算术溢出:" and the error's kind and message.
    static std::string FailureText(const std::exception& error);

private:
    static int32_t CalcInt32(int32_t self, int32_t value, uint8_t oper);
};
