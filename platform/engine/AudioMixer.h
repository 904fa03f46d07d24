#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/CallRecorder.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

// One group of an audio mixer; audio sources route their output into a group.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
    const std::string& Name() const { return name_; }
    // "Master/Music": the names from the mixer's top group down.
    const std::string& Path() const { return path_; }

private:
    std::string name_;
    std::string path_;
};

// Stand-in for an audio mixer asset: a tree of groups below "Master" and exposed float parameters (the
// group volumes in decibels). Holds the values set and records SetFloat calls. Main thread only.
class AudioMixer {
public:
    AudioMixer() { groups_.push_back(std::make_shared<AudioMixerGroup>("Master", "Master")); }

    // Adds a group below the group at `parentPath` ("Master" or "Master/Music").
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name,
                                              const std::string& parentPath = "Master") {
        bool parentFound = false;
        for (const auto& group : groups_) parentFound = parentFound || group->Path() == parentPath;
        if (!parentFound)
            throw ArgumentException("No mixer group has the path " + parentPath + ".", "parentPath");
        auto group = std::make_shared<AudioMixerGroup>(name, parentPath + "/" + name);
        groups_.push_back(group);
        return group;
    }

    // Groups whose path starts with `path` (the group itself first, then its descendants, in order added).
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& path) const {
        std::vector<std::shared_ptr<AudioMixerGroup>> result;
        for (const auto& group : groups_) {
            if (group->Path() == path || group->Path().starts_with(path + "/")) result.push_back(group);
        }
        return result;
    }

    void ExposeParameter(const std::string& name, float value = 0) { parameters_[name] = value; }

    // False (and nothing stored) for a parameter that is not exposed.
    bool SetFloat(const std::string& name, float value) {
        calls.Record("SetFloat", name, value);
        auto it = parameters_.find(name);
        if (it == parameters_.end()) return false;
        it->second = value;
        return true;
    }

    bool GetFloat(const std::string& name, float& value) const {
        auto it = parameters_.find(name);
        if (it == parameters_.end()) return false;
        value = it->second;
        return true;
    }

    CallRecorder calls;

private:
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, float> parameters_;
};

}  // namespace platform
