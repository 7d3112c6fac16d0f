/*
 * Wraps one value of a parsed scene document together with its JSON path and the file name, so
 * every check that fails throws a SceneError naming both. Field, OptionalField, Elements, Members
 * and the vector readers hand out child cursors whose paths extend this one. The cursor holds
 * references to the value and the file name, so both must outlive it and every cursor made from
 * it.
 */
#include "JsonCursor.h"

#include <algorithm>
#include <cmath>

namespace Seasim {
namespace {

// Excerpts longer than this are cut to 57 characters plus "...", 60 in all.
constexpr std::size_t kShownValueLength = 60;

/// The offending value as a short excerpt for the message.
std::string Excerpt(const nlohmann::json& value) {
    // dump gives the value as compact JSON, so a string shows with its quotes.
    std::string text = value.dump();
    if (text.size() > kShownValueLength) {
        text = text.substr(0, kShownValueLength - 3) + "...";
    }
    return text;
}

// Quotes each key and joins them as a list: keys a, b and c give "a", "b" or "c". One key gives
// just "a", and no keys give an empty text.
std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += (i == 0 ? "" : (i + 1 == keys.size() ? " or " : ", ")) + ("\"" + keys[i] + "\"");
    }
    return text;
}

}  // namespace

JsonCursor::JsonCursor(const nlohmann::json& value, std::string path, const std::string& file)
    : _value(value), _path(std::move(path)), _file(file) {}

void JsonCursor::Fail(const std::string& expected) const {
    // The root cursor has an empty path, which is reported as "(document)". A message reads, for
    // example, a number (got "12").
    throw SceneError{_file, _path.empty() ? "(document)" : _path,
                     expected + " (got " + Excerpt(_value) + ")"};
}

void JsonCursor::RequireObject(std::initializer_list<const char*> allowedKeys) const {
    RequireObject(std::vector<std::string>(allowedKeys.begin(), allowedKeys.end()));
}

void JsonCursor::RequireObject(const std::vector<std::string>& allowedKeys) const {
    // The type is checked before the keys, so a non-object fails as "an object" rather than on one
    // of its keys.
    if (!_value.is_object()) {
        Fail("an object");
    }
    for (const auto& [key, member] : _value.items()) {
        // The first key outside the list throws at that member's path and names every allowed key;
        // an empty list rejects any key at all.
        if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end()) {
            throw SceneError{_file, MemberPath(key), "no such key here; one of " + JoinKeys(allowedKeys)};
        }
    }
}

bool JsonCursor::Has(const char* key) const {
    // Also false for a value that is not an object, so Field on an array or a scalar reports a
    // missing field rather than a wrong type.
    return _value.is_object() && _value.contains(key);
}

JsonCursor JsonCursor::Field(const char* key) const {
    if (!Has(key)) {
        throw SceneError{_file, MemberPath(key), std::string("a \"") + key + "\" field (it is missing)"};
    }
    // at cannot throw here, because Has has just confirmed the key.
    return JsonCursor(_value.at(key), MemberPath(key), _file);
}

std::optional<JsonCursor> JsonCursor::OptionalField(const char* key) const {
    if (!Has(key)) {
        return std::nullopt;
    }
    return JsonCursor(_value.at(key), MemberPath(key), _file);
}

std::vector<JsonCursor> JsonCursor::Elements() const {
    if (!_value.is_array()) {
        Fail("an array");
    }
    std::vector<JsonCursor> elements;
    for (std::size_t i = 0; i < _value.size(); ++i) {
        // Each element's path is this path plus its index, such as goals[2]. An empty array gives
        // no cursors.
        elements.emplace_back(_value[i], ElementPath(i), _file);
    }
    return elements;
}

std::vector<std::pair<std::string, JsonCursor>> JsonCursor::Members() const {
    if (!_value.is_object()) {
        Fail("an object");
    }
    std::vector<std::pair<std::string, JsonCursor>> members;
    for (const auto& [key, member] : _value.items()) {
        members.emplace_back(key, JsonCursor(member, MemberPath(key), _file));
    }
    return members;
}

double JsonCursor::Number() const {
    // Integers and floats both pass, and either is read as a double.
    if (!_value.is_number()) {
        Fail("a number");
    }
    const double number = _value.get<double>();
    if (!std::isfinite(number)) {
        Fail("a finite number");
    }
    return number;
}

double JsonCursor::PositiveNumber(bool allowZero) const {
    const double number = Number();
    // With allowZero, 0 passes; without it, both 0 and negatives fail, and the message names the
    // bound that applies.
    if (number < 0.0 || (!allowZero && number == 0.0)) {
        Fail(allowZero ? "a number of at least 0" : "a number above 0");
    }
    return number;
}

long JsonCursor::Integer(long minimum, long maximum) const {
    // The message is built first so that every failure names the full range, such as "an integer
    // from 1 to 10".
    const std::string what = "an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum);
    if (!_value.is_number()) {
        Fail(what);
    }
    const double number = _value.get<double>();
    // The value must be whole and inside [minimum, maximum]. From 1 to 10, 3.0 gives 3, while 3.5
    // and 11 fail.
    if (!std::isfinite(number) || std::floor(number) != number || number < static_cast<double>(minimum) ||
        number > static_cast<double>(maximum)) {
        Fail(what);
    }
    return static_cast<long>(number);
}

const std::string& JsonCursor::String() const {
    if (!_value.is_string()) {
        Fail("a string");
    }
    // The returned reference points into the document and stays valid only as long as the document
    // does.
    return _value.get_ref<const std::string&>();
}

const std::string& JsonCursor::NonEmptyString() const {
    const std::string& text = String();
    if (text.empty()) {
        Fail("a non-empty string");
    }
    return text;
}

bool JsonCursor::Bool() const {
    if (!_value.is_boolean()) {
        Fail("true or false");
    }
    return _value.get<bool>();
}

std::array<double, 3> JsonCursor::Vector3() const {
    if (!_value.is_array() || _value.size() != 3) {
        Fail("a vector [x, y, z] of three numbers");
    }
    std::array<double, 3> vector{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each coordinate is read through its own cursor, so a bad one is reported at its element
        // path, such as position[1], rather than at the array.
        vector[i] = JsonCursor(_value[i], ElementPath(i), _file).Number();
    }
    return vector;
}

std::array<double, 2> JsonCursor::Vector2() const {
    if (!_value.is_array() || _value.size() != 2) {
        Fail("a point [x, z] of two numbers");
    }
    return {JsonCursor(_value[0], ElementPath(0), _file).Number(),
            JsonCursor(_value[1], ElementPath(1), _file).Number()};
}

const std::string& JsonCursor::OneOf(const std::vector<std::string>& keys, const std::string& what) const {
    // A non-string is rejected before the lookup, and the message lists every allowed string after
    // what.
    if (!_value.is_string() ||
        std::find(keys.begin(), keys.end(), _value.get_ref<const std::string&>()) == keys.end()) {
        Fail(what + ": " + JoinKeys(keys));
    }
    return _value.get_ref<const std::string&>();
}

std::string JsonCursor::MemberPath(const std::string& key) const {
    // A member of the root gets the bare key, so no path starts with a dot.
    return _path.empty() ? key : _path + "." + key;
}

std::string JsonCursor::ElementPath(std::size_t index) const {
    // An element of the root gets a path such as [3].
    return _path + "[" + std::to_string(index) + "]";
}

}  // namespace Seasim
