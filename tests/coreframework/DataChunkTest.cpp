/*
 * Tests how data chunks turn values into text and binary and back. A TDataChunkValue holds its own
 * value, while a TDataChunkPtr reads and writes a variable owned by the caller. The tests cover
 * text output at several precisions, lenient parsing, the rules for skipping writes, type names,
 * how a null variable is reported, and a binary round trip over a BitStream that starts off a byte
 * boundary.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/ErrorLog.h"
#include "coreframework/BitStream.h"
#include "coreframework/serializer/TDataChunkPtr.h"
#include "coreframework/serializer/TDataChunkValue.h"
#include "support/QuietLog.h"

namespace {

using CoreFramework::BitStream;
using CoreFramework::DataChunk;
using CoreFramework::TDataChunkPtr;
using CoreFramework::TDataChunkValue;
using OrloMathLib::Matrix;
using OrloMathLib::Vec2;
using OrloMathLib::Vec2i;
using OrloMathLib::Vec3;
using OrloMathLib::Vec3i;
using OrloMathLib::Vec4;

class DataChunkTest : public SeasimTest::QuietLog<> {};

// Builds a chunk whose default is T{} with no flags, stores value and returns its text. A
// precision of -1 gives the general form, and n >= 0 gives n decimals, so 1.5 at precision 0
// rounds to "2". Integer vectors ignore the precision, so Vec2i at 2 gives "3 -4".
template <class T>
std::string Written(T value, std::int16_t precision) {
    TDataChunkValue<T> chunk("K", T{}, 0, precision);
    chunk.SetValue(value);
    return chunk.ToString();
}

TEST_F(DataChunkTest, WritesEveryTypeInItsTextForm) {
    Matrix matrix;
    matrix.m[3][0] = 5.25f;
    EXPECT_EQ("1.50", Written(1.5f, 2));
    EXPECT_EQ("1.5", Written(1.5f, -1));
    EXPECT_EQ("2", Written(1.5f, 0));
    EXPECT_EQ("-7", Written(-7, -1));
    EXPECT_EQ("4000000000", Written(4000000000u, -1));
    EXPECT_EQ("true", Written(true, -1));
    EXPECT_EQ("false", Written(false, -1));
    EXPECT_EQ("a b<c", Written(std::string("a b<c"), -1));
    EXPECT_EQ("1 2 3", Written(Vec3(1, 2, 3), -1));
    EXPECT_EQ("1.0 2.5 -3.0", Written(Vec3(1, 2.5f, -3), 1));
    EXPECT_EQ("0.5 -2", Written(Vec2(0.5f, -2), -1));
    EXPECT_EQ("1 2 3 4", Written(Vec4{1, 2, 3, 4}, -1));
    EXPECT_EQ("3 -4", Written(Vec2i{3, -4}, 2));
    EXPECT_EQ("3 -4 5", Written(Vec3i{3, -4, 5}, 2));
    // The matrix is written as all 16 cells, m[0][0] through m[3][3]. The default Matrix prints as
    // identity, and 5.25 in m[3][0] appears as the thirteenth number.
    EXPECT_EQ("1 0 0 0 0 1 0 0 0 0 1 0 5.25 0 0 1", Written(matrix, -1));
}

TEST_F(DataChunkTest, GeneralFormKeepsShortTextAndRestoresEveryFloatExactly) {
    // Values six significant digits carry keep their short text.
    EXPECT_EQ("0.1", Written(0.1f, -1));
    EXPECT_EQ("1e-05", Written(1e-5f, -1));
    EXPECT_EQ("100000", Written(100000.0f, -1));
    // Values that need more digits are written with enough of them to read back unchanged.
    EXPECT_EQ("12345.6777", Written(12345.678f, -1));
    EXPECT_EQ("16777216", Written(16777216.0f, -1));
    std::uint32_t bits = 0x00000001u;
    // A multiply-add on the bit pattern each pass gives 20000 varied floats, spanning tiny, huge,
    // infinite and NaN values, each checked through a Vec3 text round trip.
    for (int i = 0; i < 20000; ++i, bits = bits * 2654435761u + 12345u) {
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        TDataChunkValue<Vec3> written("K", Vec3{}, 0, -1);
        written.SetValue(Vec3(value, -value, value * 0.5f));
        TDataChunkValue<Vec3> read("K", Vec3{}, 0, -1);
        read.FromString(written.ToString());
        // Only a NaN compares unequal to itself. NaN patterns are still written and read, but
        // their values are not compared.
        if (value == value) {
            ASSERT_EQ(written.GetValue(), read.GetValue()) << written.ToString();
        }
    }
}

TEST_F(DataChunkTest, ReadsBooleanSpellings) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"TRUE", true},    {"Yes", true},    {"enabled", true}, {"1", true}, {" 12", true},
                 {"0", false},      {"no", false},    {"false", false},  {"", false}, {"-3", false},
                 {"ENABLED", true}, {"truex", false}, {"2abc", true}};
    // Word spellings match regardless of case but must match whole ("truex" is false). Other text
    // is true only when its leading number is positive, so " 12" and "2abc" are true while "-3"
    // and "" are false.
    for (const auto& c : cases) {
        // The starting value is the opposite of the expected one, so a parse that leaves the value
        // alone cannot pass.
        TDataChunkValue<bool> chunk("K", !c.expected);
        chunk.FromString(c.text);
        EXPECT_EQ(c.expected, chunk.GetValue()) << '"' << c.text << '"';
    }
}

TEST_F(DataChunkTest, UnreadableTextGivesZeroAndStillCountsAsRead) {
    TDataChunkValue<float> number("K", 4.0f);
    number.FromString("abc");
    EXPECT_EQ(0.0f, number.GetValue());
    TDataChunkValue<Vec3> vector("K", Vec3(7, 7, 7));
    // Vector parsing stops at the first bad token and zeroes the rest, so the trailing 3 is
    // dropped and the result is (1.5, 0, 0).
    vector.FromString("1.5 x 3");
    EXPECT_EQ(Vec3(1.5f, 0, 0), vector.GetValue());
    TDataChunkValue<int> integer("K", 9);
    integer.FromString("x");
    EXPECT_EQ(0, integer.GetValue());
    // Out-of-range integers saturate to the int maximum instead of wrapping.
    integer.FromString("99999999999");
    EXPECT_EQ(2147483647, integer.GetValue());
    TDataChunkValue<Matrix> matrix("K", Matrix{});
    // A short matrix text fills cells in order and zeroes the others, including the diagonal, so
    // identity is not kept.
    matrix.FromString("2");
    EXPECT_EQ(2.0f, matrix.GetValue().m[0][0]);
    EXPECT_EQ(0.0f, matrix.GetValue().m[3][3]);
    EXPECT_EQ(1u, number.GetReadCount());
    // Every FromString call counts as a read, even one that fails, so integer counts 2.
    EXPECT_EQ(2u, integer.GetReadCount());
    integer.ClearReadCount();
    EXPECT_EQ(0u, integer.GetReadCount());
}

TEST_F(DataChunkTest, WriteSkippingFollowsDefaultAndFlags) {
    const struct {
        bool atDefault;
        std::uint16_t flags;
        bool skipped;
    } cases[] = {{true, 0, true},
                 {false, 0, false},
                 {true, DataChunk::kFlagAlwaysWrite, false},
                 {false, DataChunk::kFlagNeverWrite, true},
                 {true, DataChunk::kFlagNeverWrite | DataChunk::kFlagAlwaysWrite, false}};
    for (const auto& c : cases) {
        TDataChunkValue<float> chunk("K", 1.0f, c.flags);
        if (!c.atDefault) {
            chunk.SetValue(2.0f);
        }
        EXPECT_EQ(c.skipped, chunk.IsSkippedOnWrite()) << c.atDefault << " " << c.flags;
    }
    TDataChunkValue<std::string> text("K", "FailName");
    EXPECT_TRUE(text.IsDefault());
    // The default check compares values, so empty text differs from the "FailName" default.
    text.SetValue("");
    EXPECT_FALSE(text.IsDefault());
}

TEST_F(DataChunkTest, TypeNamesOfBothVariants) {
    float f = 0;
    int i = 0;
    unsigned u = 0;
    bool b = false;
    std::string s;
    Vec2 v2;
    Vec2i v2i;
    Vec3 v3;
    Vec3i v3i;
    Vec4 v4;
    Matrix m;
    std::vector<std::unique_ptr<DataChunk>> chunks;
    chunks.emplace_back(new TDataChunkPtr<float>("K", &f, 0.0f));
    chunks.emplace_back(new TDataChunkPtr<int>("K", &i, 0));
    chunks.emplace_back(new TDataChunkPtr<unsigned>("K", &u, 0u));
    chunks.emplace_back(new TDataChunkPtr<bool>("K", &b, false));
    chunks.emplace_back(new TDataChunkPtr<std::string>("K", &s, ""));
    chunks.emplace_back(new TDataChunkPtr<Vec2>("K", &v2, Vec2{}));
    chunks.emplace_back(new TDataChunkPtr<Vec2i>("K", &v2i, Vec2i{}));
    chunks.emplace_back(new TDataChunkPtr<Vec3>("K", &v3, Vec3{}));
    chunks.emplace_back(new TDataChunkPtr<Vec3i>("K", &v3i, Vec3i{}));
    chunks.emplace_back(new TDataChunkPtr<Vec4>("K", &v4, Vec4{}));
    chunks.emplace_back(new TDataChunkPtr<Matrix>("K", &m, Matrix{}));
    // unsigned maps to the name "SizeT". The pointer variants append "Ptr" to the same base names.
    const char* names[] = {"Float", "Int",  "SizeT", "Bool", "String", "Vec2",
                           "Vec2i", "Vec3", "Vec3i", "Vec4", "Matrix"};
    for (std::size_t n = 0; n < chunks.size(); ++n) {
        EXPECT_EQ(std::string("DataChunk") + names[n] + "Ptr", chunks[n]->GetTypeName());
        // UpdateDescription leaves each of these types with the placeholder description.
        chunks[n]->UpdateDescription();
        EXPECT_EQ("Type.Not.Described", chunks[n]->GetDescription());
    }
    EXPECT_STREQ("DataChunkVec3i", TDataChunkValue<Vec3i>("K", Vec3i{}).GetTypeName());
    EXPECT_STREQ("DataChunkSizeT", TDataChunkValue<unsigned>("K", 0u).GetTypeName());
}

TEST_F(DataChunkTest, PointerChunkWorksOnTheOwnersVariable) {
    float speed = 3.0f;
    TDataChunkPtr<float> chunk("Speed", &speed, 10.0f);
    // Text comes from the owner's variable, 3, not from the default 10. After FromString writes 10
    // into speed, the chunk counts as default.
    EXPECT_EQ("3", chunk.ToString());
    EXPECT_FALSE(chunk.IsDefault());
    chunk.FromString("10");
    EXPECT_EQ(10.0f, speed);
    EXPECT_TRUE(chunk.IsDefault());
    EXPECT_TRUE(Core::ErrorLog::Lines().empty());
}

TEST_F(DataChunkTest, NullVariableIsReportedAndHarmless) {
    // A null variable logs one line per chunk, naming the template, and raises one debug assert.
    // The chunk then keeps a value of its own, starting at its default, so ToString and FromString
    // still work.
    TDataChunkPtr<float> floatChunk("K", nullptr, 2.0f);
    TDataChunkPtr<int> intChunk("K", nullptr, 1);
    ASSERT_EQ(2u, Core::ErrorLog::Lines().size());
    EXPECT_EQ("TDataChunkPtr<float,float>::TDataChunkPtr().value", Core::ErrorLog::Lines()[0]);
    EXPECT_EQ("TDataChunkPtr<int,int>::TDataChunkPtr().value", Core::ErrorLog::Lines()[1]);
    EXPECT_EQ(2, Core::DebugAssert::Count());
    EXPECT_EQ(nullptr, floatChunk.GetVariable());
    EXPECT_EQ("2", floatChunk.ToString());
    floatChunk.FromString("4");
    EXPECT_EQ("4", floatChunk.ToString());
}

TEST_F(DataChunkTest, BinaryRoundTripOnAnUnalignedStreamAndTruncation) {
    Matrix matrix;
    matrix.m[2][1] = -8.5f;
    TDataChunkValue<float> f("K", 0.0f);
    f.SetValue(12345.678f);
    TDataChunkValue<std::string> s("K", "");
    s.SetValue("harbour");
    TDataChunkValue<bool> b("K", false);
    b.SetValue(true);
    TDataChunkValue<Vec3i> v("K", Vec3i{});
    v.SetValue(Vec3i{1, -2, 3});
    TDataChunkValue<Matrix> m("K", Matrix{});
    m.SetValue(matrix);

    BitStream stream;
    // This leading single bit pushes every chunk after it off a byte boundary, so the binary code
    // must handle unaligned reads and writes.
    stream.WriteBit(true);
    for (const DataChunk* chunk : std::initializer_list<const DataChunk*>{&f, &s, &b, &v, &m}) {
        chunk->WriteBinary(stream);
    }
    // The expected bit count is 1 lead bit plus bytes for each chunk: a 4-byte float, a 4-byte
    // length followed by the 7 letters of "harbour", 1 byte for the bool, 12 bytes for three ints
    // and 64 bytes for sixteen floats.
    EXPECT_EQ(1u + 8 * (4 + 4 + 7 + 1 + 12 + 64), stream.GetBitCount());

    TDataChunkValue<float> f2("K", 0.0f);
    TDataChunkValue<std::string> s2("K", "");
    TDataChunkValue<bool> b2("K", false);
    TDataChunkValue<Vec3i> v2("K", Vec3i{});
    TDataChunkValue<Matrix> m2("K", Matrix{});
    bool first = false;
    // The lead bit must be consumed first, or every chunk would read shifted data.
    ASSERT_TRUE(stream.ReadBit(first));
    for (DataChunk* chunk : std::initializer_list<DataChunk*>{&f2, &s2, &b2, &v2, &m2}) {
        chunk->ReadBinary(stream);
    }
    EXPECT_FALSE(stream.HasError());
    EXPECT_EQ(f.GetValue(), f2.GetValue());
    EXPECT_EQ("harbour", s2.GetValue());
    EXPECT_TRUE(b2.GetValue());
    EXPECT_EQ(v.GetValue(), v2.GetValue());
    EXPECT_EQ(matrix, m2.GetValue());

    // Reading past the end fails, marks the stream and leaves the value; later reads do nothing.
    f2.ReadBinary(stream);
    EXPECT_TRUE(stream.HasError());
    EXPECT_EQ(f.GetValue(), f2.GetValue());

    // A string whose stored length runs past the data is not read.
    const std::uint8_t huge[] = {0xff, 0xff, 0xff, 0x7f, 'a'};
    BitStream truncated(huge, sizeof(huge));
    s2.ReadBinary(truncated);
    EXPECT_TRUE(truncated.HasError());
    EXPECT_EQ("harbour", s2.GetValue());
}

TEST_F(DataChunkTest, BitStreamAppendsBitsLowestFirst) {
    BitStream stream;
    stream.WriteByte(0xA5);
    stream.WriteBit(true);
    stream.WriteBit(false);
    stream.WriteByte(0xFF);
    ASSERT_EQ(3u, stream.GetBytes().size());
    EXPECT_EQ(0xA5, stream.GetBytes()[0]);
    EXPECT_EQ(0xFD, stream.GetBytes()[1]);  // bits 1, 0, then six ones of 0xFF
    EXPECT_EQ(0x03, stream.GetBytes()[2]);  // the last two ones
    EXPECT_EQ(18u, stream.GetBitCount());
    std::uint8_t byte = 0;
    bool bit = false;
    ASSERT_TRUE(stream.ReadByte(byte));
    EXPECT_EQ(0xA5, byte);
    ASSERT_TRUE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
    ASSERT_TRUE(stream.ReadBit(bit));
    EXPECT_FALSE(bit);
    ASSERT_TRUE(stream.ReadByte(byte));
    EXPECT_EQ(0xFF, byte);
    // Reads are bounded by the bit count of 18, not the byte count. The padding bits in the last
    // byte cannot be read, and the failure sets the error flag.
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_TRUE(stream.HasError());
    // Both calls are needed before reading again: one clears the error flag and the other moves
    // the read position back to the first bit.
    stream.ClearError();
    stream.RewindRead();
    EXPECT_TRUE(stream.ReadByte(byte));
}

}  // namespace
