/*
 * Formats the report into one static buffer, logs it and optionally raises an assertion with it. A
 * null operation or check prints as empty text. The returned pointer refers to that shared buffer,
 * so the next report overwrites it.
 */
#include "coreframework/Precondition.h"

#include <cstdio>

#include "Core/ErrorLog.h"

namespace CoreFramework {
namespace {

char g_preconditionLine[kPreconditionBufferSize];

}  // namespace

const char* ReportPrecondition(const char* qualifiedOperation, const char* check, bool raiseAssertion) {
    std::snprintf(g_preconditionLine, sizeof(g_preconditionLine), "%s().%s",
                  qualifiedOperation ? qualifiedOperation : "", check ? check : "");
    ERRLOG(g_preconditionLine);
    if (raiseAssertion) {
        Core::DebugAssert::Raise(g_preconditionLine);
    }
    return g_preconditionLine;
}

}  // namespace CoreFramework
