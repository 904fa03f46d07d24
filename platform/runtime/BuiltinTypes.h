#pragma once

namespace platform {

class TypeRegistry;

// Registers the platform's built-in types into module "mscorlib", in this order: System.Object
// (C++ Boxed), the primitives System.Boolean (bool), Char (char16_t), SByte (int8_t), Byte (uint8_t),
// Int16, UInt16, Int32, UInt32, Int64, UInt64 (the <cstdint> types), Single (float), Double (double),
// Decimal, DateTime, String (std::string), DBNull, then TimeSpan, System.Type (const TypeInfo*),
// System.DateTimeKind and System.DayOfWeek, the generic definitions List`1 and Dictionary`2, and for
// each of short, int, long, ushort, uint, ulong, float, double, bool, char, string, byte, sbyte,
// DateTime and decimal its array, its list and its list of arrays; finally System.Object[]
// (std::vector<Boxed>). Called once by the registry when it is created.
void RegisterBuiltinTypes(TypeRegistry& registry);

}  // namespace platform
