/*
 * Builds the one-line texts of an operation and of an operation batch, passing every vector and
 * quaternion component through the same F1 number format.
 */
#include "framework/serialization/share/Operation.h"

#include <fmt/format.h>

#include "platform/runtime/NumberText.h"

namespace Net::Share {

namespace {

std::string F1(float value) {
    return platform::FormatNumber(value, "F1");
}

std::string Text(const Net::Vector3& v) {
    return fmt::format("({0}, {1}, {2})", F1(v.x), F1(v.y), F1(v.z));
}

std::string Text(const Net::Quaternion& q) {
    return fmt::format("({0}, {1}, {2}, {3})", F1(q.x), F1(q.y), F1(q.z), F1(q.w));
}

}  // namespace

std::string Operation::ToString() const {
    return fmt::format("{0}:{1}:{2}:{3}:{4}", cmd, name, Text(position), Text(rotation), Text(direction));
}

std::string OperationList::ToString() const {
    // The operations are neither listed nor counted; a batch for frame 7 gives "frame:7 -
    // opers:Net.Share.Operation[]".
    return fmt::format("frame:{0} - opers:{1}", frame, "Net.Share.Operation[]");
}

}  // namespace Net::Share
