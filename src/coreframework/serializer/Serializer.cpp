/*
 * Writes a serializer's tag, attribute chunks, element chunks and child serializers as indented
 * tagged text, and reads them back from such text. Import first lets each child read its own copy
 * of the input. It then strips comments, finds its own tag, reads attributes up to the tag's '>'
 * and reads simple elements and nested blocks up to the first closing tag. Each piece that a chunk
 * claims, or that the unknown-data handler accepts, is cut out through EditedText, so the caller
 * gets back only the rest. When dumping is on, text whose structure cannot be matched is appended
 * to a file named from the tag and the current time.
 */
#include "coreframework/serializer/Serializer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "Core/SystemTime.h"
#include "coreframework/Precondition.h"

namespace CoreFramework {

namespace {

constexpr std::size_t npos = std::string::npos;
// These are the same three characters IsLineWhitespace accepts; attribute scanning skips them
// between attributes.
constexpr const char* kLineWhitespace = " \t\n";
// This is the longest tag part a dump file name keeps; with it the name stays well inside the
// 160-byte buffer of MakeDumpFileName.
constexpr std::size_t kMaxDumpTagLength = 64;

// Every serializer shares this flag, and it is read at each rejected structure, so a change takes
// effect at once.
bool g_dumpEnabled = true;

/// Held in a function so that the folder is set up before any serializer of a static's reads it.
std::string& DumpFolder() {
    static std::string folder;
    return folder;
}

bool IsLineWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

/// Removes every "<!--" ... "-->" comment together with a line feed right after it; a comment
/// that is never closed takes the rest of the text with it.
std::string RemoveComments(const std::string& input) {
    std::string output;
    output.reserve(input.size());
    std::size_t cursor = 0;
    while (cursor < input.size()) {
        const std::size_t start = input.find("<!--", cursor);
        if (start == npos) {
            output.append(input, cursor, npos);
            break;
        }
        // Text before the comment is kept; the comment itself never reaches the output.
        output.append(input, cursor, start - cursor);
        // The search for the end starts past the four opening characters, so "<!-->" does not
        // close itself, while "<!---->" does.
        const std::size_t close = input.find("-->", start + 4);
        if (close == npos) {
            break;
        }
        cursor = close + 3;
        // Example: "a<!--x-->\nb" becomes "ab".
        if (cursor < input.size() && input[cursor] == '\n') {
            ++cursor;
        }
    }
    return output;
}

/// Position of the next "<name" followed by a blank, tab or ">" in [from, limit), or npos.
std::size_t FindOpening(const std::string& text, const std::string& opening, std::size_t from,
                        std::size_t limit) {
    // Bounding the view makes find report only matches that lie wholly before limit, that is,
    // openings ahead of the close being examined.
    const std::string_view bounded = std::string_view(text).substr(0, limit);
    for (std::size_t at = bounded.find(opening, from); at != npos; at = bounded.find(opening, at + 1)) {
        const std::size_t after = at + opening.size();
        // The character after the name must end it, so a search for "<item" passes over "<items>".
        if (after < text.size() && (text[after] == ' ' || text[after] == '\t' || text[after] == '>')) {
            return at;
        }
    }
    return npos;
}

/// Position just past the closing tag matching an element named name whose opening tag ends
/// before from (further openings of the same name nest), or npos when it is never closed.
std::size_t FindMatchingClose(const std::string& text, const std::string& name, std::size_t from) {
    const std::string closing = "</" + name + ">";
    const std::string opening = "<" + name;
    // The element whose opening precedes from counts as the one level already open.
    std::size_t depth = 1;
    std::size_t cursor = from;
    std::size_t nextClose = text.find(closing, cursor);
    while (nextClose != npos) {
        // An opening found before the next close goes one level deeper, and that same close is
        // then examined again from past the opening.
        const std::size_t nextOpen = FindOpening(text, opening, cursor, nextClose);
        if (nextOpen != npos) {
            ++depth;
            cursor = nextOpen + opening.size();
            continue;
        }
        // Example: for <a x="1"><a>v</a></a> searched from 2, the inner <a> at 9 raises depth to
        // 2, the close at 13 lowers it to 1, and the close at 17 lowers it to 0, returning 21.
        cursor = nextClose + closing.size();
        if (--depth == 0) {
            return cursor;
        }
        nextClose = text.find(closing, cursor);
    }
    return npos;
}

}  // namespace

/// The input being read, with the pieces cut out collected as reading moves forward; reading only
/// ever looks ahead, so the source is read unchanged and the edited text assembled at the end.
class Serializer::EditedText {
public:
    explicit EditedText(std::string source) : _source(std::move(source)) {}

