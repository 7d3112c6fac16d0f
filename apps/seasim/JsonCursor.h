#pragma once
// A position in a parsed scene document that knows its JSON path and reports faults there.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SceneError.h"

namespace Seasim {

/// Reads one JSON value with checks; a failed check throws the SceneError naming this path. The
/// scene reader catches it, so nothing outside the reader sees the throw.
class JsonCursor {
public:
    JsonCursor(const nlohmann::json& value, std::string path, const std::string& file);

    const nlohmann::json& Value() const { return _value; }
    const std::string& Path() const { return _path; }

    /// Throws the fault "expected WHAT (got VALUE)" at this path.
    [[noreturn]] void Fail(const std::string& expected) const;

    /// An object whose keys are all among the allowed ones.
    void RequireObject(std::initializer_list<const char*> allowedKeys) const;
    void RequireObject(const std::vector<std::string>& allowedKeys) const;
    bool Has(const char* key) const;
    /// The member (which must exist, else "a KEY field").
    JsonCursor Field(const char* key) const;
    std::optional<JsonCursor> OptionalField(const char* key) const;
    /// Elements of an array (checked to be one).
    std::vector<JsonCursor> Elements() const;
    /// Members of an object in file order, with their keys.
    std::vector<std::pair<std::string, JsonCursor>> Members() const;

    double Number() const;
    /// A number above zero (or at least zero with allowZero).
    double PositiveNumber(bool allowZero = false) const;
    long Integer(long minimum, long maximum) const;
    const std::string& String() const;
    const std::string& NonEmptyString() const;
    bool Bool() const;
    std::array<double, 3> Vector3() const;
    std::array<double, 2> Vector2() const;
    /// One of the listed strings.
    const std::string& OneOf(const std::vector<std::string>& keys, const std::string& what) const;

    /// Path of a member or an element below this one.
    std::string MemberPath(const std::string& key) const;
    std::string ElementPath(std::size_t index) const;

private:
    const nlohmann::json& _value;
    std::string _path;
    const std::string& _file;
};

}  // namespace Seasim
