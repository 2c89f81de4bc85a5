/* A stand-in for the maker's switch driver library, for the tests of a
 * Windows user's setup: written from the five entry points the programs
 * bind and what they rely on, and nothing of our simulator. It answers what
 * the simulator never does (a warning from the open, counts of zero and
 * below, a failing index between good ones, the longest names and texts),
 * checks every argument the programs must pass, and records every call in
 * the file named by QUILLMAR_MAKER_DRIVER_LOG, one line each:
 *
 *   init MODEL STATUS SESSION    close SESSION
 *   count SESSION COUNT          name SESSION INDEX STATUS
 *   text SESSION STATUS          broken WHAT (an argument check that failed)
 *
 * Statuses and sessions are lower-case hexadecimal. Calls with a broken
 * argument answer kBrokenArgument and change nothing. */
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* IVI-C's types and calling convention, as a 32-bit caller passes them. */
typedef long MakerStatus;
typedef unsigned long MakerSession;

#define MAKER_CALL __stdcall

enum {
    kChannelCountAttribute = 1050203,
    kNameBufferSize = 100,
    kMostSessions = 64,
};

static const MakerStatus kOpenWarning = 0x3FFA4001L;
static const MakerStatus kUnknownModel = (MakerStatus)0xBFFA0012UL;
static const MakerStatus kOpenFailure = (MakerStatus)0xBFFA0011UL;
static const MakerStatus kNameFailure = (MakerStatus)0xBFFA4002UL;
static const MakerStatus kBrokenArgument = (MakerStatus)0xBFFF0000UL;

static const char kResource[] = "PXI4::12::INSTR";
static const char kOptionsBefore[] =
    "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:";

/* The models this library knows: their channel count, and the index that
 * fails (0: none). */
struct Model {
    const char* name;
    long count;
    long failingIndex;
};

static const struct Model kModels[] = {
    {"MK-4", 4, 0},    {"MK-LONG", 2, 0}, {"MK-GAP", 3, 2},  {"MK-NONE", 0, 0},
    {"MK-NEG", -2, 0}, {"MK-WARN", 4, 0}, {"MK-FAIL", 4, 0},
};

struct Session {
    MakerSession id;
    const struct Model* model;
};

static struct Session sessions[kMostSessions];
static MakerSession nextSession = 0x4D4B0001UL;

static void record(const char* format, ...) {
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("QUILLMAR_MAKER_DRIVER_LOG", path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    FILE* log = fopen(path, "ab");
    if (!log) return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(log, format, arguments);
    va_end(arguments);
    fputc('\n', log);
    fclose(log);
}

static struct Session* sessionOf(MakerSession id) {
    for (int i = 0; i < kMostSessions; ++i) {
        if (id != 0 && sessions[i].id == id) return &sessions[i];
    }
    return NULL;
}

static MakerStatus broken(const char* what) {
    record("broken %s", what);
    return kBrokenArgument;
}

MakerStatus MAKER_CALL maker_init_with_options(char* resource, unsigned short idQuery,
                                               unsigned short reset, const char* options,
                                               MakerSession* session) {
    if (!session) return broken("init: no place for the session");
    *session = 0;
    if (!resource || strcmp(resource, kResource) != 0) return broken("init: resource name");
    if (idQuery != 0) return broken("init: ID query asked for");
    if (reset != 0) return broken("init: reset asked for");
    const size_t before = sizeof kOptionsBefore - 1;
    const size_t length = options ? strlen(options) : 0;
    if (!options || length < before + 1 || strncmp(options, kOptionsBefore, before) != 0 ||
        options[length - 1] != ';') {
        return broken("init: option string");
    }
    /* The buffer the option string is made in holds 200 characters. */
    if (length > 199) return broken("init: option string longer than its buffer");
    const char* model = options + before;
    const size_t modelLength = length - before - 1;

    const struct Model* known = NULL;
    for (size_t i = 0; i < sizeof kModels / sizeof kModels[0]; ++i) {
        if (strlen(kModels[i].name) == modelLength &&
            strncmp(kModels[i].name, model, modelLength) == 0)
            known = &kModels[i];
    }
    MakerStatus status = 0;
    if (!known)
        status = kUnknownModel;
    else if (strcmp(known->name, "MK-FAIL") == 0)
        status = kOpenFailure;
    else if (strcmp(known->name, "MK-WARN") == 0)
        status = kOpenWarning;
    if (status == 0) {
        struct Session* slot = NULL;
        for (int i = 0; !slot && i < kMostSessions; ++i) {
            if (sessions[i].id == 0) slot = &sessions[i];
        }
        if (!slot) return broken("init: more sessions open than any caller needs");
        slot->id = nextSession++;
        slot->model = known;
        *session = slot->id;
    }
    record("init %.*s %lx %lx", (int)modelLength, model, (unsigned long)status, *session);
    return status;
}

MakerStatus MAKER_CALL maker_get_attribute_int32(MakerSession session, const char* channel,
                                                 unsigned long attribute, long* value) {
    const struct Session* open = sessionOf(session);
    if (!open) return broken("count: session not open");
    if (channel != NULL) return broken("count: a channel name");
    if (attribute != kChannelCountAttribute) return broken("count: attribute");
    if (!value) return broken("count: no place for the value");
    *value = open->model->count;
    record("count %lx %ld", session, *value);
    return 0;
}

MakerStatus MAKER_CALL maker_get_channel_name(MakerSession session, long index, long bufferSize,
                                              char* name) {
    const struct Session* open = sessionOf(session);
    if (!open) return broken("name: session not open");
    if (index < 1 || index > open->model->count) return broken("name: index out of range");
    if (bufferSize != kNameBufferSize) return broken("name: buffer size");
    if (!name) return broken("name: no buffer");
    MakerStatus status = 0;
    if (index == open->model->failingIndex) {
        status = kNameFailure;
        name[0] = '\0';
    } else if (strcmp(open->model->name, "MK-LONG") == 0 && index == 1) {
        /* The longest name the buffer holds: 99 characters. */
        memset(name, 'L', kNameBufferSize - 1);
        name[kNameBufferSize - 1] = '\0';
    } else {
        snprintf(name, (size_t)bufferSize, "%s/K%ld (maker)", open->model->name, index);
    }
    record("name %lx %ld %lx", session, index, (unsigned long)status);
    return status;
}

MakerStatus MAKER_CALL maker_error_message(MakerSession session, MakerStatus status,
                                           char* message) {
    if (session != 0) return broken("text: a session given");
    if (!message) return broken("text: no buffer");
    const char* text = "Unknown status code (maker)";
    char longest[256];
    if (status == kOpenWarning) text = "Maker warning: the simulated card answered late";
    if (status == kOpenFailure) text = "Maker error: the simulated card refuses to open";
    if (status == kUnknownModel) text = "Maker error: no such model";
    if (status == kNameFailure) {
        /* The longest text the library writes: 255 characters. */
        memset(longest, '.', sizeof longest - 1);
        longest[sizeof longest - 1] = '\0';
        const char head[] = "Maker error: the channel has no name";
        memcpy(longest, head, sizeof head - 1);
        longest[sizeof longest - 2] = '!';
        text = longest;
    }
    strcpy(message, text);
    record("text %lx %lx", session, (unsigned long)status);
    return 0;
}

MakerStatus MAKER_CALL maker_close(MakerSession session) {
    struct Session* open = sessionOf(session);
    if (!open) return broken("close: session not open");
    open->id = 0;
    record("close %lx", session);
    return 0;
}
