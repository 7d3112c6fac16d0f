#pragma once
// Checked-precondition lines: "<qualified operation>().<check text>" through ERRLOG, then an assertion.

#include <cstddef>

namespace CoreFramework {

/// Size of the one buffer every precondition line is formatted into (longer lines are cut).
inline constexpr std::size_t kPreconditionBufferSize = 20480;

/// Formats "<operation>().<check>" into the shared buffer, writes it through ERRLOG and, when
/// raiseAssertion is set, raises a debug assertion with the same text. Returns the formatted line.
const char* ReportPrecondition(const char* qualifiedOperation, const char* check, bool raiseAssertion = true);

}  // namespace CoreFramework
