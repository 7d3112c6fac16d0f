#pragma once
// A named group of channels, as the engine's editor shows them.

#include <string>
#include <vector>

class A3d_Channel;

/// A named group; channels belong to at most one group. The group does not own its channels.
class A3d_ChannelGroup {
public:
    explicit A3d_ChannelGroup(const char* name) { SetGroupName(name); }
    A3d_ChannelGroup(const A3d_ChannelGroup&) = delete;
    A3d_ChannelGroup& operator=(const A3d_ChannelGroup&) = delete;
    ~A3d_ChannelGroup();

    /// The group's name; null when the group has none.
    const char* GetGroupName() const { return _hasName ? _name.c_str() : nullptr; }
    void SetGroupName(const char* name);

    /// Moves the channel into this group (out of its previous one).
    void AddChannel(A3d_Channel* channel);
    void RemoveChannel(A3d_Channel* channel);
    const std::vector<A3d_Channel*>& GetChannels() const { return _channels; }

private:
    std::string _name;
    bool _hasName = false;
    std::vector<A3d_Channel*> _channels;
};
