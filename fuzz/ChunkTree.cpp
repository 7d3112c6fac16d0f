/*
 * Builds the fuzzing tree. A root "Chunks" serializer holds a "Nested" child. Value chunks become
 * root attributes, and pointer chunks bound to the class's fields become root elements. The child
 * holds one element and one attribute. _chunks owns every chunk in construction order, and that
 * order is the one the binary read and write and SetSampleValues follow. Import and Export pass
 * the standard flag to the root.
 */
#include "ChunkTree.h"

#include "ImportCheck.h"
#include "coreframework/serializer/TDataChunkPtr.h"
#include "coreframework/serializer/TDataChunkValue.h"

using CoreFramework::DataChunk;
using CoreFramework::TDataChunkPtr;
using CoreFramework::TDataChunkValue;
using namespace OrloMathLib;

ChunkTree::ChunkTree() {
    _root.SetTag("Chunks");
    _root.SetWriteTag(true);
    _nested.SetTag("Nested");
    _nested.SetWriteTag(true);
    _root.AddChild(&_nested);

    _chunks.emplace_back(new TDataChunkValue<float>("F", 1.0f, 0, 2));
    _chunks.emplace_back(new TDataChunkValue<int>("I", 0));
    _chunks.emplace_back(new TDataChunkValue<unsigned>("U", 0u));
    _chunks.emplace_back(new TDataChunkValue<bool>("B", false));
    _chunks.emplace_back(new TDataChunkValue<std::string>("S", "FailName", DataChunk::kFlagAlwaysWrite));
    _chunks.emplace_back(new TDataChunkValue<Vec2>("V2", Vec2{}));
    _chunks.emplace_back(new TDataChunkValue<Vec2i>("V2i", Vec2i{}));
    _chunks.emplace_back(new TDataChunkValue<Vec3>("V3", Vec3{}, 0, 3));
    _chunks.emplace_back(new TDataChunkValue<Vec3i>("V3i", Vec3i{}));
    _chunks.emplace_back(new TDataChunkValue<Vec4>("V4", Vec4{}));
    _chunks.emplace_back(new TDataChunkValue<Matrix>("M", Matrix{}, DataChunk::kFlagNeverWrite));
    for (auto& chunk : _chunks) {
        _root.AddAttribute(chunk.get());
    }
    // Eleven value chunks come before this mark. The loop below makes only the chunks from here on
    // into root elements.
    const std::size_t attributeCount = _chunks.size();
    _chunks.emplace_back(new TDataChunkPtr<float>("Float", &_float, 0.0f));
    _chunks.emplace_back(new TDataChunkPtr<int>("Int", &_int, 0));
    _chunks.emplace_back(new TDataChunkPtr<unsigned>("SizeT", &_unsigned, 0u));
    _chunks.emplace_back(new TDataChunkPtr<bool>("Bool", &_bool, false));
    _chunks.emplace_back(new TDataChunkPtr<std::string>("String", &_string, ""));
    _chunks.emplace_back(new TDataChunkPtr<Vec2>("Vec2", &_vec2, Vec2{}));
    _chunks.emplace_back(new TDataChunkPtr<Vec2i>("Vec2i", &_vec2i, Vec2i{}));
    _chunks.emplace_back(new TDataChunkPtr<Vec3>("Vec3", &_vec3, Vec3{}));
    _chunks.emplace_back(new TDataChunkPtr<Vec3i>("Vec3i", &_vec3i, Vec3i{}));
    _chunks.emplace_back(new TDataChunkPtr<Vec4>("Vec4", &_vec4, Vec4{}, 0, 1));
    _chunks.emplace_back(new TDataChunkPtr<Matrix>("Matrix", &_matrix, Matrix{}));
    for (std::size_t i = attributeCount; i < _chunks.size(); ++i) {
        _root.AddElement(_chunks[i].get());
    }
    // These two are pushed after that loop, so they belong to the child block alone.
    _chunks.emplace_back(new TDataChunkValue<Vec3>("GlobalGoal", Vec3{}));
    _nested.AddElement(_chunks.back().get());
    _chunks.emplace_back(new TDataChunkValue<int>("Depth", 0));
    _nested.AddAttribute(_chunks.back().get());
}

// Members are destroyed in reverse order of declaration: _nested and _root go before _chunks,
// which owns the chunks they point at. Moving _chunks below the serializers would break that
// order.
ChunkTree::~ChunkTree() = default;

int ChunkTree::Import(std::string& text) {
    return _root.Import(CustomEnums::SerializerFlag_Standard, text);
}

std::string ChunkTree::Export() {
    std::string text;
    _root.Export(CustomEnums::SerializerFlag_Standard, text, 0);
    return text;
}

// Only the chunks keyed "S" and "String" are checked, through their text form, against
// kUnwritable.
bool ChunkTree::StringsWritable() const {
    for (const auto& chunk : _chunks) {
        const bool text = chunk->GetKey() == "S" || chunk->GetKey() == "String";
        if (text && chunk->ToString().find_first_of(kUnwritable) != std::string::npos) {
            return false;
        }
    }
    return true;
}

// Every chunk is read, the nested ones included, in _chunks order. A stream must be written by
// WriteBinary on a tree built the same way.
void ChunkTree::ReadBinary(CoreFramework::BitStream& stream) {
    for (auto& chunk : _chunks) {
        chunk->ReadBinary(stream);
    }
}

void ChunkTree::WriteBinary(CoreFramework::BitStream& stream) const {
    for (const auto& chunk : _chunks) {
        chunk->WriteBinary(stream);
    }
}

// Texts pair with _chunks by position: index 10, the "M" chunk, gets the empty text, and index 23,
// "Depth", gets "3".
void ChunkTree::SetSampleValues() {
    const char* texts[] = {"2.5",
                           "-7",
                           "4000000000",
                           "yes",
                           "Tug",
                           "1 2",
                           "3 4",
                           "5 6 7",
                           "8 9 10",
                           "1 2 3 4",
                           "",
                           "0.1",
                           "12345",
                           "17",
                           "true",
                           "harbour",
                           "0.5 1e-07",
                           "-1 -2",
                           "1.5 2.5 3.5",
                           "1 2 3",
                           "0.25 0.5 0.75 1",
                           "2 0 0 0 0 2 0 0 0 0 2 0 10 20 30 1",
                           "100 0 -100",
                           "3"};
    std::size_t index = 0;
    for (auto& chunk : _chunks) {
        // Chunks beyond the table keep their values.
        if (index < sizeof(texts) / sizeof(texts[0])) {
            chunk->FromString(texts[index]);
        }
        ++index;
    }
}
