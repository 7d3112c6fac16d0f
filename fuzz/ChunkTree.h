#pragma once
// A serializer tree with a chunk of every value type, in both variants, for fuzzing.

#include <memory>
#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "coreframework/BitStream.h"
#include "coreframework/serializer/Serializer.h"

/// "Chunks" block: every value type as an attribute (value chunks) and as an element (pointer
/// chunks bound to the fields below), and a child block "Nested" with a few more.
class ChunkTree {
public:
    ChunkTree();
    ~ChunkTree();

    int Import(std::string& text);
    std::string Export();
    /// Reads every chunk's bytes from the stream in order.
    void ReadBinary(CoreFramework::BitStream& stream);
    void WriteBinary(CoreFramework::BitStream& stream) const;
    /// False when a string value holds a character stored text cannot carry (nothing is escaped).
    bool StringsWritable() const;
    /// Moves every value away from its default so that everything is written.
    void SetSampleValues();

private:
    float _float = 0.0f;
    int _int = 0;
    unsigned _unsigned = 0;
    bool _bool = false;
    std::string _string;
    OrloMathLib::Vec2 _vec2;
    OrloMathLib::Vec2i _vec2i;
    OrloMathLib::Vec3 _vec3;
    OrloMathLib::Vec3i _vec3i;
    OrloMathLib::Vec4 _vec4;
    OrloMathLib::Matrix _matrix;
    std::vector<std::unique_ptr<CoreFramework::DataChunk>> _chunks;
    CoreFramework::Serializer _root;
    CoreFramework::Serializer _nested;
};