    const std::string& Source() const { return _source; }
    std::size_t CopiedUpTo() const { return _copiedUpTo; }
    /// Cuts [from, to) out; pieces are cut in ascending order.
    void Cut(std::size_t from, std::size_t to) {
        // The length from - _copiedUpTo is only meaningful when from is at or past CopiedUpTo,
        // which is why callers cut in ascending order.
        _kept.append(_source, _copiedUpTo, from - _copiedUpTo);
        // The gap [from, to) is never copied, because the next append starts at to.
        _copiedUpTo = to;
    }
    std::string Finish() {
        // This copies the rest after the last cut and moves the assembled text out, leaving _kept
        // moved-from.
        _kept.append(_source, _copiedUpTo, npos);
        return std::move(_kept);
    }

private:
    std::string _source;
    std::string _kept;
    std::size_t _copiedUpTo = 0;
};

Serializer::Serializer() = default;

Serializer::~Serializer() = default;

int Serializer::OnImportUnknownData(const std::string&, const std::string&) {
    // By default unknown nested blocks are accepted, so ReadElements cuts them from the text.
    return 0;
}

int Serializer::OnImportUnknownChunk(const std::string&, const std::string&) {
    // ReadElements ignores this return value.
    return 0;
}

int Serializer::OnImportChunk(DataChunk*) {
    // Both readers ignore this answer.
    return 0;
}

void Serializer::AddAttribute(DataChunk* chunk) {
    // Pointers are stored as given; duplicates are kept, and null entries are reported and skipped
    // at export and import.
    _attributes.push_back(chunk);
}

void Serializer::AddElement(DataChunk* chunk) {
    _elements.push_back(chunk);
}

void Serializer::AddChild(Serializer* child) {
    _children.push_back(child);
}

void Serializer::RemoveChild(Serializer* child) {
    // The order of the remaining children is kept, and that order is the export order.
    _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
}

DataChunk* Serializer::GetChunkForKey(std::int32_t key) const {
    const auto found = _chunksByKey.find(key);
    // A key never set, or set to null, gives null.
    return found == _chunksByKey.end() ? nullptr : found->second;
}

void Serializer::SetDumpEnabled(bool enabled) {
    g_dumpEnabled = enabled;
}

void Serializer::SetDumpFolder(const std::string& folder) {
    // This affects the dumps of all serializers from the next rejected structure on.
    DumpFolder() = folder;
}

std::string Serializer::MakeDumpFileName(const std::string& tag, int year, int month, int day, int hour,
                                         int minute, int second, int millisecond) {
    // The tag ends up in a file name in the current directory: only plain name characters are
    // kept, so no tag can reach another directory or make the name overlong.
    std::string safeTag = tag.substr(0, kMaxDumpTagLength);
    // Example: the tag "a/b c" becomes "a_b_c"; dots stay, but no slash can remain, so ".." cannot
    // name a parent folder.
    for (char& c : safeTag) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        if (!plain) {
            c = '_';
        }
    }
    char name[160];
    // The fixed part is 50 characters, so with two-digit fields, a three-digit millisecond and a
    // 64-character tag the name takes 114 characters; year % 100 keeps the year to two digits.
    std::snprintf(name, sizeof(name), "[%02d%02d%02d-%02d%02d%02d-%03d].InvalidDataStructure.Tag[%s].txt",
                  year % 100, month, day, hour, minute, second, millisecond, safeTag.c_str());
    return name;
}

int Serializer::RejectInvalidStructure(const std::string& text, std::size_t elementStart) const {
    // When dumping is off nothing is written, but the structure is still rejected with 112.
    if (g_dumpEnabled) {
        const Core::SystemTime now = Core::GetSystemTime();
        const std::string fileName = MakeDumpFileName(_tag, now.year, now.month, now.day, now.hour,
                                                      now.minute, now.second, now.millisecond);
        // A folder that is set is joined with the file name through std::filesystem::path, which
        // supplies the separator.
        const std::string name =
            DumpFolder().empty() ? fileName : (std::filesystem::path(DumpFolder()) / fileName).string();
        // Append mode keeps earlier dumps with the same time and tag; if the file cannot be
        // opened, the dump is left out without a report.
        if (std::FILE* file = std::fopen(name.c_str(), "a")) {
            // The dump holds the comment-free text from the rejected element's '<' to the end.
            std::fwrite(text.data() + elementStart, 1, text.size() - elementStart, file);
            std::fclose(file);
        }
    }
    return kImportInvalidStructure;
}

DataChunk* Serializer::FindChunk(const std::vector<DataChunk*>& chunks, const std::string& key) {
    // This is a linear search: with duplicate keys the first registered chunk wins, and null
    // entries are passed over.
    for (DataChunk* chunk : chunks) {
        if (chunk != nullptr && chunk->GetKey() == key) {
            return chunk;
        }
    }
    return nullptr;
}

