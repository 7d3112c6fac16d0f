/*
 * Checks that ReportPrecondition writes one error-log line per call, made of the qualified
 * function name, "()." and the failed check text. It also checks that only a call without the
 * trailing false raises a debug assertion, and that a line longer than the shared buffer is cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/ErrorLog.h"
#include "coreframework/Precondition.h"
#include "support/QuietLog.h"

namespace {

TEST(Precondition, WritesQualifiedLineAndRaisesAssertion) {
    // The exact line and assertion counts below rely on the log starting this test with nothing in
    // it.
    SeasimTest::QuietenErrorLog();
    CoreFramework::ReportPrecondition("AIMain<class AIAgentVessel>::RemoveAllAgents", "RemoveAgent(0)",
                                      false);
    CoreFramework::ReportPrecondition("AIMainBase::SetNavMesh", "navMesh");
    ASSERT_EQ(2u, Core::ErrorLog::Lines().size());
    EXPECT_EQ("AIMain<class AIAgentVessel>::RemoveAllAgents().RemoveAgent(0)", Core::ErrorLog::Lines()[0]);
    EXPECT_EQ("AIMainBase::SetNavMesh().navMesh", Core::ErrorLog::Lines()[1]);
    // Only the second call, which leaves out the trailing false, counts as an assertion; the first
    // call logs its line without one.
    EXPECT_EQ(1, Core::DebugAssert::Count());
}

TEST(Precondition, LongLineIsCutAtTheSharedBuffer) {
    SeasimTest::QuietenErrorLog();
    const std::string longCheck(30000, 'x');
    CoreFramework::ReportPrecondition("Op", longCheck.c_str(), false);
    // A 30000-character check is far longer than the buffer, so the stored line keeps
    // kPreconditionBufferSize - 1 characters.
    EXPECT_EQ(CoreFramework::kPreconditionBufferSize - 1, Core::ErrorLog::Lines().back().size());
}

}  // namespace
