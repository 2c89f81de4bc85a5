// The C entry points of libtamrix32.so, called the way any IVI-C caller does.
#include "tamrix/tamrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern "C" int tamrixCHeaderOpenCountClose(void);

namespace {

char kResource[] = "PXI4::12::INSTR";

std::string optionsFor(const std::string& model) {
    return "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:" + model + ";";
}

ViSession openModel(const std::string& model) {
    ViSession vi = VI_NULL;
    EXPECT_EQ(tamrix_InitWithOptions(kResource, VI_FALSE, VI_FALSE, optionsFor(model).c_str(), &vi),
              VI_SUCCESS);
    EXPECT_NE(vi, static_cast<ViSession>(VI_NULL));
    return vi;
}

std::string messageOf(ViStatus status) {
    ViChar text[TAMRIX_ERROR_MESSAGE_SIZE];
    tamrix_error_message(VI_NULL, status, text);
    return text;
}

TEST(EntryPoints, OpenCountNamesClose) {
    const ViSession vi = openModel("40-110-021");
    ViInt32 count = 0;
    ASSERT_EQ(tamrix_GetAttributeViInt32(vi, VI_NULL, TAMRIX_ATTR_CHANNEL_COUNT, &count),
              VI_SUCCESS);
    EXPECT_EQ(count, 32);
    for (ViInt32 index = 1; index <= count; ++index) {
        ViChar name[100];
        ASSERT_EQ(tamrix_GetChannelName(vi, index, sizeof name, name), VI_SUCCESS);
        EXPECT_EQ(std::string(name), "ch" + std::to_string(index));
    }
    EXPECT_EQ(tamrix_close(vi), VI_SUCCESS);
}

TEST(EntryPoints, HeaderCompilesAsCAndWorksFromC) {
    EXPECT_EQ(tamrixCHeaderOpenCountClose(), 32);
}

// Every way an open can fail gives an error status, no session, and a text of its own.
TEST(EntryPoints, FailedOpensLeaveNoSessionAndHaveTexts) {
    struct Case {
        const char* options;
        ViStatus status;
    };
    const Case cases[] = {
        {"Simulate=0,DriverSetup=Model:40-110-021;", TAMRIX_ERROR_RESOURCE_NOT_FOUND},
        {"", TAMRIX_ERROR_RESOURCE_NOT_FOUND},  // Simulate defaults to 0
        {"Simulate=1", TAMRIX_ERROR_MODEL_MISSING},
        {"Simulate=1,DriverSetup=Model:;", TAMRIX_ERROR_MODEL_MISSING},
        {"Simulate=1,DriverSetup=Model:49-100-001;", TAMRIX_ERROR_UNKNOWN_MODEL},
        {"Simulate=1,DriverSetup=Model:59-200-010;", TAMRIX_ERROR_UNKNOWN_MODEL},
        {"Simulate=1,DriverSetup=Model:69-300-100;", TAMRIX_ERROR_UNKNOWN_MODEL},
        {"Simulate=1,DriverSetup=Model:40-999;", TAMRIX_ERROR_UNKNOWN_MODEL},
        {"Simulate=1,DriverSetup=Model", TAMRIX_ERROR_BAD_OPTION_VALUE},
        {"Simulate=maybe", TAMRIX_ERROR_BAD_OPTION_VALUE},
        {"Simulate=1,Bogus=1", TAMRIX_ERROR_BAD_OPTION_NAME},
        {"Simulate", TAMRIX_ERROR_MISSING_OPTION_VALUE},
        {"=1", TAMRIX_ERROR_MISSING_OPTION_NAME},
    };
    std::set<ViStatus> statuses;
    std::set<std::string> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ViSession vi = 12345;
        const ViStatus status = tamrix_InitWithOptions(kResource, VI_TRUE, VI_TRUE, c.options, &vi);
        EXPECT_EQ(status, c.status);
        EXPECT_LT(status, 0);
        EXPECT_EQ(vi, static_cast<ViSession>(VI_NULL));
        ViChar text[TAMRIX_ERROR_MESSAGE_SIZE];
        EXPECT_EQ(tamrix_error_message(VI_NULL, status, text), VI_SUCCESS);
        if (statuses.insert(status).second) texts.insert(text);
    }
    // A text of its own for each status (a refused model's names the model).
    EXPECT_EQ(texts.size(), statuses.size());
    EXPECT_NE(messageOf(TAMRIX_ERROR_UNKNOWN_MODEL).find("unknown model"), std::string::npos);
    EXPECT_NE(messageOf(TAMRIX_ERROR_RESOURCE_NOT_FOUND).find("Simulate=1"), std::string::npos);
}

