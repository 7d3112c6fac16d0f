#pragma once
// The engine's update-trigger interface.

namespace Core {

/// Called by the engine: type 1 once per frame with a float* frame time, type 0 with an
/// I3DObject* (passed as void*) when that scene object goes away.
class ITrigger {
public:
    virtual int OnTrigger(int type, void* data) = 0;
    virtual ~ITrigger() = default;
};

}  // namespace Core
