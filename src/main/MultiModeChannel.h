/*
 * Mixes a table of modes into a channel class: one static table per ChannelBase/Derived pair,
 * shared by every channel of that pair and built on demand by BuildModesList through Derived's
 * InitializeModes. During the build, InitMode and CreateLink record child links into the scratch
 * _tempLinks, and AddMode copies the links recorded for a mode into its ModeDescription.
 * SetCurrentMode installs the chosen mode's links as the channel's child creations, calls
 * ModeIsSet and renames the channel. A static count of live channels drops the table with the last
 * one, and SaveChannel and LoadChannel carry the mode id and the auto-name flag in MODE and UACN
 * blocks.
 */
#pragma once
// A channel class with a table of modes (commands), each with its own child links, shared by every
// channel of the class; the selected mode names the channel and is saved with it.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Channel/A3dFileLoader.h"
#include "Channel/A3dFileSaver.h"
#include "Channel/A3d_ChannelGroup.h"
#include "Channel/ChannelExtension.h"
#include "Channel/EngineInterface.h"

/// One entry of the mode table.
struct ModeDescription {
    // Full name, as GetModeNames lists it.
    std::string Name;
    // Appended to the name prefix for the automatic channel name and for the prefix of messages.
    std::string ShortName;
    // Copy of the links that CreateLink recorded under this mode id; SetCurrentMode installs them.
    std::vector<ChildCreation> Children;
    // Position in _modeOrder at the moment AddMode inserted the mode; GetIndexFromMode returns it.
    unsigned Index = 0;
};

/// Turns the channel class Derived (built on ChannelBase) into a family of modes. Derived fills the
/// table in InitializeModes; the table is static, built on first need and dropped with the last
/// channel of the class. ChannelBase and Derived name themselves through a static kClassName.
template <class ChannelBase, class Derived>
class MultiModeChannel : public ChannelBase, public ChannelExtension<ChannelBase> {
public:
    // Largest unsigned value; marks that no mode is selected, and GetModeFromIndex returns it past
    // the end of the table.
    static constexpr unsigned kNoMode = 0xFFFFFFFF;

    MultiModeChannel();
    MultiModeChannel(const MultiModeChannel& other);
    ~MultiModeChannel() override;

    void AddMode(unsigned mode, const std::string& shortName, const std::string& name);
    /// Builds the table unless it is built; always when force is set.
    void BuildModesList(bool force);
    void ClearModes();

    // Reads the shared table as it stands and does not build it first, so it is 0 before the first
    // build or after ClearModes.
    unsigned GetModeCount() const { return static_cast<unsigned>(_modes.size()); }
    /// Appends every mode's name in table order.
    void GetModeNames(std::vector<std::string>& names) const;
    /// The mode at a table position (kNoMode beyond the table).
    unsigned GetModeFromIndex(unsigned index) const;
    /// The mode's table position; 0 for a mode not in the table.
    unsigned GetIndexFromMode(unsigned mode) const;
    // Also does not build the table, so every id is invalid until a build has run.
    bool IsModeValid(unsigned mode) const { return _modes.find(mode) != _modes.end(); }
    /// The mode's record, or null (with a message) for a mode not in the table.
    const ModeDescription* GetModeDescription(unsigned mode) const;
    /// Label text of the mode choice.
    const std::string& GetModeDescription() const { return _modeDescriptionText; }
    void SetModeDescription(const std::string& text) { _modeDescriptionText = text; }

    void SetCurrentMode(unsigned mode);
    void SetCurrentModeFromIndex(unsigned orderIndex);
    unsigned GetCurrentMode() const { return _currentMode; }

    const std::string& GetNamePrefix() const { return _namePrefix; }
    void SetNamePrefix(const std::string& prefix) { _namePrefix = prefix; }
    bool GetUseAutoChannelName() const { return _useAutoChannelName; }
    void SetUseAutoChannelName(bool use) { _useAutoChannelName = use; }
    // When off, LoadChannel only stores the mode for GetLoadedMode and leaves the channel's
    // selection as it was.
    void SetAutoSetModeOnLoad(bool autoSet) { _autoSetModeOnLoad = autoSet; }
    /// Mode id read by the last load.
    unsigned GetLoadedMode() const { return _loadedMode; }

