/*
 * Turns a JSON data asset into a skill graph and refuses the whole asset at the first thing wrong.
 * Load first creates the nodes with their own fields, then links children by guid, and last checks
 * the root, cycles and depth. A node's index in the JSON list is also its index in the graph's
 * list, and all later steps lean on that. Linking needs its own pass because a node may name a
 * child that appears further down.
 */
#include "game/shell/battle/SkillGraphLoader.h"

#include <charconv>
#include <map>

#include <fmt/format.h>

#include "game/shell/battle/AssetReader.h"
#include "game/shell/battle/SkillNodes.h"

namespace SrcFramework {

namespace {

using EditorNode = SkillEditor::Node;
using NodePtr = std::shared_ptr<EditorNode>;

// Names a node in refusal messages once its guid is known.
std::string NodeName(const std::string& guid) {
    return fmt::format("node '{0}'", guid);
}

// The node-kind fields of one node object.
NodePtr MakeNode(const AssetReader& reader, const nlohmann::json& object, const std::string& where) {
    // Read before the other fields, since the type decides which fields are allowed.
    const std::string& type = reader.Text(reader.Field(object, where, "type"), where, "type");
    // The four keys common to all node types. Load reads guid, position and children itself, but
    // they must be listed here or the check below would refuse them.
    auto base = [](std::initializer_list<std::string_view> more) {
        std::vector<std::string_view> keys{"guid", "type", "position", "children"};
        keys.insert(keys.end(), more);
        return keys;
    };
    // Refusing unknown fields catches misspellings: "Starttime" is an error instead of a StartTime
    // silently left at 0.
    auto expect = [&](const std::vector<std::string_view>& keys) {
        if (!object.is_object()) reader.Refuse(where, "not a JSON object");
        for (const auto& [key, value] : object.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                reader.Refuse(where, fmt::format("unknown field '{0}'", key));
            }
        }
    };
    // For required numbers: the field has to be there.
    auto number = [&](std::string_view key) {
        return reader.Float(reader.Field(object, where, key), where, key);
    };
    // For numbers that may be left out; absence means 0.
    auto optionalNumber = [&](std::string_view key) {
        const nlohmann::json* value = reader.Optional(object, key);
        return value == nullptr ? 0.0f : reader.Float(*value, where, key);
    };
    if (type == "SkillRootNode") {
        expect(base({"StartTime"}));
        auto node = std::make_shared<Node::SkillRootNode>();
        node->StartTime = optionalNumber("StartTime");
        return node;
    }
    if (type == "TargetSelectNode") {
        expect(base({"targetType", "targetNum", "targetIndexList"}));
        auto node = std::make_shared<Node::TargetSelectNode>();
        node->targetType =
            reader.Enum<Enum::TargetType>(reader.Field(object, where, "targetType"), where, "targetType");
        // When the count is absent the node keeps the default of its own class.
        if (const nlohmann::json* count = reader.Optional(object, "targetNum")) {
            node->targetNum = reader.Int(*count, where, "targetNum");
        }
        if (const nlohmann::json* list = reader.Optional(object, "targetIndexList")) {
            // The node limit doubles as the length limit of this list.
            if (!list->is_array() || list->size() > SkillGraphLoader::kMaxNodes) {
                reader.Refuse(where, "targetIndexList: not a short list of whole numbers");
            }
            for (const nlohmann::json& index : *list) {
                node->targetIndexList.push_back(reader.Int(index, where, "targetIndexList"));
            }
        }
        return node;
    }
    if (type == "BehaviorNode") {
        expect(base({"DelayTime", "Behavior_Type", "Value_Type", "PercentNum"}));
        auto node = std::make_shared<Node::BehaviorNode>();
        node->DelayTime = optionalNumber("DelayTime");
        node->Behavior_Type =
            reader.Enum<BehaviorType>(reader.Field(object, where, "Behavior_Type"), where, "Behavior_Type");
        node->Value_Type =
            reader.Enum<ValueType>(reader.Field(object, where, "Value_Type"), where, "Value_Type");
        // Required even when Value_Type is Normal.
        node->PercentNum = number("PercentNum");
        return node;
    }
    if (type == "BufferNode") {
        expect(base({"model"}));
        auto node = std::make_shared<Node::BufferNode>();
        const nlohmann::json& model = reader.Field(object, where, "model");
        // Extends the location, so that a message points at the nested object and not just at the
        // node.
        const std::string at = where + ": model";
        reader.Expect(model, at, {"Buff_Id", "TotalTime", "Interval", "icon"});
        node->model.Buff_Id = reader.Int(reader.Field(model, at, "Buff_Id"), at, "Buff_Id");
        node->model.TotalTime = reader.Int(reader.Field(model, at, "TotalTime"), at, "TotalTime");
        node->model.Interval = reader.Int(reader.Field(model, at, "Interval"), at, "Interval");
        // A buff of no time would divide its icon's fill by zero; a tick period of 0 would tick every frame.
        if (node->model.TotalTime < 1) reader.Refuse(at, "TotalTime: below 1 second");
        // -1 is let through as a special value; 0 and -2 are both refused.
        if (node->model.Interval != -1 && node->model.Interval < 1)
            reader.Refuse(at, "Interval: neither -1 nor 1 or more");
        const std::string& icon = reader.Text(reader.Field(model, at, "icon"), at, "icon");
        // The sprite is looked up while loading, with the field's location passed along for
        // messages.
        node->model.icon = reader.Source().SpriteAt(icon, at + ": icon");
        return node;
    }
    if (type == "EffectNode") {
        expect(base({"eff_PrefabType"}));
        auto node = std::make_shared<Node::EffectNode>();
        node->eff_PrefabType =
            reader.Enum<PoolType>(reader.Field(object, where, "eff_PrefabType"), where, "eff_PrefabType");
        return node;
    }
    if (type == "TriggerNode") {
        expect(base({"triggerType"}));
        auto node = std::make_shared<Node::TriggerNode>();
        node->triggerType =
            reader.Enum<TriggerEnum>(reader.Field(object, where, "triggerType"), where, "triggerType");
        return node;
    }
    // Relies on Refuse leaving by exception, as no return follows it.
    reader.Refuse(where, fmt::format("unknown node type '{0}'", type));
}

}  // namespace

