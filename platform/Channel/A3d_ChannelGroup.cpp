/*
 * Keeps each channel in at most one group: AddChannel moves it out of its old group, and the
 * destructor clears the group pointer of every member.
 */
#include "Channel/A3d_ChannelGroup.h"

#include <algorithm>

#include "Channel/A3d_Channel.h"

A3d_ChannelGroup::~A3d_ChannelGroup() {
    for (A3d_Channel* channel : _channels) {
        channel->_group = nullptr;
    }
}

void A3d_ChannelGroup::SetGroupName(const char* name) {
    // A null name means no name, while an empty string counts as one.
    _hasName = name != nullptr;
    _name = name ? name : "";
}

void A3d_ChannelGroup::AddChannel(A3d_Channel* channel) {
    if (channel == nullptr || channel->_group == this) {
        return;
    }
    if (channel->_group != nullptr) {
        channel->_group->RemoveChannel(channel);
    }
    _channels.push_back(channel);
    channel->_group = this;
}

void A3d_ChannelGroup::RemoveChannel(A3d_Channel* channel) {
    const auto found = std::find(_channels.begin(), _channels.end(), channel);
    if (found != _channels.end()) {
        _channels.erase(found);
        channel->_group = nullptr;
    }
}
