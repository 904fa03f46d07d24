#pragma once

// The one description of every player record: its table index, its key and its columns in order. The
// record classes, their accessors, indexers, the type registrations and the AshgroveHashProto numbers
// are all generated from these lists, so a column is added or changed here and nowhere else.
//
// A column list takes a per-column macro X and a context C and expands to
//     X(C, type, field, Property, HASH_MEMBER)
// once per column in column order. `field` is the server's column name, `Property` its accessor name
// (the field with the first letter upper-cased), HASH_MEMBER its AshgroveHashProto member. Types are
// Int (int32_t), Short (int16_t), Long (int64_t), Text (nullable string) and DateTime.
//
// The record lists take a per-record macro R and expand to
//     R(Record, tableIndex, keyField, KeyProperty, COLUMN_LIST)
// in alphabetical order of the class names, which is also the table index order.

#define ASHGROVE_CDKDATA_COLUMNS(X, C) \
    X(C, Text, code, Code, CDK_CODE)   \
    X(C, Text, content, Content, CDK_CONTENT)

#define ASHGROVE_CONFIGDATA_COLUMNS(X, C) \
    X(C, Text, name, Name, CONFIG_NAME)   \
    X(C, Int, count, Count, CONFIG_COUNT) \
    X(C, Text, des, Des, CONFIG_DES)

#define ASHGROVE_DUNGEONDATA_COLUMNS(X, C)                \
    X(C, Int, coin_count, Coin_count, DUNGEON_COIN_COUNT) \
    X(C, Int, material_count, Material_count, DUNGEON_MATERIAL_COUNT)

#define ASHGROVE_EQUIPDATA_COLUMNS(X, C)                                \
    X(C, Int, uid, Uid, EQUIP_UID)                                      \
    X(C, Short, equip_id, Equip_id, EQUIP_EQUIP_ID)                     \
    X(C, Short, quality, Quality, EQUIP_QUALITY)                        \
    X(C, Int, enhance, Enhance, EQUIP_ENHANCE)                          \
    X(C, Short, equipRoleid, EquipRoleid, EQUIP_EQUIPROLEID)            \
    X(C, Text, equip_attribute, Equip_attribute, EQUIP_EQUIP_ATTRIBUTE) \
    X(C, Short, equip_type, Equip_type, EQUIP_EQUIP_TYPE)               \
    X(C, Int, score, Score, EQUIP_SCORE)                                \
    X(C, Int, islock, Islock, EQUIP_ISLOCK)                             \
    X(C, Text, holes, Holes, EQUIP_HOLES)

#define ASHGROVE_GIFTDATA_COLUMNS(X, C) X(C, Text, acc, Acc, GIFT_ACC)

#define ASHGROVE_LEVELDATA_COLUMNS(X, C)          \
    X(C, Int, level_id, Level_id, LEVEL_LEVEL_ID) \
    X(C, Int, boos_id, Boos_id, LEVEL_BOOS_ID)

#define ASHGROVE_OFFLINEDATA_COLUMNS(X, C)                   \
    X(C, Int, battlelevel, Battlelevel, OFFLINE_BATTLELEVEL) \
    X(C, DateTime, lasttime, Lasttime, OFFLINE_LASTTIME)

#define ASHGROVE_PROPDATA_COLUMNS(X, C) \
    X(C, Int, uid, Uid, PROP_UID)       \
    X(C, Int, pid, Pid, PROP_PID)       \
    X(C, Int, count, Count, PROP_COUNT)

#define ASHGROVE_ROLEDATA_COLUMNS(X, C)                   \
    X(C, Int, uid, Uid, ROLE_UID)                         \
    X(C, Short, rid, Rid, ROLE_RID)                       \
    X(C, Short, state, State, ROLE_STATE)                 \
    X(C, Short, level, Level, ROLE_LEVEL)                 \
    X(C, Long, exp, Exp, ROLE_EXP)                        \
    X(C, Short, rank, Rank, ROLE_RANK)                    \
    X(C, Text, skills, Skills, ROLE_SKILLS)               \
    X(C, Int, strength, Strength, ROLE_STRENGTH)          \
    X(C, Int, endurance, Endurance, ROLE_ENDURANCE)       \
    X(C, Int, luck, Luck, ROLE_LUCK)                      \
    X(C, Int, talentPoint, TalentPoint, ROLE_TALENTPOINT) \
    X(C, Int, pos, Pos, ROLE_POS)

