#pragma once
// Writing JSON values as text that is always valid UTF-8.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace Seasim {

/// Text from outside (stored-state names, mesh group names) may hold bytes that are not UTF-8;
/// they are written as U+FFFD instead of stopping the output.
template <class Json>
std::string DumpJson(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

/// Writes the JSON object `object` to out exactly as DumpJson would, except the member named
/// `streamed`, which holds only a place: it is written as an array of `count` elements, each made by
/// `element(i)` just before it is written, so that a long list is never held whole.
template <class Json, class Element>
void WriteJsonStreaming(nlohmann::detail::output_adapter_t<char> out, const Json& object, int indent,
                        const std::string& streamed, std::size_t count, Element element) {
    nlohmann::detail::serializer<Json> serializer(out, ' ', Json::error_handler_t::replace);
    const bool pretty = indent >= 0;
    const auto step = static_cast<unsigned>(pretty ? indent : 0);
    const auto newLine = [&](unsigned spaces) {
        if (pretty) {
            out->write_character('\n');
            out->write_characters(std::string(spaces, ' ').c_str(), spaces);
        }
    };
    if (!object.is_object() || object.empty()) {
        serializer.dump(object, pretty, false, step);
        return;
    }
    out->write_character('{');
    bool first = true;
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!first) {
            out->write_character(',');
        }
        first = false;
        newLine(step);
        serializer.dump(Json(member.key()), false, false, 0);
        out->write_characters(pretty ? ": " : ":", pretty ? 2 : 1);
        if (member.key() != streamed) {
            serializer.dump(member.value(), pretty, false, step, step);
            continue;
        }
        out->write_character('[');
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                out->write_character(',');
            }
            newLine(2 * step);
            serializer.dump(element(i), pretty, false, step, 2 * step);
        }
        if (count > 0) {
            newLine(step);
        }
        out->write_character(']');
    }
    newLine(0);
    out->write_character('}');
}

}  // namespace Seasim
