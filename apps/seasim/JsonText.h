#pragma once
// Writing JSON values as text that is always valid UTF-8.

#include <string>

#include <nlohmann/json.hpp>

namespace Seasim {

/// Text from outside (stored-state names, mesh group names) may hold bytes that are not UTF-8;
/// they are written as U+FFFD instead of stopping the output.
template <class Json>
std::string DumpJson(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Seasim
