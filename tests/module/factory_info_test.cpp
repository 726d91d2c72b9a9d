// What the factory tells a host scanning for plug-ins: vendor, the two classes and their texts,
// and refusals of out-of-range indices and missing records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/module/module_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

// A text field must hold the text and be zero after it, up to its end.
template <std::size_t N>
::testing::AssertionResult fieldHolds(const char (&field)[N], const std::string& text) {
    if (std::string(field, strnlen(field, N)) != text)
        return ::testing::AssertionFailure() << "holds \"" << std::string(field, strnlen(field, N)) << "\"";
    for (std::size_t i = text.size(); i < N; ++i)
        if (field[i] != 0)
            return ::testing::AssertionFailure() << "byte " << i << " after the text is not zero";
    return ::testing::AssertionSuccess();
}

constexpr unsigned char junk = 0xA5;

using FactoryInfo = ModuleTest;

TEST_F(FactoryInfo, VendorAndUnicodeFlagInAClearedRecord) {
    PFactoryInfo info;
    std::memset(&info, junk, sizeof info);
    ASSERT_EQ(factory()->getFactoryInfo(&info), kResultOk);
    EXPECT_TRUE(fieldHolds(info.vendor, "DUNVESK"));
    EXPECT_TRUE(fieldHolds(info.email, ""));
    EXPECT_GT(strnlen(info.url, sizeof info.url), 0u);
    EXPECT_TRUE(fieldHolds(info.url, std::string(info.url, strnlen(info.url, sizeof info.url))));
    EXPECT_EQ(info.flags, 16);
}

TEST_F(FactoryInfo, NullRecordIsRefused) { EXPECT_EQ(factory()->getFactoryInfo(nullptr), kInvalidArgument); }

TEST_F(FactoryInfo, ListsTwoClasses) { EXPECT_EQ(factory()->countClasses(), 2); }

struct ClassCase {
    const char* label;
    int32 index;
    const char* category;
    const char* subCategories;
};

class FactoryClassInfo : public ModuleTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(FactoryClassInfo, FirstInfoHasIdCardinalityCategoryAndNameInAClearedRecord) {
    const ClassCase& c = GetParam();
    PClassInfo info;
    std::memset(&info, junk, sizeof info);
    ASSERT_EQ(factory()->getClassInfo(c.index, &info), kResultOk);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_TRUE(fieldHolds(info.category, c.category));
    EXPECT_TRUE(fieldHolds(info.name, "VESKaudio VANTORIX"));
}

TEST_P(FactoryClassInfo, SecondInfoRepeatsTheFirstAndAddsFlagsSubCategoriesVendorAndVersions) {
    const ClassCase& c = GetParam();
    PClassInfo first{};
    ASSERT_EQ(factory()->getClassInfo(c.index, &first), kResultOk);
    PClassInfo2 info;
    std::memset(&info, junk, sizeof info);
    ASSERT_EQ(factory2->getClassInfo2(c.index, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, first.cid, 16), 0);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_TRUE(fieldHolds(info.category, c.category));
    EXPECT_TRUE(fieldHolds(info.name, "VESKaudio VANTORIX"));
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_TRUE(fieldHolds(info.subCategories, c.subCategories));
    EXPECT_TRUE(fieldHolds(info.vendor, "DUNVESK"));
    EXPECT_TRUE(fieldHolds(info.version, "0.1.14"));
    EXPECT_TRUE(fieldHolds(info.sdkVersion, "VST 3.8.1"));
}

INSTANTIATE_TEST_SUITE_P(Classes, FactoryClassInfo,
                         ::testing::Values(ClassCase{"Component", 0, "Audio Module Class", "Fx|Distortion"},
                                           ClassCase{"Controller", 1, "Component Controller Class", ""}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(FactoryInfo, TheTwoClassIdsDiffer) { EXPECT_NE(componentId.bytes, controllerId.bytes); }

TEST_F(FactoryInfo, ClassIdsAreTheSameOnEveryQuery) {
    PClassInfo2 info{};
    ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, componentId.data(), 16), 0);
    ASSERT_EQ(factory2->getClassInfo2(1, &info), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, controllerId.data(), 16), 0);
}

struct RefusedIndex {
    const char* label;
    int32 index;
    bool nullRecord;
};

class FactoryClassInfoRefusal : public ModuleTest, public ::testing::WithParamInterface<RefusedIndex> {};

// A refusal must not write into the host's record either.
TEST_P(FactoryClassInfoRefusal, IsInvalidArgumentAndLeavesTheRecordAlone) {
    const RefusedIndex& c = GetParam();
    PClassInfo info;
    PClassInfo2 info2;
    std::memset(&info, junk, sizeof info);
    std::memset(&info2, junk, sizeof info2);
    EXPECT_EQ(factory()->getClassInfo(c.index, c.nullRecord ? nullptr : &info), kInvalidArgument);
    EXPECT_EQ(factory2->getClassInfo2(c.index, c.nullRecord ? nullptr : &info2), kInvalidArgument);
    for (std::size_t i = 0; i < sizeof info; ++i) ASSERT_EQ(reinterpret_cast<unsigned char*>(&info)[i], junk);
    for (std::size_t i = 0; i < sizeof info2; ++i)
        ASSERT_EQ(reinterpret_cast<unsigned char*>(&info2)[i], junk);
}

INSTANTIATE_TEST_SUITE_P(Indices, FactoryClassInfoRefusal,
                         ::testing::Values(RefusedIndex{"IndexTwo", 2, false},
                                           RefusedIndex{"IndexMinusOne", -1, false},
                                           RefusedIndex{"IndexMax", 0x7FFFFFFF, false},
                                           RefusedIndex{"IndexMin", -0x7FFFFFFF - 1, false},
                                           RefusedIndex{"NullRecordIndexZero", 0, true},
                                           RefusedIndex{"NullRecordIndexOne", 1, true}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

struct FactoryQuery {
    const char* label;
    Uid iid;
    bool answered;
};

class FactoryInterfaces : public ModuleTest, public ::testing::WithParamInterface<FactoryQuery> {};

TEST_P(FactoryInterfaces, AnswersItsOwnInterfacesOnlyWithTheFactoryItself) {
    const FactoryQuery& c = GetParam();
    int marker = 0;
    void* out = &marker;  // must be cleared on refusal
    const tresult result = factory()->queryInterface(c.iid.data(), &out);
    if (!c.answered) {
        EXPECT_EQ(result, kNoInterface);
        EXPECT_EQ(out, nullptr);
        return;
    }
    ASSERT_EQ(result, kResultOk);
    EXPECT_EQ(out, static_cast<void*>(factory()));
    EXPECT_EQ(factory()->release(), 2u);  // the query's reference; the loader and the fixture hold theirs
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, FactoryInterfaces,
    ::testing::Values(FactoryQuery{"FUnknown", FUnknown::iid, true},
                      FactoryQuery{"IPluginFactory", IPluginFactory::iid, true},
                      FactoryQuery{"IPluginFactory2", IPluginFactory2::iid, true},
                      FactoryQuery{"IPluginFactory3", makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931),
                                   false},
                      FactoryQuery{"IComponent", IComponent::iid, false},
                      FactoryQuery{"IPluginBase", IPluginBase::iid, false}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(FactoryInfo, NullInterfaceIdAndNullOutAreRefused) {
    int marker = 0;
    void* out = &marker;
    EXPECT_EQ(factory()->queryInterface(nullptr, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory()->queryInterface(FUnknown::iid.data(), nullptr), kInvalidArgument);
}

}  // namespace
}  // namespace saturate::test
