#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/data/config/TableText.h"
#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/battle/BattleRecords.h"
#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/EntityData.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/LocalBattleStage.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestEngine.h"

namespace battle_test {

using namespace SrcFramework;

// The game's configuration tables, with a few files replaced by the tests' own rows.
inline const cfg::Tables& TestTables() {
    static const cfg::Tables tables([](const std::string& name) {
        // The game's rows, and a few of the tests' own.
        static const std::map<std::string, nlohmann::json> added{
            {"tbequip",
             {{"ID", 9001},
              {"Name", "test sword"},
              {"Level", 1},
              {"type", 0},
              {"Sort", 0},
              {"SpriteName", "s"},
              {"Desc", ""},
              {"career", 0},
              {"prop1", 100},
              {"prop2", 10},
              {"source", nlohmann::json::array()}}},
            {"tbgem", {{"ID", 7001}, {"HP", 500}, {"ATK", 40}, {"DEF", 0}, {"ARIT", 0}, {"CriDamage", 0}}},
            // A skill whose id has no formula.
            {"tbskill",
             {{"id", 200},
              {"type", 1},
              {"roleID", 1000},
              {"roleName", ""},
              {"Name", ""},
              {"description", ""},
              {"icon", ""}}},
        };
        nlohmann::json table = cfg::TableFolderLoader(TESSERA_ASSETS_DIR "/Config")(name);
        if (auto found = added.find(name); found != added.end()) table.push_back(found->second);
        return table;
    });
    return tables;
}

inline NumericalBase Stats(int32_t hp, int32_t atk, int32_t def, int32_t speed, int32_t arm = 0,
                           int32_t critRate = 0, int32_t critDamage = 0) {
    return {hp, atk, def, speed, arm, critRate, critDamage};
}

template <class Data>
std::shared_ptr<Data> Asset(int32_t id, const char* kind, const NumericalBase& base,
                            const NumericalBase& grow) {
    auto data = std::make_shared<Data>();
    data->EntityId = id;
    data->Name = kind + std::to_string(id);
    data->BaseNumer = base;
    data->GrowNumer = grow;
    return data;
}

inline std::shared_ptr<MonsterEntityData> Monster(int32_t id, const NumericalBase& base,
                                                  const NumericalBase& grow = {}) {
    return Asset<MonsterEntityData>(id, "monster", base, grow);
}

inline std::shared_ptr<RoleEntityData> Role(int32_t id, const NumericalBase& base,
                                            const NumericalBase& grow = {}) {
    return Asset<RoleEntityData>(id, "role", base, grow);
}

// A test player, the tables, a local stage with no wait between actions and the game running.
class BattleTest : public ::testing::Test {
public:
    BattleTest() {
        records().tables = &TestTables();
        records().player = std::make_shared<Ashgrove::UserinfoData>();
        stage = &engine->CreateObject("Stage").AddComponent<LocalBattleStage>();
        stage->waitTime = 0;
        stage->Seed(7);
    }

    BattleRecords& records() { return engine->Service<BattleRecords>(); }

    // The player owns role `id` at `level` with these skill levels, points and rank.
    Ashgrove::RoleData& Own(int32_t id, int16_t level = 1, const std::string& skills = "[1,1,1]") {
        auto role = std::make_shared<Ashgrove::RoleData>();
        role->SetRid(static_cast<int16_t>(id));
        role->SetLevel(level);
        role->SetSkills(skills);
        records().player->roles_data.Set(id, role);
        return *role;
    }

    GameEntity& Spawn(const std::shared_ptr<EntityData>& data, bool isPlayer, int32_t level = 0) {
        GameEntity* entity = stage->AddFighter(data, isPlayer, level);
        EXPECT_NE(entity, nullptr);
        return *entity;
    }

    void Frames(int count, float dt = 0.02f) { engine.RunFrames(count, dt); }

    // Seeds the engine's random so that its next draw from 0 to 999 is `roll`.
    void NextRoll(int32_t roll) {
        platform::Random& random = platform::Random::Of(*engine);
        for (uint32_t seed = 0; seed < 1000000; ++seed) {
            random.InitState(seed);
            if (random.Range(0, 1000) != roll) continue;
            random.InitState(seed);
            return;
        }
        FAIL() << "no seed draws " << roll;
    }

    // Whether the stage's event log holds a line with `fragment`.
    bool Logged(const std::string& fragment) const {
        return std::any_of(stage->log.begin(), stage->log.end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }

    platform::TestEngine engine;
    LocalBattleStage* stage = nullptr;
};

}  // namespace battle_test

namespace battle_test {

// A buff of `id` on `bearer` as a buff node would make it, without effect.
inline std::shared_ptr<BufferModel> MakeBuff(int32_t id, GameEntity& bearer, int32_t totalTime = 100,
                                             int32_t interval = -1) {
    auto model = std::make_shared<BufferModel>();
    model->Buff_Id = id;
    model->TotalTime = totalTime;
    model->Interval = interval;
    model->entity = bearer;
    return model;
}

}  // namespace battle_test
