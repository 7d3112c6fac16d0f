/*
 * Checks that LinkTypeName and LinkKindOfTypeName are inverse for every listed LinkKind. It also
 * checks that LinkKindOfTypeName refuses the empty name and names differing in case, spacing or
 * spelling, returning false and leaving its output argument alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "main/Aco_AIMainCC.h"
#include "main/LinkKind.h"

namespace {

TEST(LinkKind, EveryKindReadsBackFromItsTypeNameAndOtherNamesAreRefused) {
    const struct {
        LinkKind kind;
        const char* typeName;
    } table[] = {{LinkKind::CoreRef, "CoreRef"},
                 {LinkKind::CustomEnum, "CustomEnum"},
                 {LinkKind::AIMainCC, Aco_AIMainCC::kChannelClassName},
                 {LinkKind::Value, "Value"},
                 {LinkKind::Generic, "Generic"},
                 {LinkKind::String, "String"},
                 {LinkKind::Vector, "Vector"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.typeName);
        EXPECT_STREQ(row.typeName, LinkTypeName(row.kind));
        LinkKind read = LinkKind::Value;
        ASSERT_TRUE(LinkKindOfTypeName(row.typeName, read));
        EXPECT_EQ(row.kind, read);
    }
    for (const std::string unknown : {"", "coreref", "Float", "CoreRef "}) {
        // Start from Generic so that a failed lookup which wrote to read would show up on the next
        // check.
        LinkKind read = LinkKind::Generic;
        EXPECT_FALSE(LinkKindOfTypeName(unknown, read)) << unknown;
        EXPECT_EQ(LinkKind::Generic, read) << "a refused name leaves the kind alone";
    }
}

}  // namespace
