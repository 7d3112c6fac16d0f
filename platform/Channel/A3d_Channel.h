#pragma once
// The channel engine's base channel: name and group, child links, render-pass check, save and load.

#include <cstdint>
#include <string>
#include <vector>

#include "Channel/ChannelGuid.h"

class A3d_ChannelGroup;
class A3dFileLoader;
class A3dFileSaver;

/// Description of one child link of a channel, as the channel's creator defines it.
struct ChildCreation {
    static constexpr int kNoLinkIndex = -1;

    ChannelGuid typeGuid{};
    char typeName[80] = {};
    char linkName[100] = {};
    /// 1: the channel reads the linked child; 0: it writes or fires it.
    int direction = 0;
    /// Stored with the link for its creator; the engine does not interpret it.
    bool userFlag = false;
    /// Position of the link on its channel; negative when the link has none.
    int linkIndex = 0;

    /// A link definition; the type name is cut to 79 characters, the link name to 99.
    static ChildCreation Describe(const ChannelGuid& typeGuid, const char* typeName, const char* linkName,
                                  int direction, bool userFlag);
};

/// A node of the channel graph: evaluates to a float and links to child channels by index.
/// Links are not owned; a channel that goes away is unlinked from every channel linking to it.
class A3d_Channel {
public:
    static constexpr const char* kClassName = "A3d_Channel";

    A3d_Channel() = default;
    /// A copy has the source's name, group, link definitions and links; it was never evaluated.
    A3d_Channel(const A3d_Channel& other);
    A3d_Channel& operator=(const A3d_Channel&) = delete;
    virtual ~A3d_Channel();

    /// Identifier of the channel's own type.
    virtual ChannelGuid GetChannelGuid() const { return ChannelGuid{}; }
    /// Whether the channel is of that type or derives from it.
    virtual bool IsOfType(const ChannelGuid& guid) const { return guid == GetChannelGuid(); }

    void SetChannelName(const char* name) { _name = name ? name : ""; }
    const char* GetChannelName() const { return _name.c_str(); }
    A3d_ChannelGroup* GetChannelGroup() const { return _group; }

    /// Number of child links; links beyond a smaller count are disconnected.
    void SetChildCreationCount(unsigned count);
    unsigned GetChildCreationCount() const { return static_cast<unsigned>(_childCreations.size()); }
    /// Defines the link at an index below the creation count; other indexes are ignored.
    void SetChildCreateType(const ChildCreation& creation, unsigned index);
    /// The link's definition, or null beyond the creation count.
    const ChildCreation* GetChildCreateType(unsigned index) const;

    /// Connects a child at a link index (null disconnects); false beyond the creation count.
    bool LinkChild(unsigned index, A3d_Channel* child);
    /// The child linked at that index, or null.
    A3d_Channel* GetChild(unsigned index) const;

    /// False when the channel was already evaluated in the current render pass; otherwise marks
    /// it evaluated and returns true.
    bool CheckRenderCount();
    /// Lets the channel be evaluated again in the current render pass.
    void ForgetRenderCount() { _renderPass = kNeverEvaluated; }

    virtual float GetFloat() { return 0.0f; }
    virtual void SetFloat(float) {}
    /// Fires the channel: evaluates it anew (trigger channels fire their targets).
    virtual void CallChannel();

    /// Stores the engine's own channel data (the name).
    virtual bool SaveChannel(A3dFileSaver& saver);
    /// Restores what SaveChannel stored and joins the group when one is given; false when the
    /// engine's data is missing.
    virtual bool LoadChannel(A3dFileLoader& loader, A3d_ChannelGroup* group);

    /// Declares a dependency on a channel type: appends the identifier unless it is listed.
    static void AddChannelGuidDepend(const ChannelGuid& guid, std::vector<ChannelGuid>& list);

private:
    friend class A3d_ChannelGroup;
    static constexpr std::uint64_t kNeverEvaluated = ~std::uint64_t{0};

    void DetachChild(unsigned index);

    std::string _name;
    A3d_ChannelGroup* _group = nullptr;
    std::vector<ChildCreation> _childCreations;
    std::vector<A3d_Channel*> _children;
    /// Channels linking to this one, once per link.
    std::vector<A3d_Channel*> _parents;
    std::uint64_t _renderPass = kNeverEvaluated;
};
