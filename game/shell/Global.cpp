/*
 * Holds the state shared across the game and ties it to the network client. The player record, the
 * tables and the hooks pointer live in function-local statics, so the static accessors work
 * without a holder instance and the values outlast OnDestroy. OnInit registers the call table,
 * binds to the client, builds the tables and then loads templates, icons and volumes; a table
 * failure ends that sequence early. StartRpc is a separate later step that relies on the type
 * registration done in OnInit. OnDestroy undoes the client bindings and withdraws the lookups.
 */
#include "game/shell/Global.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/client/core/ShareTypes.h"
#include "framework/client/manager/ClientManager.h"
#include "framework/serialization/FrameworkTypes.h"
#include "game/data/config/ConfigErrors.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/RecordTypes.h"
#include "game/shell/AudioComponent.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/ShellItemHooks.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"

namespace game {

using Ashgrove::UserinfoData;
using platform::Console;

namespace {

std::shared_ptr<UserinfoData>& PlayerSlot() {
    static std::shared_ptr<UserinfoData> player;
    return player;
}

std::unique_ptr<cfg::Tables>& TablesSlot() {
    static std::unique_ptr<cfg::Tables> tables;
    return tables;
}

// A plain pointer that owns nothing: whoever registers hooks must clear them before being
// destroyed, or Get returns a dangling pointer.
IGameStateHooks*& HooksSlot() {
    static IGameStateHooks* hooks = nullptr;
    return hooks;
}

constexpr const char* kRoleTemplate = "Prefabs/Entity/角色/RolePrefab";
constexpr const char* kMonsterTemplate = "Prefabs/Entity/怪物/Monster";

// The last path segment: the object name a template's root gets.
std::string ObjectName(std::string_view path) {
    // "Prefabs/Entity/怪物/Monster" gives "Monster", and a path without a slash is returned whole.
    // Searching by byte is enough for UTF-8 paths, as no multi-byte character contains the byte of
    // a slash.
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A receiver that the client holds without owning it: the holder lives until the application quits
// and removes itself when destroyed.
platform::Boxed SelfTarget(Global* self) {
    // The aliasing constructor with an empty owner gives a non-null pointer that never deletes the
    // holder. The address must be that of the Global itself, because a base subobject can sit at a
    // different address.
    return platform::Boxed::FromStorage(platform::RequireTypeOf<Global>(),
                                        std::shared_ptr<void>(std::shared_ptr<void>(), self));
}

}  // namespace

// ---- hooks of later managers ----

void IGameStateHooks::Set(IGameStateHooks* hooks) {
    HooksSlot() = hooks;
}

IGameStateHooks* IGameStateHooks::Get() {
    return HooksSlot();
}

// ---- shared state ----

const std::shared_ptr<UserinfoData>& Global::player() {
    return PlayerSlot();
}

void Global::SetPlayer(std::shared_ptr<UserinfoData> value) {
    if (value) {
        // The server decides the length of a worn array; every reader indexes the six slots.
        std::vector<std::pair<int32_t, UserinfoData::WornItems>> mended;
        // Corrected arrays are collected first and stored after the loop, so the dictionary is not
        // changed while it is being iterated.
        for (const auto& pair : value->equips_data_role_wear) {
            if (pair.Value.size() == UserinfoData::kWornSlots) continue;
            Console::LogWarning(
                fmt::format("角色{0}的穿戴装备有{1}格, 已按6格保存", pair.Key, pair.Value.size()));
            UserinfoData::WornItems slots = pair.Value;
            // A worn array of 4 gains two empty slots; one of 8 loses its last two.
            slots.resize(UserinfoData::kWornSlots);
            mended.emplace_back(pair.Key, std::move(slots));
        }
        for (auto& [rid, slots] : mended) value->equips_data_role_wear.Set(rid, std::move(slots));
    }
    // The record is published only after mending, so no reader sees a wrong length through
    // player(). A null value skips the mending and clears the record.
    PlayerSlot() = std::move(value);
}

const cfg::Tables& Global::tables() {
    if (!TablesSlot()) throw platform::InvalidOperationException("配置表尚未加载");
    return *TablesSlot();
}

Global::~Global() = default;

// ---- start-up ----

void Global::OnInit() {
    // Comes first because StartRpc later looks up the runtime type of Global to box this holder.
    RegisterRpcTable();
    // 1. Follow the connection.
    if (auto* manager = Net::Component::ClientManager::I()) {
        const auto& client = manager->client();
        client->BindNetworkHandle(NetworkSelf());
        // Kept as a weak reference, so the holder does not prolong the client's life and OnDestroy
        // can tell whether it still exists.
        boundClient_ = client;
    } else
        Console::LogError("场景中没有网络客户端管理器, Global未绑定网络事件");
    // 2. The tables: a broken one ends start-up rather than letting the game run on without tables.
    // The tables have logged the one error that names its file, row and column.
    try {
        InitConfig();
    } catch (const cfg::ConfigTableException&) {
        // Drops any tables left from an earlier build, so tables() throws instead of serving stale
        // rows.
        TablesSlot().reset();
        platform::Engine::Current().App().Quit();
        return;
    }
    // Must follow InitConfig: the lookups expose Tables(), which throws until the tables exist.
    IGameLookups::Set(this);
    UserinfoData::SetItemHooks(&ShellItemHooks::Instance());
    // 3. Templates and icons.
    InitRes();
    // 4. The stored volumes.
    auto& settings = platform::Engine::Current().Settings();
    SrcFramework::Runtime::Component::AudioComponent::SetVolme(
        settings.GetFloat("BGMVolme", 85), SrcFramework::Runtime::Component::AudioGroupType::BGM_GROUPMIXER);
    SrcFramework::Runtime::Component::AudioComponent::SetVolme(
        settings.GetFloat("EffectVolme", 85),
        SrcFramework::Runtime::Component::AudioGroupType::EFFECT_GROUPMIXER);
}

void Global::InitConfig() {
    if (configs.empty()) configs = platform::Engine::Current().Assets().LoadAllText("Config");
    // Emptied first so that a repeated call does not trip the duplicate check below on its own
    // earlier entries.
    configDic.clear();
    for (const auto& asset : configs) {
        if (!asset) continue;
        if (!configDic.emplace(asset->name, asset).second)
            throw platform::InvalidOperationException(fmt::format("配置文件重复: {0}", asset->name));
    }
    const auto loader = [this](const std::string& fileName) {
        const auto found = configDic.find(fileName);
        if (found == configDic.end()) {
            cfg::ConfigFormatException error("", "缺少配置文件");
            error.SetFile(fileName);
            throw error;
        }
        // With exceptions switched off, a syntax error yields a discarded value. It can then leave
        // as a ConfigFormatException naming the file, where the JSON library's own exception would
        // not match the catch in OnInit.
        nlohmann::json document = nlohmann::json::parse(found->second->text, nullptr, false);
        if (document.is_discarded()) {
            cfg::ConfigFormatException error("", "不是JSON文本");
            error.SetFile(fileName);
            throw error;
        }
        return document;
    };
    // The assignment happens only once every table is built; if the loader throws, the slot keeps
    // its previous content.
    TablesSlot() = std::make_unique<cfg::Tables>(loader);
}

void Global::InitRes() {
    platform::Resources& resources = platform::Engine::Current().Assets();
    // A missing template is logged and left out of prefabDic, and start-up goes on, so code that
    // looks up a name there must expect it to be absent.
    for (const char* path : {kRoleTemplate, kMonsterTemplate}) {
        if (resources.HasTemplate(path))
            prefabDic[ObjectName(path)] = path;
        else
            Console::LogError(fmt::format("缺少实体模板: {0}", path));
    }
    SkillIcons = resources.LoadAllSprites("图标/技能图标");
    PropIcons = resources.LoadAllSprites("图标/道具");
    RoleIcons = resources.LoadAllSprites("图标/角色");
    EquipIcons = resources.LoadAllSprites("图标/装备");
}

void Global::StartRpc() {
    Net::Component::ClientManager::AddRpc(SelfTarget(this));
    // Remembered so that OnDestroy removes the receiver only if it was added.
    rpcStarted_ = true;
    Console::Log("添加RPC");
}

std::shared_ptr<Net::Share::INetworkHandle> Global::NetworkSelf() {
    // Not owned: the client drops it when this holder goes (OnDestroy).
    return std::shared_ptr<Net::Share::INetworkHandle>(std::shared_ptr<void>(), this);
}

void Global::OnDestroy() {
    // Unbinds from the client that was bound in OnInit, even if the manager has since switched to
    // another. The handle is a new shared_ptr, but it compares equal to the bound one because both
    // hold the same address.
    if (const auto client = boundClient_.lock()) client->RemoveNetworkHandle(NetworkSelf());
    if (rpcStarted_ && Net::Component::ClientManager::I() != nullptr)
        Net::Component::ClientManager::RemoveRpc(SelfTarget(this));
    IGameLookups::Set(nullptr);
}

void Global::RegisterRpcTable() {
    static std::once_flag once;
    // The table describes the type, not an instance, so a later holder in the same process reuses
    // the first registration.
    std::call_once(once, [] {
        Net::Share::RegisterShareTypes();
        Ashgrove::RegisterRecordTypes();
        // The shop's goods and the rank rows arrive inside replies.
        RegisterDisplayRecordTypes();
        // PropMap is the parameter type of OnAddPropDic; it is registered here only if nothing
        // else has done so already.
        if (platform::TypeOf<PropMap>() == nullptr)
            platform::RegisterDictionary<PropMap>(
                platform::TypeRegistry::Instance().FindByName("System.Collections.Generic.Dictionary`2"));
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("GameShell");
        Net::Share::Rpc signOut;
        signOut.hash = 314;
        // Each Attribute call belongs to the Method call just before it, so the pairs must stay
        // together when a handler is added or moved.
        platform::TypeBuilder<Global>::Class(module, "Global")
            .Method(PLATFORM_MEMBER(Global, OnUserInfoChange))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, OnAddNewRole))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, OnAddNewEquip))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, OnRoleInfoChange))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, OnRemoveProp))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, OnAddProp))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, OnAddTask))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, OnAddPropDic))
            .Attribute(Net::Share::rpc())
            .Method(PLATFORM_MEMBER(Global, SignOut))
            .Attribute(signOut)
            .Done();
    });
}

