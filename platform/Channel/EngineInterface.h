#pragma once
// The channel engine's global interface: the debug message line and the render-pass counter.

#include <cstdint>

#include "Channel/DebugMessageLine.h"

/// What the channel engine offers every channel: diagnostics and the current render pass.
class EngineInterface {
public:
    /// Shows one diagnostic line: globalEngine.ShowDebugMessage("text").
    DebugMessageLine ShowDebugMessage;

    /// Starts a new render pass: every channel may be evaluated once more.
    void BeginRenderPass() { ++_renderPass; }
    std::uint64_t GetRenderPass() const { return _renderPass; }

private:
    std::uint64_t _renderPass = 0;
};

/// The one engine instance shared by the host and every loaded module.
extern EngineInterface globalEngine;
