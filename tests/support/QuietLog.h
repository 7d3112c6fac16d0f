#pragma once
// Test set-up shared by every suite that reads or provokes error-log lines.

#include <gtest/gtest.h>

#include "Core/ErrorLog.h"

namespace SeasimTest {

/// Error-log echo off, the log emptied and the assertion count reset.
inline void QuietenErrorLog() {
    Core::ErrorLog::SetEcho(false);
    Core::ErrorLog::Clear();
    Core::DebugAssert::ResetCount();
}

/// A fixture (of any GoogleTest base) that starts with a quiet, empty error log and leaves it empty.
template <class Base = ::testing::Test>
class QuietLog : public Base {
protected:
    void SetUp() override { QuietenErrorLog(); }
    void TearDown() override { Core::ErrorLog::Clear(); }
};

}  // namespace SeasimTest
