#pragma once

#include <cstdint>
#include <map>

#include "game/shell/battle/NumericType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace SrcFramework {

class GameEntity;

// A numeric store keyed by stat kind that an entity template may carry: part keys (base, addition,
// percentage) recompute their stat's final key when set. Filled from the entity's data asset when the
// component is created; nothing else in the battle reads it. Main thread only.
class NumericalComponent : public platform::Component {
public:
    std::map<int32_t, int32_t> NumericDic;
    platform::Handle<GameEntity> m_Entity;

    void Set(NumericType nt, int32_t value) { SetValue(nt, value); }
    // Stores trunc(value x 10000).
    void Set(NumericType nt, float value);
    int32_t GetAsInt(NumericType nt) const { return GetByKey(static_cast<int32_t>(nt)); }
    float GetAsFloat(NumericType nt) const { return static_cast<float>(GetAsInt(nt)) / 10000.0f; }
    // 0 when absent.
    int32_t GetByKey(int32_t key) const;

    // The indexer: get, and set (stores only a changed value, then updates the key's stat).
    int32_t operator[](NumericType nt) const { return GetAsInt(nt); }
    void SetValue(NumericType nt, int32_t value);
    // For a part key: final = (base + add) x (pct + 100) / 100, written directly. Other keys: nothing.
    void UpdateNumeric(NumericType nt);

protected:
    void OnCreate() override;
};

}  // namespace SrcFramework
