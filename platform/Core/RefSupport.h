#pragma once
// Reference counting shared by every engine object that scripts can hold.

namespace Core {

/// Base of every object a script can reference; the count is informative, owners still delete.
class RefSupport {
public:
    virtual ~RefSupport() = default;

    int AddRef() { return ++_refCount; }
    int Release() { return _refCount > 0 ? --_refCount : 0; }
    int GetRefCount() const { return _refCount; }

private:
    int _refCount = 0;
};

}  // namespace Core
