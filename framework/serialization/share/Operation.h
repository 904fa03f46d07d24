#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector3.h"

namespace Net::Share {

// One scene operation: a command (a NetCmd value or a scene object's own command from 100), two
// sub-commands, and the fields its user fills; every field a constructor does not set is zero, empty
// or the zero vector / zero quaternion (all four components 0). Fields in declaration order: the object
// encoding's member list follows it. A value.
struct Operation {
    uint8_t cmd = 0;
    uint8_t cmd1 = 0;
    uint8_t cmd2 = 0;
    std::string name;
    Net::Vector3 position;
    Net::Quaternion rotation;
    // The constructors that take a local scale store it here.
    Net::Vector3 direction;
    // Network identity of the object concerned.
    int32_t identity = 0;
    // User id of the sender.
    int32_t uid = 0;
    int32_t index = 0;
    int32_t index1 = 0;
    int32_t index2 = 0;
    int32_t index3 = 0;
    std::vector<uint8_t> buffer;
    std::string name1;
    std::string name2;

    Operation() = default;
    explicit Operation(uint8_t cmd) : cmd(cmd) {}
    Operation(uint8_t cmd, std::vector<uint8_t> buffer) : cmd(cmd), buffer(std::move(buffer)) {}
    Operation(uint8_t cmd, int32_t identity) : cmd(cmd), identity(identity) {}
    Operation(uint8_t cmd, std::string name) : cmd(cmd), name(std::move(name)) {}
    Operation(uint8_t cmd, const char* name) : cmd(cmd), name(name != nullptr ? name : "") {}
    Operation(uint8_t cmd, std::string name, std::string name1)
        : cmd(cmd), name(std::move(name)), name1(std::move(name1)) {}
    Operation(uint8_t cmd, std::string name, const Net::Vector3& direction)
        : cmd(cmd), name(std::move(name)), direction(direction) {}
    Operation(uint8_t cmd, int32_t identity, const Net::Vector3& direction)
        : cmd(cmd), direction(direction), identity(identity) {}
    Operation(uint8_t cmd, std::string name, int32_t index) : cmd(cmd), name(std::move(name)), index(index) {}
    Operation(uint8_t cmd, std::string name, const Net::Vector3& position, const Net::Quaternion& rotation)
        : cmd(cmd), name(std::move(name)), position(position), rotation(rotation) {}
    Operation(uint8_t cmd, int32_t identity, const Net::Vector3& position, const Net::Quaternion& rotation)
        : cmd(cmd), position(position), rotation(rotation), identity(identity) {}
    Operation(uint8_t cmd, std::string name, const Net::Vector3& direction, const Net::Vector3& position,
              const Net::Quaternion& rotation)
        : cmd(cmd), name(std::move(name)), position(position), rotation(rotation), direction(direction) {}
    Operation(uint8_t cmd, int32_t identity, const Net::Vector3& direction, const Net::Vector3& position,
              const Net::Quaternion& rotation)
        : cmd(cmd), position(position), rotation(rotation), direction(direction), identity(identity) {}
    Operation(uint8_t cmd, std::string name, const Net::Vector3& position, const Net::Quaternion& rotation,
              const Net::Vector3& localScale)
        : cmd(cmd), name(std::move(name)), position(position), rotation(rotation), direction(localScale) {}
    Operation(uint8_t cmd, int32_t identity, const Net::Vector3& position, const Net::Quaternion& rotation,
              const Net::Vector3& localScale)
        : cmd(cmd), position(position), rotation(rotation), direction(localScale), identity(identity) {}

    // "{0}:{1}:{2}:{3}:{4}": cmd in decimal, name, position, rotation and direction in their text forms.
    std::string ToString() const;
};

// One frame's batch of scene operations. A value.
struct OperationList {
    uint32_t frame = 0;
    std::vector<Operation> operations;

    OperationList() = default;
    explicit OperationList(uint32_t frame) : frame(frame) {}
    explicit OperationList(std::vector<Operation> operations) : operations(std::move(operations)) {}
    OperationList(uint32_t frame, std::vector<Operation> operations)
        : frame(frame), operations(std::move(operations)) {}

    // "frame:{0} - opers:{1}" with the frame and the array's text form (its type name).
    std::string ToString() const;
};

}  // namespace Net::Share
