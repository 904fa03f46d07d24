// The message shapes the value encoding is measured on, with their segment writers and readers and,
// when msgpack-c is present, their msgpack adaptors (each record packs as an array of its fields):
//   - Record: the 12-value shape of a typical player-record message;
//   - Player: a login reply's record graph (a player, its bag of 60 items, 12 heroes, unlocked ids);
//   - LoginArgs: a login request's five arguments.
// The segment form writes fields in declaration order, each list as its count then its elements, as a
// generated binder does; the readers fill the caller's record in place, reusing its texts and lists, as
// msgpack's conversion into a reused struct does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/serialization/Segment.h"
#include "platform/runtime/Exceptions.h"

#ifdef TESSERA_HAVE_MSGPACK
#include <msgpack.hpp>
#define TESSERA_BENCH_FIELDS(...) MSGPACK_DEFINE(__VA_ARGS__)
#else
#define TESSERA_BENCH_FIELDS(...)
#endif

namespace bench {

struct Record {
    int32_t id = 1024;
    int32_t level = 87;
    int64_t coin = 98'765'432'100LL;
    uint32_t flags = 0x80000001u;
    std::string name = "玩家Ashgrove";
    std::string note = "daily sign-in reward collected";
    float x = 12.5f, y = -3.25f, z = 1024.0f;
    double power = 123456.789;
    std::vector<int32_t> equipment = {10001, 10002, 10003, 10004, 20001, 20002, 30001, 30002,
                                      40001, 40002, 50001, 50002, 0,     7,     255,   65536};
    std::vector<std::string> tags = {"boss", "tower", "daily", "main"};
    TESSERA_BENCH_FIELDS(id, level, coin, flags, name, note, x, y, z, power, equipment, tags)
};

struct Item {
    int32_t id = 0;
    int32_t count = 0;
    int32_t quality = 0;
    std::string affix;
    TESSERA_BENCH_FIELDS(id, count, quality, affix)
};

struct Hero {
    int32_t id = 0;
    int32_t star = 0;
    float hp = 0, attack = 0, defence = 0;
    std::vector<int32_t> skills;
    std::string name;
    TESSERA_BENCH_FIELDS(id, star, hp, attack, defence, skills, name)
};

struct Player {
    int64_t uid = 0;
    std::string name;
    int32_t level = 0;
    int64_t coin = 0;
    int64_t diamond = 0;
    std::vector<Item> items;
    std::vector<Hero> heroes;
    std::vector<int32_t> unlocked;
    TESSERA_BENCH_FIELDS(uid, name, level, coin, diamond, items, heroes, unlocked)
};

struct LoginArgs {
    std::string device = "c2f3e1d0-9b8a-4c7d-8e6f-5a4b3c2d1e0f";
    std::string version = "1.0.12";
    int32_t channel = 5;
    int64_t account = 1234567890123;
    float scale = 3.5f;
    TESSERA_BENCH_FIELDS(device, version, channel, account, scale)
};

// A player as the login reply carries one: values of mixed sizes, short Chinese and ASCII texts.
inline Player LoginPlayer() {
    Player p;
    p.uid = 100000123456;
    p.name = "晨星·Ashgrove";
    p.level = 87;
    p.coin = 98'765'432'100LL;
    p.diamond = 12'880;
    for (int32_t i = 0; i < 60; ++i) {
        p.items.push_back(
            {10000 + i * 7, 1 + i % 99, i % 6, i % 3 == 0 ? "暴击+" + std::to_string(i % 9) + "%" : ""});
    }
    for (int32_t i = 0; i < 12; ++i) {
        p.heroes.push_back({2000 + i,
                            1 + i % 6,
                            1500.5f + i * 37.25f,
                            210.0f + i,
                            95.5f + i * 0.5f,
                            {3000 + i, 3100 + i, 3200 + i, 3300 + i},
                            "英雄" + std::to_string(i)});
    }
    for (int32_t i = 0; i < 30; ++i) p.unlocked.push_back(500 + i * 3);
    return p;
}

// A count read back from the segment, checked against the bytes that are left before it sizes a list.
inline int32_t ReadCheckedCount(Net::System::Segment& s) {
    const int32_t n = s.ReadInt32();
    if (n < 0 || n > s.Offset() + s.Count() - s.Position()) {
        throw platform::IndexOutOfRangeException("count beyond the bytes present");
    }
    return n;
}

inline void WriteRecord(Net::System::Segment& s, const Record& r) {
    s.Write(r.id);
    s.Write(r.level);
    s.Write(r.coin);
    s.Write(r.flags);
    s.Write(r.name);
    s.Write(r.note);
    s.Write(r.x);
    s.Write(r.y);
    s.Write(r.z);
    s.Write(r.power);
    s.Write(r.equipment);
    s.Write(r.tags);
}

inline void ReadRecord(Net::System::Segment& s, Record& r) {
    r.id = s.ReadInt32();
    r.level = s.ReadInt32();
    r.coin = s.ReadInt64();
    r.flags = s.ReadUInt32();
    s.ReadString(r.name);
    s.ReadString(r.note);
    r.x = s.ReadFloat();
    r.y = s.ReadFloat();
    r.z = s.ReadFloat();
    r.power = s.ReadDouble();
    s.ReadArrayOf(r.equipment);
    s.ReadArrayOf(r.tags);
}

inline void WritePlayer(Net::System::Segment& s, const Player& p) {
    s.Write(p.uid);
    s.Write(p.name);
    s.Write(p.level);
    s.Write(p.coin);
    s.Write(p.diamond);
    s.Write(static_cast<int32_t>(p.items.size()));
    for (const Item& item : p.items) {
        s.Write(item.id);
        s.Write(item.count);
        s.Write(item.quality);
        s.Write(item.affix);
    }
    s.Write(static_cast<int32_t>(p.heroes.size()));
    for (const Hero& hero : p.heroes) {
        s.Write(hero.id);
        s.Write(hero.star);
        s.Write(hero.hp);
        s.Write(hero.attack);
        s.Write(hero.defence);
        s.Write(hero.skills);
        s.Write(hero.name);
    }
    s.Write(p.unlocked);
}

inline void ReadPlayer(Net::System::Segment& s, Player& p) {
    p.uid = s.ReadInt64();
    s.ReadString(p.name);
    p.level = s.ReadInt32();
    p.coin = s.ReadInt64();
    p.diamond = s.ReadInt64();
    p.items.resize(static_cast<size_t>(ReadCheckedCount(s)));
    for (Item& item : p.items) {
        item.id = s.ReadInt32();
        item.count = s.ReadInt32();
        item.quality = s.ReadInt32();
        s.ReadString(item.affix);
    }
    p.heroes.resize(static_cast<size_t>(ReadCheckedCount(s)));
    for (Hero& hero : p.heroes) {
        hero.id = s.ReadInt32();
        hero.star = s.ReadInt32();
        hero.hp = s.ReadFloat();
        hero.attack = s.ReadFloat();
        hero.defence = s.ReadFloat();
        s.ReadArrayOf(hero.skills);
        s.ReadString(hero.name);
    }
    s.ReadArrayOf(p.unlocked);
}

}  // namespace bench