#define ASHGROVE_STATEDATA_COLUMNS(X, C)                        \
    X(C, DateTime, exp_addtime, Exp_addtime, STATE_EXP_ADDTIME) \
    X(C, DateTime, coin_addtime, Coin_addtime, STATE_COIN_ADDTIME)

#define ASHGROVE_TASKDATA_COLUMNS(X, C) \
    X(C, Int, uid, Uid, TASK_UID)       \
    X(C, Int, tid, Tid, TASK_TID)       \
    X(C, Int, state, State, TASK_STATE) \
    X(C, DateTime, finishtime, Finishtime, TASK_FINISHTIME)

#define ASHGROVE_UNDERGROUNDDATA_COLUMNS(X, C) X(C, Int, enternumber, Enternumber, UNDERGROUND_ENTERNUMBER)

#define ASHGROVE_USERINFODATA_COLUMNS(X, C)                                    \
    X(C, Int, uid, Uid, USERINFO_UID)                                          \
    X(C, Text, account, Account, USERINFO_ACCOUNT)                             \
    X(C, Text, nick, Nick, USERINFO_NICK)                                      \
    X(C, Long, level, Level, USERINFO_LEVEL)                                   \
    X(C, Long, exp, Exp, USERINFO_EXP)                                         \
    X(C, Long, expball, Expball, USERINFO_EXPBALL)                             \
    X(C, Long, diamond, Diamond, USERINFO_DIAMOND)                             \
    X(C, Long, coin, Coin, USERINFO_COIN)                                      \
    X(C, Int, sign_index, Sign_index, USERINFO_SIGN_INDEX)                     \
    X(C, Int, tier_num, Tier_num, USERINFO_TIER_NUM)                           \
    X(C, Int, state, State, USERINFO_STATE)                                    \
    X(C, Int, extract, Extract, USERINFO_EXTRACT)                              \
    X(C, DateTime, last_login_time, Last_login_time, USERINFO_LAST_LOGIN_TIME) \
    X(C, DateTime, signin_time, Signin_time, USERINFO_SIGNIN_TIME)             \
    X(C, DateTime, register_time, Register_time, USERINFO_REGISTER_TIME)       \
    X(C, Int, ad_isfree, Ad_isfree, USERINFO_AD_ISFREE)                        \
    X(C, Int, ad_num, Ad_num, USERINFO_AD_NUM)                                 \
    X(C, DateTime, refresh_time, Refresh_time, USERINFO_REFRESH_TIME)

// The twelve records that are plain rows (everything but the root record).
#define ASHGROVE_ROW_RECORDS(R)                                   \
    R(CdkData, 0, id, Id, ASHGROVE_CDKDATA_COLUMNS)               \
    R(ConfigData, 1, id, Id, ASHGROVE_CONFIGDATA_COLUMNS)         \
    R(DungeonData, 2, uid, Uid, ASHGROVE_DUNGEONDATA_COLUMNS)     \
    R(EquipData, 3, id, Id, ASHGROVE_EQUIPDATA_COLUMNS)           \
    R(GiftData, 4, uid, Uid, ASHGROVE_GIFTDATA_COLUMNS)           \
    R(LevelData, 5, uid, Uid, ASHGROVE_LEVELDATA_COLUMNS)         \
    R(OfflineData, 6, uid, Uid, ASHGROVE_OFFLINEDATA_COLUMNS)     \
    R(PropData, 7, id, Id, ASHGROVE_PROPDATA_COLUMNS)             \
    R(RoleData, 8, id, Id, ASHGROVE_ROLEDATA_COLUMNS)             \
    R(StateData, 9, user_id, User_id, ASHGROVE_STATEDATA_COLUMNS) \
    R(TaskData, 10, id, Id, ASHGROVE_TASKDATA_COLUMNS)            \
    R(UndergroundData, 11, uid, Uid, ASHGROVE_UNDERGROUNDDATA_COLUMNS)

#define ASHGROVE_ROOT_RECORD(R) R(UserinfoData, 12, id, Id, ASHGROVE_USERINFODATA_COLUMNS)

// All thirteen records in table index order.
#define ASHGROVE_RECORDS(R) ASHGROVE_ROW_RECORDS(R) ASHGROVE_ROOT_RECORD(R)
