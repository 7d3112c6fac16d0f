#pragma once
// The module's entry points, looked up by name when the engine loads the library.

#include "Channel/ChannelTypeRecord.h"

class A3d_Channel;

#define SEASIM_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {

/// Creates one command channel on the heap; the engine owns it.
SEASIM_MODULE_EXPORT A3d_Channel* InitDLL();
/// Describes the command channel's class. One static record, rebuilt on every call.
SEASIM_MODULE_EXPORT const ChannelTypeRecord* GetType();
}
