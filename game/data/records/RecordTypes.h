#pragma once

namespace Ashgrove {

// Registers the player records with the runtime, under the names the server writes: the enumeration
// "AshgroveHashProto", the thirteen records "Ashgrove.CdkData" ... "Ashgrove.UserinfoData" with their
// encoded members (key property, then the column properties in order; the root record's eleven fields
// before them), the collections the root record holds, and lists of RoleData, EquipData and TaskData. Once
// per process; later calls return at once.
void RegisterRecordTypes();

}  // namespace Ashgrove
