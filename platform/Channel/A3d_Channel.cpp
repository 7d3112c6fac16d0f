/*
 * Keeps the channel graph's links two-way: each entry in a channel's _children has a matching
 * entry in the child's _parents, added by LinkChild or the copy constructor and removed by
 * DetachChild, which the destructor uses on both sides. Save and load handle a single NAME block.
 */
#include "Channel/A3d_Channel.h"

#include <algorithm>
#include <cstdio>

#include "Channel/A3dFileLoader.h"
#include "Channel/A3dFileSaver.h"
#include "Channel/A3d_ChannelGroup.h"
#include "Channel/EngineInterface.h"

namespace {

constexpr const char* kNameTag = "NAME";

// Removes only the first match, so a parent linked twice through two slots keeps one entry for the
// link that is left.
void EraseOne(std::vector<A3d_Channel*>& list, A3d_Channel* channel) {
    const auto found = std::find(list.begin(), list.end(), channel);
    if (found != list.end()) {
        list.erase(found);
    }
}

}  // namespace

ChildCreation ChildCreation::Describe(const ChannelGuid& typeGuid, const char* typeName, const char* linkName,
                                      int direction, bool userFlag) {
    ChildCreation creation;
    creation.typeGuid = typeGuid;
    std::snprintf(creation.typeName, sizeof(creation.typeName), "%s", typeName ? typeName : "");
    std::snprintf(creation.linkName, sizeof(creation.linkName), "%s", linkName ? linkName : "");
    creation.direction = direction;
    creation.userFlag = userFlag;
    return creation;
}

// Each copied link adds the copy to that child's parents, and joining through AddChannel sets the
// copy's own group pointer; parents and the render pass are not copied.
A3d_Channel::A3d_Channel(const A3d_Channel& other)
    : _name(other._name), _childCreations(other._childCreations), _children(other._children) {
    for (A3d_Channel* child : _children) {
        if (child != nullptr) {
            child->_parents.push_back(this);
        }
    }
    if (other._group != nullptr) {
        other._group->AddChannel(this);
    }
}

A3d_Channel::~A3d_Channel() {
    for (unsigned i = 0; i < _children.size(); ++i) {
        DetachChild(i);
    }
    // Every parent link to this channel is cleared; each clear removes one entry of _parents.
    while (!_parents.empty()) {
        A3d_Channel* parent = _parents.back();
        const auto slot = std::find(parent->_children.begin(), parent->_children.end(), this);
        if (slot == parent->_children.end()) {
            _parents.pop_back();
            continue;
        }
        parent->DetachChild(static_cast<unsigned>(slot - parent->_children.begin()));
    }
    if (_group != nullptr) {
        _group->RemoveChannel(this);
    }
}

void A3d_Channel::SetChildCreationCount(unsigned count) {
    // Links past the new count are detached before the vectors shrink, so those children keep no
    // parent entry for this channel; growing adds empty links.
    for (unsigned i = count; i < _children.size(); ++i) {
        DetachChild(i);
    }
    _childCreations.resize(count);
    _children.resize(count, nullptr);
}

void A3d_Channel::SetChildCreateType(const ChildCreation& creation, unsigned index) {
    if (index < _childCreations.size()) {
        _childCreations[index] = creation;
    }
}

const ChildCreation* A3d_Channel::GetChildCreateType(unsigned index) const {
    return index < _childCreations.size() ? &_childCreations[index] : nullptr;
}

bool A3d_Channel::LinkChild(unsigned index, A3d_Channel* child) {
    if (index >= _children.size()) {
        return false;
    }
    // Detaching first removes the old child's parent entry; relinking the same child removes and
    // re-adds it, keeping one entry.
    DetachChild(index);
    _children[index] = child;
    if (child != nullptr) {
        child->_parents.push_back(this);
    }
    return true;
}

A3d_Channel* A3d_Channel::GetChild(unsigned index) const {
    return index < _children.size() ? _children[index] : nullptr;
}

void A3d_Channel::DetachChild(unsigned index) {
    A3d_Channel* child = _children[index];
    if (child != nullptr) {
        EraseOne(child->_parents, this);
        _children[index] = nullptr;
    }
}

bool A3d_Channel::CheckRenderCount() {
    const std::uint64_t pass = globalEngine.GetRenderPass();
    // A fresh or forgotten channel holds the all-ones value, so it passes the first check of any
    // pass with a different number.
    if (_renderPass == pass) {
        return false;
    }
    _renderPass = pass;
    return true;
}

void A3d_Channel::CallChannel() {
    // Clearing the mark first lets a GetFloat that checks CheckRenderCount evaluate again within
    // the same pass.
    ForgetRenderCount();
    GetFloat();
}

bool A3d_Channel::SaveChannel(A3dFileSaver& saver) {
    saver.SaveTag(kNameTag);
    saver.SaveBlockSize(static_cast<std::uint32_t>(_name.size()));
    saver.SaveDataToFile(_name.data(), _name.size());
    return true;
}

bool A3d_Channel::LoadChannel(A3dFileLoader& loader, A3d_ChannelGroup* group) {
    if (!loader.GetInfoIfTag(kNameTag)) {
        return false;
    }
    // The name is sized to the block, so the whole block is copied, embedded null bytes included.
    std::string name(loader.GetCurrentBlockSize(), '\0');
    loader.CopyTagData(name.data(), name.size());
    _name = name;
    if (group != nullptr) {
        group->AddChannel(this);
    }
    return true;
}

void A3d_Channel::AddChannelGuidDepend(const ChannelGuid& guid, std::vector<ChannelGuid>& list) {
    if (std::find(list.begin(), list.end(), guid) == list.end()) {
        list.push_back(guid);
    }
}