// ---- connection loss and sign-out ----

void Global::ShowQuitDialog(const std::string& text, const std::string& title) {
    // Captures nothing, so the dialog can still call it after this holder is gone.
    const auto quit = [] { platform::Engine::Current().App().Quit(); };
    PopMessageMananger::I()->ShowDialog(text, title, quit, quit);
}

void Global::OnConnectLost() {
    ShowQuitDialog("连接中断, 请检查网络, 或是服务器正在维护, 请关注公告", "连接中断!");
}

void Global::SignOut() {
    ShowQuitDialog("检测到您的账号在其他地方登录!", "连结断开!");
}

// ---- lookups ----

std::shared_ptr<const platform::Sprite> Global::PropIcon(std::string_view spriteName) const {
    // Null entries are skipped and the first exact name match wins.
    for (const auto& icon : PropIcons)
        if (icon && icon->name == spriteName) return icon;
    return nullptr;
}

std::string Global::ColorTag(const Net::Color& color) {
    const auto channel = [](float value) {
        // Clamping keeps each channel to two hex digits: 1.5 becomes FF, where unclamped it would
        // round to 383 and print as 17F. A channel of 0.5 gives 127.5, which rounds to 128 and
        // prints as 80.
        return static_cast<unsigned>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    // The tag is left open, so the caller appends the closing one, as OnAddNewEquip does.
    return fmt::format("<color=#{:02X}{:02X}{:02X}{:02X}>", channel(color.r), channel(color.g),
                       channel(color.b), channel(color.a));
}

}  // namespace game