    // Records a link for the mode being initialized; outside a table build it only logs.
    void CreateLink(const ChannelGuid& typeGuid, const char* typeName, const char* name, int direction,
                    bool flag) override;
    const char* GetChildLinkName(unsigned link) override;

    bool SaveChannel(A3dFileSaver& saver) override;
    bool LoadChannel(A3dFileLoader& loader, A3d_ChannelGroup* group) override;

protected:
    // Called by BuildModesList with _tempLinks empty. A mode's links must be created after
    // InitMode(mode) and before AddMode(mode), because AddMode copies whatever was recorded under
    // that id.
    virtual void InitializeModes() = 0;
    /// Called after a mode was selected.
    virtual void ModeIsSet() {}

public:
    /// Names the channel after the current mode: prefix and short name.
    virtual void SetAutoChannelName();
    /// The message behind the channel's identification: mode, group and channel name.
    virtual std::string GetPrefixedMessage(const char* message);
    std::string GetPrefixedMessage(const std::string& message) { return GetPrefixedMessage(message.c_str()); }

protected:
    /// Starts recording links for a mode.
    void InitMode(unsigned mode);
    /// Formats "<class>::<operation>().<check>" with printf arguments.
    static std::string FormatCheck(const char* operation, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    /// Shows "<class>::<operation>().<check>" on the debug message line.
    static void ShowCheck(const char* operation, const char* check) {
        globalEngine.ShowDebugMessage(FormatCheck(operation, "%s", check));
    }

private:
    // Keyed by mode id, and the ids need not be contiguous.
    inline static std::map<unsigned, ModeDescription> _modes;
    // Mode ids in AddMode order; table positions index this vector.
    inline static std::vector<unsigned> _modeOrder;
    // Per-mode scratch link lists indexed by mode id; they are filled only while a build runs.
    inline static std::vector<std::vector<ChildCreation>> _tempLinks;
    // Live channels of the pair; the destructor that brings it to 0 clears the table.
    inline static unsigned _refCount = 0;
    inline static bool _bModesInitialized = false;

    // This channel's selected id; kNoMode until a mode is selected, and again after ClearModes.
    unsigned _currentMode = kNoMode;
    // Mode under which CreateLink currently records links.
    unsigned _initMode = 0;
    std::string _modeDescriptionText = "Mode:";
    std::string _namePrefix;
    bool _useAutoChannelName = true;
    bool _autoSetModeOnLoad = true;
    // kNoMode until LoadChannel runs; after that, the id from the MODE block, or 0 when there is
    // no such block.
    unsigned _loadedMode = kNoMode;
};

template <class ChannelBase, class Derived>
MultiModeChannel<ChannelBase, Derived>::MultiModeChannel() {
    this->CE_SetSelf(this);
    // The channel has no child links until a mode is selected.
    this->SetChildCreationCount(0);
    // Each live channel keeps the shared table alive.
    ++_refCount;
}

template <class ChannelBase, class Derived>
MultiModeChannel<ChannelBase, Derived>::MultiModeChannel(const MultiModeChannel& other)
    : ChannelBase(other),
      ChannelExtension<ChannelBase>(other),
      _currentMode(other._currentMode),
      _initMode(other._initMode),
      _modeDescriptionText(other._modeDescriptionText),
      _namePrefix(other._namePrefix),
      _useAutoChannelName(other._useAutoChannelName),
      _autoSetModeOnLoad(other._autoSetModeOnLoad),
      _loadedMode(other._loadedMode) {
    // Points the extension at the new object after copying from other, and counts the copy as
    // another live channel sharing the table.
    this->CE_SetSelf(this);
    ++_refCount;
}

template <class ChannelBase, class Derived>
MultiModeChannel<ChannelBase, Derived>::~MultiModeChannel() {
    // With no live channel counted it only logs, so the counter never wraps below 0.
    if (_refCount == 0) {
        ShowCheck("~MultiModeChannel", "_refCount>0");
        return;
    }
    // The last channel of the pair drops the shared table; the next channel that needs it rebuilds
    // it.
    if (--_refCount == 0) {
        ClearModes();
    }
}

template <class ChannelBase, class Derived>
std::string MultiModeChannel<ChannelBase, Derived>::FormatCheck(const char* operation, const char* format,
                                                                ...) {
    // The check text is cut at 511 characters and the whole line at 1023. E.g.
    // ShowCheck("AddMode", "name.size()>0") gives "MultiModeChannel<class B,class
    // D>::AddMode().name.size()>0", with the two kClassName values in place of B and D.
    char check[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(check, sizeof(check), format, args);
    va_end(args);
    char line[1024];
    std::snprintf(line, sizeof(line), "MultiModeChannel<class %s,class %s>::%s().%s", ChannelBase::kClassName,
                  Derived::kClassName, operation, check);
    return line;
}

template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::AddMode(unsigned mode, const std::string& shortName,
                                                     const std::string& name) {
    // Empty names are reported, but the mode is still added.
    if (shortName.empty()) {
        ShowCheck("AddMode", "shortName.size()>0");
    }
    if (name.empty()) {
        ShowCheck("AddMode", "name.size()>0");
    }
    // A duplicate id throws std::invalid_argument before anything changes, e.g. with
    // "...AddMode().ModeAlreadyExists.Mode[3]" for id 3.
    if (_modes.find(mode) != _modes.end()) {
        throw std::invalid_argument(FormatCheck("AddMode", "ModeAlreadyExists.Mode[%u]", mode));
    }
    // Grows _tempLinks to cover this id without clearing it, so the copy below takes every link
    // recorded for this mode since the build began.
    InitMode(mode);
    ModeDescription description;
    description.Name = name;
    description.ShortName = shortName;
    description.Children = _tempLinks[mode];
    // Taken before insertion, so it equals the mode's position in _modeOrder: the third mode added
    // gets Index 2.
    description.Index = static_cast<unsigned>(_modes.size());
    _modes.emplace(mode, std::move(description));
    _modeOrder.push_back(mode);
    // When the table held no mode, the channel running the build gets id 0 selected, whatever id
    // was added; no links are installed and the channel is not renamed here.
    if (_modes.size() == 1 && _currentMode == kNoMode) {
        _currentMode = 0;
    }
}

// Selects the mode that CreateLink records into and makes _tempLinks[mode] exist; ids are used as
// vector positions, so a large id grows the scratch list to that size.
template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::InitMode(unsigned mode) {
    _initMode = mode;
    while (_tempLinks.size() <= mode) {
        _tempLinks.emplace_back();
    }
}

template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::BuildModesList(bool force) {
    if (force) {
        _bModesInitialized = false;
        // A forced build starts from an empty table; otherwise the first AddMode finds its mode.
        _modes.clear();
        _modeOrder.clear();
    }
    // Unforced calls after a finished build return here, which lets SetCurrentMode and
    // GetChildLinkName call this every time.
    if (_bModesInitialized) {
        return;
    }
    // Scratch links exist only during InitializeModes: clearing before keeps an earlier build's
    // recordings out, and clearing after stops CreateLink from recording later.
    _tempLinks.clear();
    InitializeModes();
    _tempLinks.clear();
    _bModesInitialized = true;
}

// Resets the shared table and this channel's selection and child links; other live channels keep
// their mode ids, and the next BuildModesList refills the table.
template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::ClearModes() {
    _bModesInitialized = false;
    _tempLinks.clear();
    _modes.clear();
    _modeOrder.clear();
    _currentMode = kNoMode;
    this->SetChildCreationCount(0);
}

template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::GetModeNames(std::vector<std::string>& names) const {
    // An empty table is only reported; names is then left unchanged.
    if (_modes.empty()) {
        ShowCheck("GetModeNames", "_modes.size()>0");
    }
    for (unsigned mode : _modeOrder) {
        const auto it = _modes.find(mode);
        // A mode listed in _modeOrder but missing from _modes is reported and skipped, so names
        // can get fewer entries than _modeOrder has.
        if (it == _modes.end()) {
            ShowCheck("GetModeNames", "it!=_modes.end()");
            continue;
        }
        names.push_back(it->second.Name);
    }
}

template <class ChannelBase, class Derived>
unsigned MultiModeChannel<ChannelBase, Derived>::GetModeFromIndex(unsigned index) const {
    if (index >= _modeOrder.size()) {
        ShowCheck("GetModeFromIndex", "index<_modeOrder.size()");
        return kNoMode;
    }
    return _modeOrder[index];
}

template <class ChannelBase, class Derived>
unsigned MultiModeChannel<ChannelBase, Derived>::GetIndexFromMode(unsigned mode) const {
    const auto found = _modes.find(mode);
    // Returns 0 both for the first mode and for an unknown id; call IsModeValid first when the two
    // must be told apart.
    return found != _modes.end() ? found->second.Index : 0;
}

template <class ChannelBase, class Derived>
const ModeDescription* MultiModeChannel<ChannelBase, Derived>::GetModeDescription(unsigned mode) const {
    const auto found = _modes.find(mode);
    if (found == _modes.end()) {
        globalEngine.ShowDebugMessage(FormatCheck("GetModeDescription", "ModeNotRecognized.Mode[%u]", mode));
        return nullptr;
    }
    return &found->second;
}

template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::SetCurrentMode(unsigned mode) {
    // Builds the table first, so a mode can be selected on a channel created before any build.
    BuildModesList(false);
    const auto found = _modes.find(mode);
    // An unknown id is logged with the channel's identification and leaves links, mode and name as
    // they were.
    if (found == _modes.end()) {
        globalEngine.ShowDebugMessage(
            GetPrefixedMessage(FormatCheck("SetCurrentMode", "InvalidMode[%u]", mode)));
        return;
    }
    const std::vector<ChildCreation>& links = found->second.Children;
    this->SetChildCreationCount(static_cast<unsigned>(links.size()));
    // Each link is installed at its position in the mode's list.
    for (unsigned i = 0; i < links.size(); ++i) {
        ChildCreation creation = links[i];
        // Non-negative link indices are renumbered to that position and negative ones pass
        // unchanged, e.g. a mode's third link with linkIndex 7 is installed with 2.
        if (creation.linkIndex >= 0) {
            creation.linkIndex = static_cast<int>(i);
        }
        this->SetChildCreateType(creation, i);
    }
    this->CE_SetSelf(this);
    // Stored only after the links are in place, so ModeIsSet and SetAutoChannelName see the new
    // mode together with its links.
    _currentMode = mode;
    ModeIsSet();
    if (_useAutoChannelName) {
        SetAutoChannelName();
    }
}

template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::SetCurrentModeFromIndex(unsigned orderIndex) {
    if (orderIndex >= _modeOrder.size()) {
        ShowCheck("SetCurrentModeFromIndex", "orderIndex < _modeOrder.size()");
        return;
    }
    // The index is a position in AddMode order, not an id: with modes added as 5 then 2, index 1
    // selects mode 2.
    SetCurrentMode(_modeOrder[orderIndex]);
}

template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::SetAutoChannelName() {
    // E.g. prefix "AI_" and short name "Move" give "AI_Move"; an id missing from the table, such
    // as 9, gives "AI_UnknownMode[9]".
    const auto found = _modes.find(_currentMode);
    std::string name = _namePrefix;
    if (found != _modes.end()) {
        name += found->second.ShortName;
    } else {
        char unknown[32];
        std::snprintf(unknown, sizeof(unknown), "UnknownMode[%u]", _currentMode);
        name += unknown;
    }
    this->SetChannelName(name.c_str());
}

template <class ChannelBase, class Derived>
std::string MultiModeChannel<ChannelBase, Derived>::GetPrefixedMessage(const char* message) {
    // A null message is reported and treated as empty.
    if (message == nullptr) {
        ShowCheck("GetPrefixedMessage", "message");
        message = "";
    }
    std::string text;
    const auto found = _modes.find(_currentMode);
    // The mode part is left out when the current mode is not in the table.
    if (found != _modes.end()) {
        text += _namePrefix + found->second.ShortName + ".";
    }
    const char* groupName = "";
    // Without a group the brackets stay empty, and a group with a null name shows "null". E.g.
    // prefix "AI_", short name "Move", group "G1", channel "AI_Move" and message "x" give
    // "AI_Move.CGR[G1].Channel[AI_Move].x".
    if (const A3d_ChannelGroup* group = this->GetChannelGroup()) {
        groupName = group->GetGroupName() ? group->GetGroupName() : "null";
    }
    const char* channelName = this->GetChannelName() ? this->GetChannelName() : "null";
    text += std::string("CGR[") + groupName + "].Channel[" + channelName + "].";
    text += message;
    return text;
}

template <class ChannelBase, class Derived>
void MultiModeChannel<ChannelBase, Derived>::CreateLink(const ChannelGuid& typeGuid, const char* typeName,
                                                        const char* name, int direction, bool flag) {
    // Null names are reported but still passed to ChildCreation::Describe.
    if (typeName == nullptr) {
        ShowCheck("CreateLink", "TypeName");
    }
    if (name == nullptr) {
        ShowCheck("CreateLink", "Name");
    }
    // Outside a build, or for a mode that InitMode never reached, the list does not exist and the
    // link is dropped.
    if (_tempLinks.size() <= _initMode) {
        ShowCheck("CreateLink", "_tempLinks.size() > _initMode");
        return;
    }
    const ChildCreation creation = ChildCreation::Describe(typeGuid, typeName, name, direction, flag);
    std::vector<ChildCreation>& links = _tempLinks[_initMode];
    // Names the link at the position it is about to take in the mode's list, e.g. the first link
    // of a mode is named at 0.
    this->SetChildLinkName(static_cast<unsigned>(links.size()), creation.linkName);
    links.push_back(creation);
}

template <class ChannelBase, class Derived>
const char* MultiModeChannel<ChannelBase, Derived>::GetChildLinkName(unsigned link) {
    // Builds the table on first use, then reads the name from the current mode's links.
    BuildModesList(false);
    const auto found = _modes.find(_currentMode);
    if (found == _modes.end()) {
        ShowCheck("GetChildLinkName", "found != _modes.end()");
        return "";
    }
    const ModeDescription& desc = found->second;
    if (link >= desc.Children.size()) {
        ShowCheck("GetChildLinkName", "link < desc.Children.size()");
        return "";
    }
    return desc.Children[link].linkName;
}

template <class ChannelBase, class Derived>
bool MultiModeChannel<ChannelBase, Derived>::SaveChannel(A3dFileSaver& saver) {
    // The base class writes its data first and the mode blocks follow; if the base fails, nothing
    // more is written.
    if (!ChannelBase::SaveChannel(saver)) {
        return false;
    }
    // Stored little-endian whatever the host's byte order: mode 258 is written as the bytes 2, 1,
    // 0, 0.
    const std::uint8_t mode[4] = {
        static_cast<std::uint8_t>(_currentMode), static_cast<std::uint8_t>(_currentMode >> 8),
        static_cast<std::uint8_t>(_currentMode >> 16), static_cast<std::uint8_t>(_currentMode >> 24)};
    saver.SaveTag("MODE");
    saver.SaveBlockSize(4);
    saver.SaveDataToFile(mode, sizeof(mode));
    const std::uint8_t useAutoName = _useAutoChannelName ? 1 : 0;
    saver.SaveTag("UACN");
    saver.SaveBlockSize(1);
    saver.SaveDataToFile(&useAutoName, 1);
    return true;
}

template <class ChannelBase, class Derived>
bool MultiModeChannel<ChannelBase, Derived>::LoadChannel(A3dFileLoader& loader, A3d_ChannelGroup* group) {
    // Base data first, in the same order that SaveChannel writes.
    if (!ChannelBase::LoadChannel(loader, group)) {
        return false;
    }
    // A file without a MODE block loads as mode 0.
    _loadedMode = 0;
    if (loader.GetInfoIfTag("MODE")) {
        std::uint8_t mode[4] = {};
        loader.CopyTagDataToPointer(&mode);
        // Rebuilds the id from the byte order SaveChannel writes: the bytes 2, 1, 0, 0 give 258.
        _loadedMode = static_cast<unsigned>(mode[0]) | static_cast<unsigned>(mode[1]) << 8 |
                      static_cast<unsigned>(mode[2]) << 16 | static_cast<unsigned>(mode[3]) << 24;
    }
    // Without a UACN block the flag keeps its current value.
    if (loader.GetInfoIfTag("UACN")) {
        std::uint8_t useAutoName = _useAutoChannelName ? 1 : 0;
        loader.CopyTagDataToPointer(&useAutoName);
        _useAutoChannelName = useAutoName != 0;
    }
    if (_autoSetModeOnLoad) {
        // An id that is not in the table is only logged, and the channel's current mode stays
        // unchanged.
        SetCurrentMode(_loadedMode);
    }
    return true;
}
