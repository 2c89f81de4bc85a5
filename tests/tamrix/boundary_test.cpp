// The entry points compiled into this test, where the library's test seam
// reaches them: a failure inside any of them (no memory, a lock refused)
// must come back as a status, never as an exception through the C boundary.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <system_error>

#include "tamrix/tamrix.h"
#include "test_seam.h"

namespace {

char kResource[] = "PXI4::12::INSTR";
const char kOptions[] = "Simulate=1,DriverSetup=Model:40-110-021;";

void noMemory() {
    throw std::bad_alloc();
}
void lockRefused() {
    throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
}

// Sets the fault for one call.
class InnerFault {
public:
    explicit InnerFault(void (*fault)()) { tamrix::setInnerFaultForTesting(fault); }
    ~InnerFault() { tamrix::setInnerFaultForTesting(nullptr); }
    InnerFault(const InnerFault&) = delete;
    InnerFault& operator=(const InnerFault&) = delete;
};

std::string messageOf(ViStatus status) {
    ViChar text[TAMRIX_ERROR_MESSAGE_SIZE];
    tamrix_error_message(VI_NULL, status, text);
    return text;
}

TEST(CBoundary, EveryEntryPointTurnsAFailureInsideIntoAStatus) {
    ViSession vi = VI_NULL;
    ASSERT_EQ(tamrix_InitWithOptions(kResource, VI_FALSE, VI_FALSE, kOptions, &vi), VI_SUCCESS);
    struct Case {
        const char* name;
        std::function<ViStatus()> call;
    };
    ViSession opened = 12345;
    ViInt32 count = -7;
    ViChar name[16] = "untouched";
    ViChar text[TAMRIX_ERROR_MESSAGE_SIZE] = "untouched";
    const Case cases[] = {
        {"InitWithOptions",
         [&] { return tamrix_InitWithOptions(kResource, VI_FALSE, VI_FALSE, kOptions, &opened); }},
        {"GetAttributeViInt32",
         [&] {
             return tamrix_GetAttributeViInt32(vi, VI_NULL, TAMRIX_ATTR_CHANNEL_COUNT, &count);
         }},
        {"GetChannelName", [&] { return tamrix_GetChannelName(vi, 1, sizeof name, name); }},
        // The text of a refused model carries the model: a text built.
        {"error_message",
         [&] { return tamrix_error_message(VI_NULL, TAMRIX_ERROR_UNKNOWN_MODEL, text); }},
        {"close", [&] { return tamrix_close(vi); }},
    };
    for (void (*fault)() : {noMemory, lockRefused}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ViSession refused = VI_NULL;
            ASSERT_EQ(tamrix_InitWithOptions(kResource, VI_FALSE, VI_FALSE,
                                             "Simulate=1,DriverSetup=Model:49-000-000;", &refused),
                      TAMRIX_ERROR_UNKNOWN_MODEL);
            ViStatus status = VI_SUCCESS;
            {
                const InnerFault inner(fault);
                EXPECT_NO_THROW(status = c.call());
            }
            EXPECT_EQ(status, TAMRIX_ERROR_OUT_OF_MEMORY);
            EXPECT_EQ(messageOf(status), "IVI: out of memory");
        }
    }
    // What a failed call may touch, it leaves empty; the rest as it was.
    EXPECT_EQ(opened, static_cast<ViSession>(VI_NULL));
    EXPECT_EQ(count, -7);
    EXPECT_EQ(std::string(name), "untouched");
    EXPECT_EQ(std::string(text), "");

    // Nothing stays locked or half done: the session still works and closes.
    EXPECT_EQ(tamrix_GetAttributeViInt32(vi, VI_NULL, TAMRIX_ATTR_CHANNEL_COUNT, &count),
              VI_SUCCESS);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(tamrix_close(vi), VI_SUCCESS);
    EXPECT_EQ(tamrix_close(vi), TAMRIX_ERROR_INVALID_SESSION_HANDLE);
}

}  // namespace