// Ties the asset kind to Load, so it has to run before graphs of this kind are requested.
void SkillGraphLoader::Register(platform::DataAssets& assets) {
    assets.RegisterKind<Graphs::SkillGraph>(kKind, &Load);
}

std::shared_ptr<Graphs::SkillGraph> SkillGraphLoader::Load(const platform::DataAssetSource& source) {
    const AssetReader reader(source);
    const nlohmann::json& document = source.document;
    reader.Expect(document, "graph", {"kind", "root", "nodes"});

    auto graph = std::make_shared<Graphs::SkillGraph>();
    // A refusal may come after the children are linked, into a cycle of shared nodes: unlink them
    // then, so that a refused graph frees its nodes.
    struct UnlinkOnRefusal {
        // A reference to the graph's own list. The guard is declared after the graph and so is
        // destroyed before it, while the list still exists.
        std::vector<NodePtr>& nodes;
        bool armed = true;
        ~UnlinkOnRefusal() {
            if (!armed) return;
            for (const NodePtr& node : nodes) node->children.clear();
        }
    } unlink{graph->nodes};
    const std::string& name = source.text.name;
    int32_t id = 0;
    // The whole name must be one number that fits in 32 bits: "101" passes, "101a" stops before
    // the end, and "99999999999" is out of range.
    const auto parsed = std::from_chars(name.data(), name.data() + name.size(), id);
    if (name.empty() || parsed.ec != std::errc() || parsed.ptr != name.data() + name.size()) {
        reader.Refuse("graph", fmt::format("the file name '{0}' is no skill id", name));
    }
    graph->SetName(name, id);

    const nlohmann::json& nodes = reader.Field(document, "graph", "nodes");
    if (!nodes.is_array()) reader.Refuse("graph", "nodes: not a list");
    // Checked before any node is built, which bounds the work for an oversized list.
    if (nodes.size() > kMaxNodes) reader.Refuse("graph", fmt::format("nodes: more than {0}", kMaxNodes));

    // First pass: the nodes and their own fields.
    std::map<std::string, size_t> byGuid;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const nlohmann::json& object = nodes[i];
        // Until the guid has been read, messages can name the node only by its index.
        const std::string position = fmt::format("node {0}", i);
        const std::string& guid = reader.Text(reader.Field(object, position, "guid"), position, "guid");
        const std::string where = NodeName(guid);
        if (guid.empty()) reader.Refuse(position, "guid: empty");
        // emplace leaves an existing entry alone and reports false, which exposes a repeated guid.
        if (!byGuid.emplace(guid, i).second) reader.Refuse(where, "guid: repeated");
        NodePtr node = MakeNode(reader, object, where);
        node->guid = guid;
        node->graph = graph;
        if (const nlohmann::json* at = reader.Optional(object, "position")) {
            if (!at->is_array() || at->size() != 2) reader.Refuse(where, "position: not a pair of numbers");
            node->position = {reader.Float((*at)[0], where, "position"),
                              reader.Float((*at)[1], where, "position")};
        }
        // Exactly one node is added per round, which keeps the indexes in byGuid valid for this
        // list.
        graph->nodes.push_back(std::move(node));
    }

    // Second pass: the children, each node with at most one parent.
    std::vector<size_t> parent(nodes.size(), nodes.size());
    // In parent, the value nodes.size() means "no parent", as no real index reaches it. With 5
    // nodes the indexes are 0 to 4 and the marker is 5.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string where = NodeName(graph->nodes[i]->guid);
        // The field is required, so a leaf has to write an empty list.
        const nlohmann::json& children = reader.Field(nodes[i], where, "children");
        if (!children.is_array()) reader.Refuse(where, "children: not a list of guids");
        for (const nlohmann::json& child : children) {
            const std::string& guid = reader.Text(child, where, "children");
            auto found = byGuid.find(guid);
            if (found == byGuid.end()) reader.Refuse(where, fmt::format("children: no node '{0}'", guid));
            // Any earlier link counts, so listing the same child twice under one parent is refused
            // too.
            if (parent[found->second] != nodes.size()) {
                reader.Refuse(NodeName(guid), "it has two parents");
            }
            parent[found->second] = i;
            // Children keep the order in which the file lists them.
            graph->nodes[i]->children.push_back(graph->nodes[found->second]);
        }
    }

    // The root: named by the graph, a root node, and the only one.
    const std::string& rootGuid = reader.Text(reader.Field(document, "graph", "root"), "graph", "root");
    auto rootAt = byGuid.find(rootGuid);
    if (rootAt == byGuid.end()) reader.Refuse("graph", fmt::format("root: no node '{0}'", rootGuid));
    // Looks for root nodes other than the named one. A named node of the wrong type passes here
    // and is caught by the cast below.
    for (const NodePtr& node : graph->nodes) {
        if (!dynamic_cast<Node::SkillRootNode*>(node.get())) continue;
        if (node->guid != rootGuid) reader.Refuse(NodeName(node->guid), "a second root");
    }
    graph->root = std::dynamic_pointer_cast<Node::SkillRootNode>(graph->nodes[rootAt->second]);
    if (!graph->root) reader.Refuse(NodeName(rootGuid), "the root is no SkillRootNode");
    // Only the root is tested for this; another node without a parent is accepted and simply does
    // not hang below the root.
    if (parent[rootAt->second] != nodes.size()) reader.Refuse(NodeName(rootGuid), "the root has a parent");

    // No cycles and no branch past the depth limit: every node's chain of parents ends at a node
    // without one within kMaxDepth steps.
    for (size_t i = 0; i < nodes.size(); ++i) {
        size_t at = i;
        size_t steps = 0;
        // Single parents make this a plain walk upward. A node on a cycle meets itself again; one
        // hanging below a cycle never would, and for it the step limit ends the walk.
        while (parent[at] != nodes.size()) {
            at = parent[at];
            if (at == i) reader.Refuse(NodeName(graph->nodes[i]->guid), "it is its own ancestor (a cycle)");
            // Steps count the links above a node, so one with exactly kMaxDepth ancestors still
            // passes.
            if (++steps > kMaxDepth) {
                reader.Refuse(NodeName(graph->nodes[i]->guid),
                              fmt::format("deeper than {0} levels", kMaxDepth));
            }
        }
    }
    // Only now have all checks passed. Left armed, the guard would strip the children from the
    // graph being returned.
    unlink.armed = false;
    return graph;
}

}  // namespace SrcFramework
