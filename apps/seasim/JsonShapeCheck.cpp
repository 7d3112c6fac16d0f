#include "JsonShapeCheck.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace Seasim {
namespace {

using Json = nlohmann::json;

/// Follows the parser's events and keeps the JSON path of the value being read.
class PathTracker : public nlohmann::json_sax<Json> {
public:
    explicit PathTracker(SceneError& error) : _error(error) {}

    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t) override { return Scalar(); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool string(string_t&) override { return Scalar(); }
    bool binary(binary_t&) override { return Scalar(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        _levels.back().key = name;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& fault) override {
        // 406: a number too large for a double, such as 1e999.
        if (fault.id == 406) {
            _error = SceneError{"", ValuePath(), "a finite number"};
            return false;
        }
        // The library's message starts with its own bracketed error id; the rest says where.
        const std::string message = fault.what();
        const std::size_t idEnd = message.find("] ");
        _error =
            SceneError{"", "(document)",
                       "JSON text; " + (idEnd == std::string::npos ? message : message.substr(idEnd + 2))};
        return false;
    }

private:
    struct Level {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };

    /// Path of the value at the current slot of the innermost container.
    std::string ValuePath() const {
        std::string path;
        for (const Level& level : _levels) {
            if (level.array) {
                path += '[';
                path += std::to_string(level.index);
                path += ']';
            } else {
                if (!path.empty()) {
                    path += '.';
                }
                path += level.key;
            }
        }
        return path.empty() ? "(document)" : path;
    }

    bool Scalar() {
        Advance();
        return true;
    }

    bool Open(bool array) {
        if (_levels.size() >= JsonShapeCheck::kMaxDepth) {
            _error = SceneError{"", ValuePath(),
                                "at most " + std::to_string(JsonShapeCheck::kMaxDepth) +
                                    " levels of nested objects and arrays"};
            return false;
        }
        _levels.push_back(Level{array, 0, {}});
        return true;
    }

    bool Close() {
        _levels.pop_back();
        Advance();
        return true;
    }

    /// A value of the innermost array ended: the next one has the next index.
    void Advance() {
        if (!_levels.empty() && _levels.back().array) {
            ++_levels.back().index;
        }
    }

    SceneError& _error;
    std::vector<Level> _levels;
};

}  // namespace

bool JsonShapeCheck::Check(const std::string& text, SceneError& error) {
    PathTracker tracker(error);
    return Json::sax_parse(text, &tracker);
}

}  // namespace Seasim
