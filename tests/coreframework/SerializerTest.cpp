/*
 * Exercises the serializer tree through a "Ship" serializer with two attributes, two elements and
 * a "Target" child. Tests export that tree as tab-indented tagged text and import it back. Import
 * edits its input string in place: it cuts what it reads and leaves unknown simple parts behind.
 * The tests also check how unknown attributes and elements, comments, children, truncated input
 * and broken structure are handled. TemporaryWorkingDirectory holds the dump files that invalid
 * structure writes, RecordingSerializer records the import callbacks, and StoredBuoy joins a
 * proxy-owned serializer as a child.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Core/ErrorLog.h"
#include "coreframework/serializer/Serializer.h"
#include "coreframework/serializer/TDataChunkPtr.h"
#include "coreframework/serializer/TDataChunkValue.h"
#include "coreframework/serializer/TSerializerProxy.h"
#include "support/QuietLog.h"

namespace {

using CoreFramework::DataChunk;
using CoreFramework::Serializer;
using CoreFramework::TDataChunkValue;
using CustomEnums::SerializerFlag_Embedded;
using CustomEnums::SerializerFlag_Standard;
using OrloMathLib::Vec3;

/// Runs a test inside a fresh temporary directory and removes it afterwards.
class TemporaryWorkingDirectory {
public:
    // The previous directory is saved before the switch so the destructor can return to it;
    // mkdtemp replaces the XXXXXX in the writable pattern buffer and creates the directory.
    TemporaryWorkingDirectory() : _previous(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "serializer-test-XXXXXX").string();
        _directory = mkdtemp(pattern.data());
        std::filesystem::current_path(_directory);
    }
    // The process leaves the directory before deleting it, so remove_all never removes the
    // directory the process stands in.
    ~TemporaryWorkingDirectory() {
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_directory);
    }
    // Lists only the top level of the temporary directory, which is where the dump files land.
    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(_directory)) {
            files.push_back(entry.path());
        }
        return files;
    }

private:
    std::filesystem::path _previous;
    std::filesystem::path _directory;
};

/// Serializer recording the notifications it receives.
class RecordingSerializer : public Serializer {
public:
    // Returning unknownDataAnswer lets a test end an import with a code of its choosing, as the
    // answer of 7 below shows.
    int OnImportUnknownData(const std::string& key, const std::string& text) override {
        unknownData.emplace_back(key, text);
        return unknownDataAnswer;
    }
    int OnImportUnknownChunk(const std::string& key, const std::string& text) override {
        unknownChunks.emplace_back(key, text);
        return 0;
    }
    // Keys are recorded in the order the chunks are read, which follows the order of the input
    // text.
    int OnImportChunk(DataChunk* chunk) override {
        chunksRead.push_back(chunk->GetKey());
        return 0;
    }

    std::vector<std::pair<std::string, std::string>> unknownData;
    std::vector<std::pair<std::string, std::string>> unknownChunks;
    std::vector<std::string> chunksRead;
    int unknownDataAnswer = 0;
};

/// A small tree: "Ship" with two attributes, two elements and a child "Target" with one element.
struct ShipTree {
    // ID is flagged to be written always, and Speed has a default of 10. Name's default is
    // "FailName", so a value that was never read stands out.
    ShipTree()
        : id("ID", 0, DataChunk::kFlagAlwaysWrite),
          speed("Speed", 10.0f),
          position("Position", Vec3{}),
          name("Name", "FailName"),
          goal("Goal", Vec3{}) {
        ship.SetTag("Ship");
        ship.SetWriteTag(true);
        ship.AddAttribute(&id);
        ship.AddAttribute(&speed);
        ship.AddElement(&position);
        ship.AddElement(&name);
        // The child is a plain Serializer owning Goal, so it adds one more tag level below Ship.
        ship.AddChild(&child);
        child.SetTag("Target");
        child.SetWriteTag(true);
        child.AddElement(&goal);
    }

    TDataChunkValue<int> id;
    TDataChunkValue<float> speed;
    TDataChunkValue<Vec3> position;
    TDataChunkValue<std::string> name;
    TDataChunkValue<Vec3> goal;
    RecordingSerializer ship;
    Serializer child;
};

// Each test gets a fresh ShipTree together with the quieted log.
class SerializerTest : public SeasimTest::QuietLog<>, protected ShipTree {};

TEST_F(SerializerTest, WritesTagsAttributesElementsAndChildren) {
    id.SetValue(7);
    speed.SetValue(12.5f);
    position.SetValue(Vec3(1, 2, 3));
    goal.SetValue(Vec3(4, 5, 6));
    std::string text;
    // Export returns 0 on success; depth 1 puts one tab before Ship and one more tab for each
    // level below it.
    EXPECT_EQ(0, ship.Export(SerializerFlag_Standard, text, 1));
    EXPECT_EQ(
        "\t<Ship ID=\"7\" Speed=\"12.5\">\n"
        "\t\t<Position>1 2 3</Position>\n"
        "\t\t<Target>\n"
        "\t\t\t<Goal>4 5 6</Goal>\n"
        "\t\t</Target>\n"
        "\t</Ship>\n",
        text);

    // Defaults are left out; without the own tag there are no attributes and no extra depth.
    speed.SetValue(10.0f);
    goal.SetValue(Vec3{});
    // Starting from "x" shows that Export appends to the output string and does not replace it.
    text = "x";
    EXPECT_EQ(0, ship.Export(SerializerFlag_Embedded, text, 2));
    EXPECT_EQ("x\t\t<Position>1 2 3</Position>\n", text);
    // Without its own tag, depth 0 gives no indent, but the child still writes its empty Target
    // block because the child keeps its own tag.
    ship.SetWriteTag(false);
    text.clear();
    ship.Export(SerializerFlag_Standard, text, 0);
    EXPECT_EQ("<Position>1 2 3</Position>\n<Target>\n</Target>\n", text);
}

TEST_F(SerializerTest, RoundTripRestoresValuesAndSkippedDefaultsKeepPreviousValues) {
    id.SetValue(3);
    // 16777216 is 2^24; together with -0.1 and 3e-7 it checks that the float text reads back to
    // the same value.
    speed.SetValue(16777216.0f);
    position.SetValue(Vec3(12345.678f, -0.1f, 3e-7f));
    name.SetValue("Tug");
    goal.SetValue(Vec3(1, 1, 1));
    std::string first;
    ship.Export(SerializerFlag_Standard, first, 0);

    ShipTree fresh;
    fresh.speed.SetValue(99.0f);  // not at default: keeps nothing from the text unless written
    fresh.goal.SetValue(Vec3(9, 9, 9));
    std::string input = first;
    EXPECT_EQ(0, fresh.ship.Import(SerializerFlag_Standard, input));
    std::string second;
    fresh.ship.Export(SerializerFlag_Standard, second, 0);
    // An identical second export shows that every written value came back with the same text.
    EXPECT_EQ(first, second);
    EXPECT_EQ(16777216.0f, fresh.speed.GetValue());

    // A value skipped as default is absent from the text; the reader keeps what it had.
    speed.SetValue(10.0f);
    std::string withDefault;
    ship.Export(SerializerFlag_Standard, withDefault, 0);
    fresh.speed.SetValue(42.0f);
    fresh.ship.Import(SerializerFlag_Standard, withDefault);
    EXPECT_EQ(42.0f, fresh.speed.GetValue());
    // Speed was absent from the text, so it was never read. ID appears in both imported texts yet
    // counts 1, so the count covers the latest import only.
    EXPECT_EQ(0u, fresh.speed.GetReadCount());
    EXPECT_EQ(1u, fresh.id.GetReadCount());
}

TEST_F(SerializerTest, ImportReportsMissingTagAndMalformedAttribute) {
    std::string noTag = "<Boat ID=\"1\">\n</Boat>\n";
    EXPECT_EQ(Serializer::kImportTagMissing, ship.Import(SerializerFlag_Standard, noTag));
    std::string prefixOnly = "<Ships>\n</Ships>\n";
    // The tag must match as a whole word; "Ships" starts with "Ship" but is still reported as
    // missing.
    EXPECT_EQ(Serializer::kImportTagMissing, ship.Import(SerializerFlag_Standard, prefixOnly));

    // An unclosed quote and a value without its opening quote both return 1. A bare attribute name
    // with no '=' is accepted with 0.
    const std::pair<const char*, int> malformed[] = {
        {"<Ship ID=\"4\" Speed=\"2>\n<Position>1 1 1</Position>\n</Ship>\n", 1},
        {"<Ship ID=\"4\" Speed=2\">\n</Ship>\n", 1},
        {"<Ship ID=\"4\" Speed=\"2\" Name>\n<Position>1 1 1</Position>\n</Ship>\n", 0},
    };
    for (const auto& [text, expected] : malformed) {
        std::string input = text;
        EXPECT_EQ(expected, ship.Import(SerializerFlag_Standard, input)) << text;
        EXPECT_EQ(4, id.GetValue()) << "values read before the fault stay read";
    }
}

TEST_F(SerializerTest, AttributesInAnyOrderUnknownOnesStay) {
    // Attributes may come in any order; the known ones are cut from the input, and the unknown
    // Colour stays in place.
    std::string input = "<Ship Speed=\"3\" Colour=\"red\" ID=\"5\">\n</Ship>\n";
    EXPECT_EQ(0, ship.Import(SerializerFlag_Standard, input));
    EXPECT_EQ(3.0f, speed.GetValue());
    EXPECT_EQ(5, id.GetValue());
    EXPECT_EQ("<Ship Colour=\"red\">\n</Ship>\n", input);
    EXPECT_EQ((std::vector<std::string>{"Speed", "ID"}), ship.chunksRead);
}

// An unknown simple element goes to OnImportUnknownChunk and stays in the input. An unknown nested
// element goes whole to OnImportUnknownData and is cut. Known elements are cut as well, leaving
// their indent and line feed behind.
TEST_F(SerializerTest, UnknownSimpleElementsStayNestedOnesAreCut) {
    std::string input =
        "<Ship>\n"
        "\t<Draught>4</Draught>\n"
        "\t<Position>1 2 3</Position>\n"
        "\t<Crew count=\"2\">\n\t\t<Crew>\n\t\t</Crew>\n\t\t<Name>x</Name>\n\t</Crew>\n"
        "\t<Name>Ferry</Name>\n"
        "</Ship>\n";
    EXPECT_EQ(0, ship.Import(SerializerFlag_Standard, input));
    EXPECT_EQ(Vec3(1, 2, 3), position.GetValue());
    EXPECT_EQ("Ferry", name.GetValue());
    ASSERT_EQ(1u, ship.unknownChunks.size());
    EXPECT_EQ(std::make_pair(std::string("Draught"), std::string("4")), ship.unknownChunks[0]);
    ASSERT_EQ(1u, ship.unknownData.size());
    EXPECT_EQ("Crew", ship.unknownData[0].first);
    EXPECT_EQ("<Crew count=\"2\">\n\t\t<Crew>\n\t\t</Crew>\n\t\t<Name>x</Name>\n\t</Crew>",
              ship.unknownData[0].second);
    // The three "\t\n" left behind come from Position, the Crew block and Name.
    EXPECT_EQ("<Ship>\n\t<Draught>4</Draught>\n\t\n\t\n\t\n</Ship>\n", input);

    // A non-zero answer for nested data ends the import with that answer.
    ship.unknownDataAnswer = 7;
    std::string again = "<Ship>\n<Other>\n<X>1</X>\n</Other>\n<Name>Late</Name>\n</Ship>\n";
    // The import stops at Other with the answer 7, so the later Name "Late" is never read.
    EXPECT_EQ(7, ship.Import(SerializerFlag_Standard, again));
    EXPECT_EQ("Ferry", name.GetValue());
}

// Each case gives the input, the Name it should yield and the text left after the import.
TEST_F(SerializerTest, CommentsAreRemovedWithTheirLineFeed) {
    const struct {
        const char* text;
        const char* nameRead;
        const char* rest;
    } cases[] = {
        {"<Ship>\n<!-- note -->\n<Name>A</Name>\n</Ship>\n", "A", "<Ship>\n\n</Ship>\n"},
        // The character after a comment is removed only when it is a line feed.
        {"<Ship>\n<!--x--><Name>B</Name>\n</Ship>\n", "B", "<Ship>\n\n</Ship>\n"},
        {"<Ship>\n<Name>C</Name><!--x-->", "C", "<Ship>\n"},
        {"<Ship>\n<Name>D</Name>\n<!-- open\n<Name>E</Name>\n</Ship>\n", "D", "<Ship>\n\n"},
        {"<!--<Ship>-->\n<Ship><!----><Name>F</Name></Ship>", "F", "<Ship></Ship>"},
    };
    // Name is reset each round so that a case that reads nothing shows "none".
    for (const auto& c : cases) {
        name.SetValue("none");
        std::string input = c.text;
        EXPECT_EQ(0, ship.Import(SerializerFlag_Standard, input)) << c.text;
        EXPECT_EQ(c.nameRead, name.GetValue()) << c.text;
        EXPECT_EQ(c.rest, input) << c.text;
    }
}

// The child finds its Target block in the same whole input that the parent reads.
TEST_F(SerializerTest, ChildrenReadTheirPartFromTheWholeInput) {
    std::string input = "<Ship>\n<Target>\n<Goal>7 8 9</Goal>\n</Target>\n<Name>N</Name>\n</Ship>\n";
    EXPECT_EQ(0, ship.Import(SerializerFlag_Standard, input));
    EXPECT_EQ(Vec3(7, 8, 9), goal.GetValue());
    EXPECT_EQ("N", name.GetValue());
    // The parent sees the child's block as nested data.
    ASSERT_EQ(1u, ship.unknownData.size());
    EXPECT_EQ("Target", ship.unknownData[0].first);
}

TEST_F(SerializerTest, InvalidStructureIsDumpedAndReported) {
    TemporaryWorkingDirectory directory;
    const std::string input = "<Ship>\n<Name>Kept</Name>\n<Cargo>\n<Box>1</Box>\n</Ship>\n";
    std::string text = input;
    // Cargo is never closed, so the import returns kImportInvalidStructure after Name has been
    // read.
    EXPECT_EQ(Serializer::kImportInvalidStructure, ship.Import(SerializerFlag_Standard, text));
    EXPECT_EQ("Kept", name.GetValue());
    std::string again = input;
    EXPECT_EQ(Serializer::kImportInvalidStructure, ship.Import(SerializerFlag_Standard, again));

    const auto files = directory.Files();
    // Two imports within the same timestamp share one file name and append to it, so one or two
    // files may exist.
    ASSERT_LE(1u, files.size());
    ASSERT_GE(2u, files.size());
    std::string contents;
    for (const auto& file : files) {
        const std::string fileName = file.filename().string();
        // 54 characters are a 19-character bracketed timestamp followed by the 35-character
        // ".InvalidDataStructure.Tag[Ship].txt".
        EXPECT_EQ(54u, fileName.size()) << fileName;
        EXPECT_EQ(".InvalidDataStructure.Tag[Ship].txt", fileName.substr(19)) << fileName;
        std::ifstream stream(file);
        std::stringstream read;
        read << stream.rdbuf();
        contents += read.str();
    }
    // Both imports append the input from the faulty element to its end.
    EXPECT_EQ("<Cargo>\n<Box>1</Box>\n</Ship>\n<Cargo>\n<Box>1</Box>\n</Ship>\n", contents);
}

TEST_F(SerializerTest, DumpFileNameIsBoundedAndStaysInTheCurrentDirectory) {
    // The arguments are tag, year, month, day, hour, minute, second and a last number: 2026, 12,
    // 13 becomes 261213, and 0, 19, 37 becomes 001937. The last number 42 is padded to 042.
    EXPECT_EQ("[261213-001937-042].InvalidDataStructure.Tag[AIAgent].txt",
              Serializer::MakeDumpFileName("AIAgent", 2026, 12, 13, 0, 19, 37, 42));
    // Both '/' and '\\' become '_', so the dots stay but can no longer leave the current
    // directory.
    EXPECT_EQ("[090102-030405-006].InvalidDataStructure.Tag[.._.._etc_x_y].txt",
              Serializer::MakeDumpFileName("../../etc/x\\y", 2009, 1, 2, 3, 4, 5, 6));
    const std::string longName = Serializer::MakeDumpFileName(std::string(5000, 'A'), 2026, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(std::string::npos, longName.find('/'));
    EXPECT_GT(120u, longName.size());
}

// Imports every prefix of an exported text, starting from an empty string, and accepts only the
// listed result codes. The temporary directory catches any dump files these imports write.
TEST_F(SerializerTest, EveryTruncationOfAWrittenTextYieldsAResultCode) {
    TemporaryWorkingDirectory directory;
    id.SetValue(2);
    speed.SetValue(4.0f);
    position.SetValue(Vec3(1, 2, 3));
    name.SetValue("Pilot");
    goal.SetValue(Vec3(5, 5, 5));
    std::string written = "<!-- stored -->\n";
    ship.Export(SerializerFlag_Standard, written, 0);
    for (std::size_t length = 0; length <= written.size(); ++length) {
        std::string input = written.substr(0, length);
        const int result = ship.Import(SerializerFlag_Standard, input);
        EXPECT_TRUE(result == 0 || result == 1 || result == 109 || result == 112) << length << ": " << result;
    }
    // Hand-written broken inputs cover open tags, empty names, missing spaces between attributes
    // and a repeated open element.
    const char* irregular[] = {"<",
                               "<Ship",
                               "<Ship ",
                               "<Ship >",
                               "<Ship>\n<",
                               "<Ship>\n</",
                               "<Ship>\n<>",
                               "<Ship>\n<></>",
                               "<Ship>\n<A>",
                               "<Ship>\n<A></A",
                               "<Ship>\n<A <A>",
                               "\"\"<Ship =\"\">",
                               "<Ship ID=\"1\"Speed=\"2\">",
                               "<Ship>\n<Name>\n<Name>\n</Name>"};
    for (const char* text : irregular) {
        std::string input = text;
        const int result = ship.Import(SerializerFlag_Standard, input);
        EXPECT_TRUE(result == 0 || result == 1 || result == 109 || result == 112) << text << ": " << result;
    }
}

/// A storing class that learns of every value through its proxy and counts its exports.
class StoredBuoy : public CoreFramework::TSerializerProxy<StoredBuoy> {
public:
    // The light chunk points straight at the member light, so import writes into it and export
    // reads from it.
    StoredBuoy() : TSerializerProxy("Buoy"), _lightChunk("Light", &light, false) {
        GetSerializer()->AddElement(&_lightChunk);
    }
    // The counter shows whether a parent's export reaches this override through the proxy.
    int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) override {
        ++exports;
        return TSerializerProxy::Export(flag, output, depth);
    }
    int OnImportChunk(DataChunk* chunk) override {
        chunksRead.push_back(chunk->GetKey());
        return 0;
    }

    bool light = false;
    int exports = 0;
    std::vector<std::string> chunksRead;

private:
    CoreFramework::TDataChunkPtr<bool> _lightChunk;
};

TEST_F(SerializerTest, ProxyOwnersReceiveExportAndImportThroughTheirParent) {
    StoredBuoy buoy;
    // Adding the same serializer twice stores it once, so a single RemoveChild leaves only the
    // Target child.
    ship.AddChild(buoy.GetSerializer());
    ship.AddChild(buoy.GetSerializer());
    ship.RemoveChild(buoy.GetSerializer());
    EXPECT_EQ(1u, ship.GetChildren().size());
    ship.AddChild(buoy.GetSerializer());
    buoy.light = true;
    std::string text;
    ship.Export(SerializerFlag_Standard, text, 0);
    EXPECT_EQ(1, buoy.exports);
    // The buoy writes its own tag one level below Ship, with the bool written as "true".
    EXPECT_NE(std::string::npos, text.find("\t<Buoy>\n\t\t<Light>true</Light>\n\t</Buoy>\n"));

    buoy.light = false;
    // Importing the exported text sets light back to true and reports the Light chunk to the
    // owner.
    EXPECT_EQ(0, ship.Import(SerializerFlag_Standard, text));
    EXPECT_TRUE(buoy.light);
    EXPECT_EQ(std::vector<std::string>{"Light"}, buoy.chunksRead);
}

}  // namespace
