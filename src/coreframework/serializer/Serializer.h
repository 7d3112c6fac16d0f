#pragma once
// Writes an object tree of typed chunks as tagged text and reads it back.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CustomEnums/SerializerFlag.h"
#include "coreframework/serializer/DataChunk.h"

namespace CoreFramework {

/// One element of the stored text: attribute chunks on its own tag, simple child elements and
/// nested child serializers. Chunks and children are registered (not owned) by their owners.
class Serializer {
public:
    static constexpr int kImportOk = 0;
    static constexpr int kImportMalformedAttribute = 1;
    static constexpr int kImportTagMissing = 109;
    static constexpr int kImportInvalidStructure = 112;

    Serializer();
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    /// Appends this element's text at the given indentation depth; returns 0.
    virtual int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth);
    /// Reads this element's values from the text, cutting recognised attributes and elements
    /// and the comments out of it. Returns 0, 1 (malformed attribute), 109 (own tag missing) or
    /// 112 (invalid structure, dumped to a file).
    virtual int Import(CustomEnums::SerializerFlag flag, std::string& input);
    /// A nested element that no child claimed; a non-zero answer ends the import with it.
    virtual int OnImportUnknownData(const std::string& key, const std::string& text);
    /// A simple element without a registered chunk; it stays in the input.
    virtual int OnImportUnknownChunk(const std::string& key, const std::string& text);
    /// A chunk that has just read its value.
    virtual int OnImportChunk(DataChunk* chunk);
    virtual ~Serializer();

    void AddAttribute(DataChunk* chunk);
    void AddElement(DataChunk* chunk);
    void AddChild(Serializer* child);
    /// Removes every entry of the child.
    void RemoveChild(Serializer* child);
    void SetTag(const std::string& tag) { _tag = tag; }
    const std::string& GetTag() const { return _tag; }
    void SetWriteTag(bool writeTag) { _writeTag = writeTag; }
    bool GetWriteTag() const { return _writeTag; }

    /// Chunks the storing classes want to find again by a numeric key of their own.
    void SetChunkForKey(std::int32_t key, DataChunk* chunk) { _chunksByKey[key] = chunk; }
    DataChunk* GetChunkForKey(std::int32_t key) const;

    const std::vector<DataChunk*>& GetAttributes() const { return _attributes; }
    const std::vector<DataChunk*>& GetElements() const { return _elements; }
    const std::vector<Serializer*>& GetChildren() const { return _children; }

    /// Whether invalid structure is written to a dump file (on by default; fuzzing turns it off).
    static void SetDumpEnabled(bool enabled);
    /// Folder the dump files go into; empty (the default) is the current folder.
    static void SetDumpFolder(const std::string& folder);
    /// The dump file name for the tag at the given UTC time fields (tag made safe for a file name).
    static std::string MakeDumpFileName(const std::string& tag, int year, int month, int day, int hour,
                                        int minute, int second, int millisecond);

private:
    class EditedText;

    int ReadAttributes(EditedText& text, std::size_t cursor, std::size_t& elementsStart);
    int ReadElements(EditedText& text, std::size_t cursor);
    int RejectInvalidStructure(const std::string& text, std::size_t elementStart) const;
    static DataChunk* FindChunk(const std::vector<DataChunk*>& chunks, const std::string& key);

    std::vector<DataChunk*> _attributes;
    std::vector<DataChunk*> _elements;
    std::vector<Serializer*> _children;
    std::string _tag;
    bool _writeTag = false;
    std::map<std::int32_t, DataChunk*> _chunksByKey;
};

}  // namespace CoreFramework
