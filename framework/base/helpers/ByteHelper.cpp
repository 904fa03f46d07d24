#include "framework/base/helpers/ByteHelper.h"

#include <array>
#include <string_view>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumberText.h"

namespace Net::Share {

namespace {

constexpr std::array<std::string_view, 6> kUnits = {"B", "K", "M", "G", "T", "P"};
constexpr double kStep = 1024;
constexpr double kInverseStep = 0.0009765625;  // exact 1/1024, so each step is exact in binary
constexpr int kDecimals = 2;

}  // namespace

std::string ByteHelper::ToString(double size) {
    size_t unit = 0;
    while (size >= kStep) {
        size *= kInverseStep;
        // Checked per step so that an infinite size fails instead of looping for ever.
        if (++unit >= kUnits.size()) {
            throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
        }
    }
    return platform::ToText(platform::Round(size, kDecimals, platform::MidpointRounding::ToEven)) +
           std::string(kUnits[unit]);
}

}  // namespace Net::Share