int Serializer::Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) {
    // A negative depth would become a huge tab count once cast to size_t, so it is clamped to
    // zero.
    depth = std::max(depth, 0);
    // Only the standard flag writes this element's own tag and attributes; with any other flag the
    // attributes are left out, and the elements and children are written at the given depth.
    const bool ownTag = flag == CustomEnums::SerializerFlag_Standard && _writeTag;
    if (ownTag) {
        output.append(static_cast<std::size_t>(depth), '\t');
        output += '<';
        output += _tag;
        // Example at depth 1: a tag ship whose speed attribute reads 2 gives a tab and <ship
        // speed="2">, followed by lines one tab deeper.
        for (DataChunk* chunk : _attributes) {
            if (chunk == nullptr) {
                ReportPrecondition("Serializer::Export", "chunk");
                continue;
            }
            if (!chunk->IsSkippedOnWrite()) {
                output += ' ';
                output += chunk->GetKey();
                output += "=\"";
                output += chunk->ToString();
                output += '"';
            }
        }
        output += ">\n";
    }
    const int innerDepth = depth + (ownTag ? 1 : 0);
    for (DataChunk* chunk : _elements) {
        if (chunk == nullptr) {
            ReportPrecondition("Serializer::Export", "chunk");
            continue;
        }
        // Each element becomes one line of the form <key>text</key>, which ReadElements reads back
        // as a simple element.
        if (!chunk->IsSkippedOnWrite()) {
            output.append(static_cast<std::size_t>(innerDepth), '\t');
            output += '<';
            output += chunk->GetKey();
            output += '>';
            output += chunk->ToString();
            output += "</";
            output += chunk->GetKey();
            output += ">\n";
        }
    }
    for (Serializer* child : _children) {
        if (child == nullptr) {
            ReportPrecondition("Serializer::Export", "s");
            continue;
        }
        child->Export(flag, output, innerDepth);
    }
    if (ownTag) {
        output.append(static_cast<std::size_t>(depth), '\t');
        output += "</";
        output += _tag;
        output += ">\n";
    }
    // Export always returns 0; skipped null entries show up only in the precondition reports.
    return kImportOk;
}

int Serializer::Import(CustomEnums::SerializerFlag flag, std::string& input) {
    // Read counts start at zero on each import, so afterwards they count only the reads from this
    // text.
    for (const std::vector<DataChunk*>* chunks : {&_attributes, &_elements}) {
        for (DataChunk* chunk : *chunks) {
            if (chunk == nullptr) {
                ReportPrecondition("Serializer::Import", "chunk");
                continue;
            }
            chunk->ClearReadCount();
        }
    }
    for (Serializer* child : _children) {
        if (child == nullptr) {
            ReportPrecondition("Serializer::Import", "s");
            continue;
        }
        // Each child reads from its own copy, so its cuts never reach this element's text, and its
        // result is not passed on.
        std::string childInput = input;
        child->Import(flag, childInput);
    }

    // Comments are removed before any search, so commented-out tags and values are neither read
    // nor handed back.
    EditedText text(RemoveComments(input));
    int result = kImportOk;
    std::size_t elementsStart = 0;
    if (_writeTag) {
        const std::string& source = text.Source();
        // std::min works because npos is the largest size_t; with an empty tag the first '<'
        // counts.
        const std::size_t withAttributes = source.find("<" + _tag + (_tag.empty() ? "" : " "));
        const std::size_t withoutAttributes = source.find("<" + _tag + ">");
        const std::size_t tagStart = std::min(withAttributes, withoutAttributes);
        if (tagStart == npos) {
            // Even without the tag, the caller gets the text back with its comments removed.
            input = text.Finish();
            return kImportTagMissing;
        }
        const std::size_t tagNameEnd = source.find_first_of(" \t\n>", tagStart + 1);
        // If no character ends the tag name, the text ends inside the tag and ReadElements,
        // starting at the end, reads nothing.
        if (tagNameEnd == npos) {
            elementsStart = source.size();
        } else if (source[tagNameEnd] == '>') {
            elementsStart = tagNameEnd + 1;
        } else {
            result = ReadAttributes(text, tagNameEnd, elementsStart);
        }
    }
    // Elements are read only after the attributes succeed; a malformed attribute still hands back
    // the text with the cuts made so far.
    if (result == kImportOk) {
        result = ReadElements(text, elementsStart);
    }
    input = text.Finish();
    return result;
}