TEST(EntryPoints, NullPointersAreRefused) {
    ViSession vi = VI_NULL;
    EXPECT_EQ(tamrix_InitWithOptions(kResource, VI_FALSE, VI_FALSE,
                                     optionsFor("40-110-021").c_str(), nullptr),
              TAMRIX_ERROR_NULL_POINTER);
    EXPECT_EQ(
        tamrix_InitWithOptions(nullptr, VI_FALSE, VI_FALSE, optionsFor("40-110-021").c_str(), &vi),
        TAMRIX_ERROR_NULL_POINTER);
    EXPECT_EQ(vi, static_cast<ViSession>(VI_NULL));
    EXPECT_EQ(tamrix_error_message(VI_NULL, 0, nullptr), TAMRIX_ERROR_NULL_POINTER);
}

// A closed handle, one never handed out and VI_NULL are all refused by every call.
TEST(EntryPoints, UnknownAndClosedHandlesAreInvalidSessions) {
    const ViSession closed = openModel("43-002-005");
    ASSERT_EQ(tamrix_close(closed), VI_SUCCESS);
    for (ViSession vi :
         {closed, static_cast<ViSession>(VI_NULL), static_cast<ViSession>(0xFFFFFFFF),
          static_cast<ViSession>(0x100 | (TAMRIX_MAX_SESSIONS + 1))}) {
        SCOPED_TRACE(vi);
        ViInt32 count = -7;
        ViChar name[100] = "untouched";
        EXPECT_EQ(tamrix_GetAttributeViInt32(vi, VI_NULL, TAMRIX_ATTR_CHANNEL_COUNT, &count),
                  TAMRIX_ERROR_INVALID_SESSION_HANDLE);
        EXPECT_EQ(count, -7);
        EXPECT_EQ(tamrix_GetChannelName(vi, 1, sizeof name, name),
                  TAMRIX_ERROR_INVALID_SESSION_HANDLE);
        EXPECT_STREQ(name, "untouched");
        EXPECT_EQ(tamrix_close(vi), TAMRIX_ERROR_INVALID_SESSION_HANDLE);
    }
}

// The table is bounded; close frees a slot, and a reused slot does not bring
// the old handle back to life.
TEST(EntryPoints, SessionsAreFreedAndReused) {
    std::vector<ViSession> open;
    for (int i = 0; i < TAMRIX_MAX_SESSIONS; ++i) open.push_back(openModel("66-000-001"));
    EXPECT_EQ(std::set<ViSession>(open.begin(), open.end()).size(), open.size());

    ViSession extra = 99;
    EXPECT_EQ(tamrix_InitWithOptions(kResource, VI_FALSE, VI_FALSE,
                                     optionsFor("40-110-021").c_str(), &extra),
              TAMRIX_ERROR_TOO_MANY_SESSIONS);
    EXPECT_EQ(extra, static_cast<ViSession>(VI_NULL));
    EXPECT_FALSE(messageOf(TAMRIX_ERROR_TOO_MANY_SESSIONS).empty());

    const ViSession freed = open[10];
    ASSERT_EQ(tamrix_close(freed), VI_SUCCESS);
    const ViSession reused = openModel("40-110-021");
    EXPECT_NE(reused, freed);
    EXPECT_EQ(reused & 0xFF, freed & 0xFF);  // the same slot
    ViInt32 count = 0;
    EXPECT_EQ(tamrix_GetAttributeViInt32(reused, "", TAMRIX_ATTR_CHANNEL_COUNT, &count),
              VI_SUCCESS);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(tamrix_close(freed), TAMRIX_ERROR_INVALID_SESSION_HANDLE);
    open[10] = reused;

    // The other sessions kept their own models.
    ASSERT_EQ(tamrix_GetAttributeViInt32(open[0], VI_NULL, TAMRIX_ATTR_CHANNEL_COUNT, &count),
              VI_SUCCESS);
    EXPECT_EQ(count, 6);
    for (ViSession vi : open) EXPECT_EQ(tamrix_close(vi), VI_SUCCESS);

    // Many more opens than slots, each closed: none may run out.
    for (int i = 0; i < 4 * TAMRIX_MAX_SESSIONS; ++i) {
        const ViSession vi = openModel("40-110-021");
        ASSERT_EQ(tamrix_close(vi), VI_SUCCESS);
    }
}

