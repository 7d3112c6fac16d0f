/*
 * Exposes the factory and the type description that the engine calls to create and register the
 * command channel class.
 */
#include "main/ModuleExports.h"

#include <cstdio>
#include <cstring>

#include "main/Aco_AIMainCC.h"

A3d_Channel* InitDLL() {
    return new Aco_AIMainCC();
}

const ChannelTypeRecord* GetType() {
    static ChannelTypeRecord record;
    // Zeroing first leaves every byte after the copied name zero, not just the terminator;
    // snprintf also cuts a name longer than the field.
    std::memset(record.className, 0, sizeof(record.className));
    std::snprintf(record.className, sizeof(record.className), "%s", Aco_AIMainCC::kChannelClassName);
    record.classGuid = Aco_AIMainCC::kChannelGuid;
    record.baseGuid = ChannelTypes::kFloat;
    std::memset(record.reserved0, 0, sizeof(record.reserved0));
    record.typeFlags = 7;
    std::memset(record.reserved1, 0, sizeof(record.reserved1));
    record.typeData = 0;
    return &record;
}