int Serializer::ReadAttributes(EditedText& text, std::size_t cursor, std::size_t& elementsStart) {
    const std::string& source = text.Source();
    // The next ">" is looked up again only once reading has passed it, so a tag with very many
    // attributes is still read in one pass.
    std::size_t tagEnd = source.find('>', cursor);
    while (true) {
        // Blanks, tabs and line feeds between attributes are skipped; running out of text ends the
        // tag at the end of the source.
        const std::size_t start = source.find_first_not_of(kLineWhitespace, cursor);
        if (start == npos) {
            elementsStart = source.size();
            return kImportOk;
        }
        if (source[start] == '>') {
            elementsStart = start + 1;
            return kImportOk;
        }
        const std::size_t openQuote = source.find('"', start);
        if (tagEnd != npos && tagEnd < start) {
            tagEnd = source.find('>', start);
        }
        // A '>' before the next quote ends the tag, so text such as "/>" or a bare word is passed
        // over without error.
        if (openQuote == npos || (tagEnd != npos && tagEnd < openQuote)) {
            elementsStart = tagEnd == npos ? source.size() : tagEnd + 1;
            return kImportOk;
        }
        const std::size_t equals = source.find('=', start);
        // The name must run straight into '=' and the quote: a="1" is read, while a = "1" returns
        // 1.
        if (equals == npos || equals + 1 != openQuote) {
            return kImportMalformedAttribute;
        }
        // The value ends at the very next quote.
        const std::size_t closeQuote = source.find('"', openQuote + 1);
        if (closeQuote == npos) {
            return kImportMalformedAttribute;
        }
        // The name is everything from start up to '='; an attribute with no matching chunk stays
        // in the text.
        DataChunk* chunk = FindChunk(_attributes, source.substr(start, equals - start));
        if (chunk != nullptr) {
            chunk->FromString(source.substr(openQuote + 1, closeQuote - openQuote - 1));
            OnImportChunk(chunk);
            // The separating blank goes with the attribute, when it is still in the text.
            const bool blankBefore = start > text.CopiedUpTo() && IsLineWhitespace(source[start - 1]);
            // Checking start against CopiedUpTo keeps from at or past the last cut, as Cut
            // requires; for a="1"b="2" the second cut starts at b itself.
            text.Cut(blankBefore ? start - 1 : start, closeQuote + 1);
        }
        cursor = closeQuote + 1;
    }
}

int Serializer::ReadElements(EditedText& text, std::size_t cursor) {
    const std::string& source = text.Source();
    while (true) {
        const std::size_t open = source.find('<', cursor);
        // Reading stops when no '<' or "</" is left, or when the next tag is a closing one, such
        // as this element's own closing tag.
        const std::size_t closing = open == npos ? npos : source.find("</", cursor);
        if (open == npos || closing == npos || closing == open) {
            return kImportOk;
        }
        const std::size_t firstTagEnd = source.find('>', open);
        // A tag with attributes opens a nested block even when the block holds no values (a
        // configuration whose every key is at its default is written that way).
        const bool hasAttributes = source.find_first_of(" \t", open + 1) < firstTagEnd;
        // Example: <speed>2.5</speed> is simple, because its tag closes before the next "</" and
        // nothing opens in between, whereas <pos><x>1</x></pos> is not.
        const bool simple =
            !hasAttributes && firstTagEnd < closing && source.find('<', firstTagEnd + 1) == closing;
        if (simple) {
            const std::size_t end = source.find('>', closing);
            if (end == npos) {
                return RejectInvalidStructure(source, open);
            }
            // Example: <speed>2.5</speed> at 0 gives firstTagEnd 6, closing 10, key speed, value
            // 2.5 and end 17, and cuts [0, 18).
            const std::string key = source.substr(open + 1, firstTagEnd - open - 1);
            const std::string value = source.substr(firstTagEnd + 1, closing - firstTagEnd - 1);
            if (DataChunk* chunk = FindChunk(_elements, key)) {
                chunk->FromString(value);
                OnImportChunk(chunk);
                text.Cut(open, end + 1);
            } else {
                // An unknown simple element stays in the text, and the handler's return value is
                // ignored.
                OnImportUnknownChunk(key, value);
            }
            cursor = end + 1;
            continue;
        }
        // Anything else is a nested block whose name runs to the first blank, tab or '>'; its end
        // is found by counting nested blocks of the same name.
        const std::size_t nameEnd = source.find_first_of(" \t>", open + 1);
        const std::size_t end =
            nameEnd == npos ? npos
                            : FindMatchingClose(source, source.substr(open + 1, nameEnd - open - 1), nameEnd);
        // An unclosed block dumps the text from its '<' onward and ends the import with 112.
        if (end == npos) {
            return RejectInvalidStructure(source, open);
        }
        // The handler receives the block's name and the whole block, from '<' to just past its
        // closing tag.
        const int answer =
            OnImportUnknownData(source.substr(open + 1, nameEnd - open - 1), source.substr(open, end - open));
        // A non-zero answer stops reading, and Import still hands back the text with the earlier
        // cuts applied.
        if (answer != 0) {
            return answer;
        }
        // An accepted block is cut whether or not a child serializer read it from its copy.
        text.Cut(open, end);
        cursor = end;
    }
}

}  // namespace CoreFramework
