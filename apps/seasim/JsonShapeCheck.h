#pragma once
// Checks scene text before it becomes a document: JSON syntax, nesting depth and numbers that do
// not fit a double, each reported at its JSON path.

#include <cstddef>
#include <string>

#include "SceneError.h"

namespace Seasim {

/// One streaming pass over the text, without building a document: a deep or overflowing text is
/// stopped here, at the place it goes wrong, before anything recurses over it.
class JsonShapeCheck {
public:
    /// A scene is a few levels deep; far deeper text is hostile or broken.
    static constexpr std::size_t kMaxDepth = 64;

    /// True when the text is JSON within the limits; otherwise false with the fault (file left
    /// empty for the caller to fill).
    static bool Check(const std::string& text, SceneError& error);
};

}  // namespace Seasim
