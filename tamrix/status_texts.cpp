/*
 * Turns status codes into short texts and adds the detail of the thread's last failure where the
 * table allows it. rememberFailure stores a status and its detail per thread, and writeStatusText
 * uses the detail only if asked for that same status. Because the stored failure is thread-local,
 * no lock is needed, but the text must be requested on the thread that failed.
 */
#include "status_texts.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "test_seam.h"

namespace tamrix {
namespace {

struct StatusText {
    ViStatus status;
    std::string_view text;
    // Put before the failure's detail when there is one; empty: no details.
    std::string_view detailPrefix = {};
};

static_assert(TAMRIX_MAX_SESSIONS == 64, "the text of TOO_MANY_SESSIONS names the limit");

// Searched from the top by status, so a code needs just one row. Only the unknown-model row has a
// prefix, and so only that text can carry a detail.
constexpr std::array<StatusText, 16> kStatusTexts{{
    {VI_SUCCESS, "Success: the operation completed."},
    {TAMRIX_ERROR_INVALID_VALUE, "IVI: invalid value for a parameter"},
    {TAMRIX_ERROR_ATTRIBUTE_NOT_SUPPORTED, "IVI: attribute not supported"},
    {TAMRIX_ERROR_CHANNEL_NAME_NOT_ALLOWED, "IVI: no channel name allowed here"},
    {TAMRIX_ERROR_MISSING_OPTION_NAME, "IVI: option string entry without a name"},
    {TAMRIX_ERROR_MISSING_OPTION_VALUE, "IVI: option string entry without a value"},
    {TAMRIX_ERROR_BAD_OPTION_NAME, "IVI: unknown option in the option string"},
    {TAMRIX_ERROR_BAD_OPTION_VALUE, "IVI: invalid value in the option string"},
    {TAMRIX_ERROR_OUT_OF_MEMORY, "IVI: out of memory"},
    {TAMRIX_ERROR_NULL_POINTER, "IVI: a required pointer is null"},
    {TAMRIX_ERROR_INVALID_SESSION_HANDLE, "IVI: the session handle is not valid"},
    {TAMRIX_ERROR_MODEL_MISSING, "tamrix: no DriverSetup=Model:<name>;"},
    {TAMRIX_ERROR_UNKNOWN_MODEL, "tamrix: unknown model", "tamrix: unknown model "},
    {TAMRIX_ERROR_TOO_MANY_SESSIONS, "tamrix: all 64 sessions are in use"},
    {TAMRIX_ERROR_RESOURCE_NOT_FOUND, "VISA: no instrument here; use Simulate=1"},
    {TAMRIX_WARN_UNKNOWN_STATUS, "VISA: warning: status code not known"},
}};

// The 4 leaves room after the prefix for "..." and at least one byte of detail. withDetail relies
// on it: a longer prefix would make its unsigned subtraction wrap around.
constexpr bool allTextsFit() {
    for (const StatusText& entry : kStatusTexts) {
        if (entry.text.size() > kMaxStatusTextLength) return false;
        if (entry.detailPrefix.size() + 4 > kMaxStatusTextLength) return false;
    }
    return true;
}
static_assert(allTextsFit());
// Strictly less, so that the terminator fits after the longest text.
static_assert(kMaxStatusTextLength < TAMRIX_ERROR_MESSAGE_SIZE);

constexpr char kHexDigits[] = "0123456789ABCDEF";

struct Failure {
    ViStatus status = VI_SUCCESS;
    std::string detail;
};

// Each thread sees only its own failures.
thread_local Failure t_lastFailure;

const StatusText* findStatus(ViStatus status) {
    for (const StatusText& entry : kStatusTexts) {
        if (entry.status == status) return &entry;
    }
    return nullptr;
}

// Cuts at the limit and adds the terminator, which string_view::copy does not write. The returned
// length tells the caller where to append.
std::size_t writeText(std::string_view text, ViChar* buffer) {
    const std::size_t length = text.copy(buffer, kMaxStatusTextLength);
    buffer[length] = '\0';
    return length;
}

// `prefix` and `detail`, the detail cut with "..." where the whole would not
// fit; the cut never splits a UTF-8 sequence.
std::string withDetail(std::string_view prefix, std::string_view detail) {
    innerFaultPoint();
    std::string text(prefix);
    // Past this line the detail is longer than `keep` + 3 bytes, so detail[keep] below is within
    // range.
    if (prefix.size() + detail.size() <= kMaxStatusTextLength) return text.append(detail);
    constexpr std::string_view kEllipsis = "...";
    // With the 22-byte prefix of the unknown-model row, 42 - 22 - 3 keeps 17 bytes. The loop steps
    // back while the first dropped byte is a UTF-8 continuation byte: a two-byte character at
    // offsets 16 and 17 lowers `keep` to 16 and is dropped whole.
    std::size_t keep = kMaxStatusTextLength - prefix.size() - kEllipsis.size();
    while (keep > 0 && (static_cast<unsigned char>(detail[keep]) & 0xC0) == 0x80) --keep;
    return text.append(detail.substr(0, keep)).append(kEllipsis);
}

}  // namespace

std::string_view knownStatusText(ViStatus status) {
    const StatusText* entry = findStatus(status);
    return entry ? entry->text : std::string_view();
}

// Copying the detail can throw when memory is short. The status is stored first, so it stays
// correct even then, and an empty detail selects the plain text.
void rememberFailure(ViStatus status, std::string_view detail) noexcept {
    t_lastFailure.status = status;
    try {
        t_lastFailure.detail.assign(detail);
    } catch (...) {
        t_lastFailure.detail.clear();  // the text goes without the detail
    }
}

bool writeStatusText(ViStatus status, ViChar* buffer) {
    if (const StatusText* entry = findStatus(status)) {
        const bool detailed = !entry->detailPrefix.empty() && status == t_lastFailure.status &&
                              !t_lastFailure.detail.empty();
        // Both branches become a string_view. The string made by withDetail lives until this
        // statement ends, so the text has to be copied within it.
        writeText(detailed ? withDetail(entry->detailPrefix, t_lastFailure.detail) : entry->text,
                  buffer);
        return true;
    }
    // Built by hand: the text must not depend on the caller's locale.
    std::size_t length = writeText(
        status < 0 ? "tamrix: no text for error 0x" : "tamrix: no text for warning 0x", buffer);
    // Unsigned, so that shifting a negative status brings in zeros rather than sign bits.
    const auto bits = static_cast<std::uint32_t>(status);
    // Eight digits, highest first; the first one overwrites the terminator from writeText. The
    // longer lead-in has 30 characters, so the whole stays at 38, within the limit.
    for (int shift = 28; shift >= 0; shift -= 4) {
        buffer[length++] = kHexDigits[(bits >> shift) & 0xF];
    }
    buffer[length] = '\0';
    return false;
}

}  // namespace tamrix
