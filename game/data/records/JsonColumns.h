#pragma once

#include <cstdint>
#include <vector>

#include "game/data/constants/EquipAttrModel.h"
#include "game/data/records/RecordRow.h"

// The gem holes of an equipment item, as its holes text holds them: one entry per opened hole in hole
// order, Holes[i] true when hole i holds a gem, GemIds[i] that gem's prop id (0 for an empty hole).
struct EquipAdditionModel {
    std::vector<bool> Holes;
    std::vector<int32_t> GemIds;
};

namespace Ashgrove {

// Readers of the three record columns that hold JSON written by the server. Each parses the text
// afresh. A text that is not JSON of the column's shape gives the empty value and one console error
// line naming the column; nothing raises. Any thread (they touch no shared state).

// EquipData.equip_attribute: [{"type": <AttributeType number>, "Num": <int>}, ...]. Null or empty
// text: no affixes.
std::vector<ProtoData::EquipAttrModel> ParseEquipAttributes(const Text& text);
// EquipData.holes: {"Holes": [bool...], "GemIds": [int...]} of equal lengths. Null or empty text: no
// opened hole.
EquipAdditionModel ParseEquipHoles(const Text& text);
// EquipData.holes as the bag's socket cells read it: the gem id of each socket, one per Holes entry
// (0 for an empty socket). A GemIds list shorter than Holes reads the missing entries as 0, with one
// console warning; a text that is not of the shape above gives no socket and one console error line.
std::vector<int32_t> ParseEquipSockets(const Text& text);
// RoleData.skills: [level, ...], one per skill slot. Null or empty text: no levels.
std::vector<int32_t> ParseSkillLevels(const Text& text);

// The gem marker of the equipment cells: the holes text is not empty and contains "true" somewhere
// (some hole holds a gem). Deliberately not parsed.
bool HasGemMarker(const Text& holes);

}  // namespace Ashgrove