TEST(EntryPoints, ChannelIndexOutsideTheCountIsInvalidValue) {
    const ViSession vi = openModel("40-110-021");
    for (ViInt32 index : {0, -1, 33, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        ViChar name[100] = "untouched";
        EXPECT_EQ(tamrix_GetChannelName(vi, index, sizeof name, name), TAMRIX_ERROR_INVALID_VALUE);
        EXPECT_STREQ(name, "untouched");
    }
    EXPECT_NE(messageOf(TAMRIX_ERROR_INVALID_VALUE), "");
    tamrix_close(vi);
}

// The IVI-C string convention: size query, cut names, the needed size returned.
TEST(EntryPoints, ChannelNameBufferConvention) {
    const ViSession vi = openModel("40-110-021");
    EXPECT_EQ(tamrix_GetChannelName(vi, 10, 0, nullptr), 5);  // "ch10" and its terminator
    ViChar name[8];
    std::memset(name, 'Z', sizeof name);
    EXPECT_EQ(tamrix_GetChannelName(vi, 10, 3, name), 5);
    EXPECT_EQ(std::string(name, 4), std::string("ch\0Z", 4));
    EXPECT_EQ(tamrix_GetChannelName(vi, 10, 5, name), VI_SUCCESS);
    EXPECT_STREQ(name, "ch10");
    EXPECT_EQ(tamrix_GetChannelName(vi, 10, -1, name), TAMRIX_ERROR_INVALID_VALUE);
    EXPECT_EQ(tamrix_GetChannelName(vi, 10, 5, nullptr), TAMRIX_ERROR_NULL_POINTER);
    tamrix_close(vi);
}

TEST(EntryPoints, AttributeChecks) {
    const ViSession vi = openModel("40-110-021");
    ViInt32 value = -7;
    EXPECT_EQ(tamrix_GetAttributeViInt32(vi, VI_NULL, 1050005, &value),
              TAMRIX_ERROR_ATTRIBUTE_NOT_SUPPORTED);
    EXPECT_EQ(tamrix_GetAttributeViInt32(vi, "ch1", TAMRIX_ATTR_CHANNEL_COUNT, &value),
              TAMRIX_ERROR_CHANNEL_NAME_NOT_ALLOWED);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(tamrix_GetAttributeViInt32(vi, VI_NULL, TAMRIX_ATTR_CHANNEL_COUNT, nullptr),
              TAMRIX_ERROR_NULL_POINTER);
    tamrix_close(vi);
}

// error_message fills at most 256 bytes for any status, known or not, and
// every text is short enough for a caller's one-line error field.
TEST(EntryPoints, ErrorMessageStaysWithin256Bytes) {
    const ViStatus known[] = {VI_SUCCESS,
                              TAMRIX_ERROR_INVALID_VALUE,
                              TAMRIX_ERROR_ATTRIBUTE_NOT_SUPPORTED,
                              TAMRIX_ERROR_CHANNEL_NAME_NOT_ALLOWED,
                              TAMRIX_ERROR_MISSING_OPTION_NAME,
                              TAMRIX_ERROR_MISSING_OPTION_VALUE,
                              TAMRIX_ERROR_BAD_OPTION_NAME,
                              TAMRIX_ERROR_BAD_OPTION_VALUE,
                              TAMRIX_ERROR_OUT_OF_MEMORY,
                              TAMRIX_ERROR_NULL_POINTER,
                              TAMRIX_ERROR_INVALID_SESSION_HANDLE,
                              TAMRIX_ERROR_MODEL_MISSING,
                              TAMRIX_ERROR_UNKNOWN_MODEL,
                              TAMRIX_ERROR_TOO_MANY_SESSIONS,
                              TAMRIX_ERROR_RESOURCE_NOT_FOUND,
                              TAMRIX_WARN_UNKNOWN_STATUS};
    const ViStatus unknown[] = {INT_MIN,
                                -1,
                                1,
                                INT_MAX,
                                static_cast<ViStatus>(0xBFFA9999),
                                static_cast<ViStatus>(0x3FFA0001)};
    auto check = [](ViStatus status, ViStatus expectedReturn) {
        SCOPED_TRACE(status);
        char buffer[1000];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(tamrix_error_message(VI_NULL, status, buffer), expectedReturn);
        const std::size_t length = strnlen(buffer, sizeof buffer);
        EXPECT_LE(length, 42u) << buffer;
        EXPECT_GT(length, 0u);
        EXPECT_EQ(std::string(buffer + 256, sizeof buffer - 256),
                  std::string(sizeof buffer - 256, 'Z'));
    };
    for (ViStatus status : known) check(status, VI_SUCCESS);
    for (ViStatus status : unknown) check(status, TAMRIX_WARN_UNKNOWN_STATUS);
    EXPECT_EQ(messageOf(static_cast<ViStatus>(0xBFFA9999)), "tamrix: no text for error 0xBFFA9999");
    EXPECT_EQ(messageOf(1), "tamrix: no text for warning 0x00000001");
}

ViStatus openOptions(const std::string& options) {
    ViSession vi = VI_NULL;
    const ViStatus status =
        tamrix_InitWithOptions(kResource, VI_FALSE, VI_FALSE, options.c_str(), &vi);
    if (status == VI_SUCCESS) tamrix_close(vi);
    return status;
}

// The refused model is named in the text of the failure, which error_message
// is asked for without a session right after the open failed.
TEST(EntryPoints, UnknownModelTextNamesTheModel) {
    struct Case {
        std::string model;
        std::string text;
    };
    const Case cases[] = {
        {"49-100-001", "tamrix: unknown model 49-100-001"},
        {"40-999", "tamrix: unknown model 40-999"},
        // 42 characters at most: a long model is cut, never inside a UTF-8 character.
        {"49-110-021-ABCDEFGHIJKLMNOPQRSTUVWXYZ", "tamrix: unknown model 49-110-021-ABCDEF..."},
        {"40-110-021-X\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC",
         "tamrix: unknown model 40-110-021-X\xC3\xBC\xC3\xBC..."},
        {"40-110-021-\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC\xFC",
         "tamrix: unknown model 40-110-021-\xFC\xFC\xFC\xFC\xFC\xFC..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(openOptions(optionsFor(c.model)), TAMRIX_ERROR_UNKNOWN_MODEL);
        const std::string written = messageOf(TAMRIX_ERROR_UNKNOWN_MODEL);
        EXPECT_EQ(written, c.text);
        // What the driver wrote fits the error dialog's one line.
        EXPECT_LE(written.size(), 42u) << written;
    }
}

// Only the thread's last failure has details: a later failure of another kind
// leaves the generic text, and a second refused model replaces the first.
TEST(EntryPoints, OnlyTheLastFailureKeepsItsDetails) {
    ASSERT_EQ(openOptions(optionsFor("49-100-001")), TAMRIX_ERROR_UNKNOWN_MODEL);
    ASSERT_EQ(openOptions(optionsFor("59-200-010")), TAMRIX_ERROR_UNKNOWN_MODEL);
    EXPECT_EQ(messageOf(TAMRIX_ERROR_UNKNOWN_MODEL), "tamrix: unknown model 59-200-010");
    // A success changes nothing: the failure is still the last one.
    ASSERT_EQ(openOptions(optionsFor("40-110-021")), VI_SUCCESS);
    EXPECT_EQ(messageOf(TAMRIX_ERROR_UNKNOWN_MODEL), "tamrix: unknown model 59-200-010");
    ASSERT_EQ(openOptions("Simulate=1"), TAMRIX_ERROR_MODEL_MISSING);
    EXPECT_EQ(messageOf(TAMRIX_ERROR_UNKNOWN_MODEL), "tamrix: unknown model");
}

// Each thread reads the details of its own failures, whatever another thread
// refused in the meantime.
TEST(EntryPoints, FailureDetailsAreKeptPerThread) {
    ASSERT_EQ(openOptions(optionsFor("49-100-001")), TAMRIX_ERROR_UNKNOWN_MODEL);
    std::string otherText;
    std::thread other([&] {
        otherText = messageOf(TAMRIX_ERROR_UNKNOWN_MODEL);  // nothing failed there yet
        openOptions(optionsFor("69-300-100"));
    });
    other.join();
    EXPECT_EQ(otherText, "tamrix: unknown model");
    EXPECT_EQ(messageOf(TAMRIX_ERROR_UNKNOWN_MODEL), "tamrix: unknown model 49-100-001");
}

}  // namespace
