#pragma once
// Reference counting shared by every engine object that scripts can hold.

namespace Core {

/// Base of every object a script can reference; the count is informative, owners still delete.
/// Whoever holds plain references (the channel engine's reference links) learns of every
/// destruction through one hook, so no reference outlives its object.
class RefSupport {
public:
    using DestroyedHook = void (*)(const RefSupport* destroyed);

    RefSupport() = default;
    RefSupport(const RefSupport&) {}
    RefSupport& operator=(const RefSupport&) { return *this; }
    virtual ~RefSupport();

    int AddRef() { return ++_refCount; }
    int Release() { return _refCount > 0 ? --_refCount : 0; }
    int GetRefCount() const { return _refCount; }

    /// Installs the hook called from every destructor; returns the previous one.
    static DestroyedHook SetDestroyedHook(DestroyedHook hook);

private:
    int _refCount = 0;
};

}  // namespace Core
