/* tamrix: simulated IVI-C switch driver for the maker's switching cards.
 *
 * The maker's own driver is a closed Windows library; quillmar only needs its
 * simulation mode, so this library implements that mode alone, in IVI-C form:
 * five entry points under the driver prefix "tamrix_".
 *
 * Option string (tamrix_InitWithOptions): comma-separated name=value entries,
 * names compared without regard to letter case, blanks around names and
 * values ignored. Known names: Simulate, RangeCheck, QueryInstrStatus, Cache,
 * RecordCoercions, InterchangeCheck (booleans: 1, 0, true, false, VI_TRUE,
 * VI_FALSE, any letter case) and DriverSetup, which takes everything after its
 * "=" to the end of the string, commas included, and so comes last. Its value
 * is a list of "key:value" items separated by ";"; the key Model (any case)
 * names the card model, other keys are ignored. Example:
 *   "Simulate=1,RangeCheck=1,QueryInstrStatus=0,Cache=1,DriverSetup=Model:40-110-021;"
 * Simulate defaults to 0, and without simulation there is no instrument to
 * open: the call fails with TAMRIX_ERROR_RESOURCE_NOT_FOUND.
 *
 * Known models: "AB-CDE-FGH", optionally followed by "-" and a suffix of ASCII
 * letters and digits ("52-611-002-LF"), where all of A..H are decimal digits,
 * A is 4, 5 or 6 and B is not 9. So families 49, 59 and 69 are unknown, as is
 * anything of another shape ("40-999"). The suffix (a variant such as a
 * lead-free build) does not change the channels.
 *
 * Channels of a known model, with s = CDE and v = FGH read as decimal numbers:
 *   B = 0, 1, 2 (single-pole switches): N = 8 * (1 + (s + v) % 8) channels,
 *       named "ch1" .. "chN".
 *   B = 3, 4 (matrix): R = 2 + s % 7 rows and C = 4 + v % 13 columns, R * C
 *       channels named row by row "r1c1", "r1c2", .. "r1cC", "r2c1", .. "rRcC".
 *   B = 5 (cross-point matrix): X = 4 + v % 13 x-lines and Y = 2 + s % 7
 *       y-lines, X * Y channels named "x1y1", "x1y2", .. "x1yY", "x2y1", ..
 *   B = 6, 7, 8 (changeover relays): K = 1 + (s + v) % 32 relays, 3 * K
 *       channels named "com1", "nc1", "no1", "com2", "nc2", "no2", ..
 * So "40-110-021" has 32 channels "ch1".."ch32" and "52-611-002-LF" 48
 * channels "ch1".."ch48". No name is longer than 99 characters.
 *
 * Status codes follow the IVI-C conventions: 0 is success, negative values
 * are errors (0xBFFA.... IVI range, 0xBFFA4000 and up specific to this
 * driver), positive values are warnings.
 */
#ifndef TAMRIX_TAMRIX_H
#define TAMRIX_TAMRIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* IVI-C base types (32-bit integers, 8-bit characters, 16-bit booleans). */
typedef int32_t ViInt32;
typedef uint32_t ViUInt32;
typedef int16_t ViInt16;
typedef uint16_t ViUInt16;
typedef char ViChar;
typedef ViUInt16 ViBoolean;
typedef ViInt32 ViStatus;
typedef ViUInt32 ViSession;
typedef ViUInt32 ViAttr;
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;

#define VI_NULL 0
#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)
#define VI_SUCCESS ((ViStatus)0)

/* IVI inherent attribute: the number of channels of the instrument. */
#define TAMRIX_ATTR_CHANNEL_COUNT ((ViAttr)1050203)

/* Statuses this library returns: the IVI-C standard ones, then its own. */
#define TAMRIX_ERROR_INVALID_VALUE ((ViStatus)0xBFFA0010)
#define TAMRIX_ERROR_ATTRIBUTE_NOT_SUPPORTED ((ViStatus)0xBFFA0012)
#define TAMRIX_ERROR_CHANNEL_NAME_NOT_ALLOWED ((ViStatus)0xBFFA0045)
#define TAMRIX_ERROR_MISSING_OPTION_NAME ((ViStatus)0xBFFA0049)
#define TAMRIX_ERROR_MISSING_OPTION_VALUE ((ViStatus)0xBFFA004A)
#define TAMRIX_ERROR_BAD_OPTION_NAME ((ViStatus)0xBFFA004B)
#define TAMRIX_ERROR_BAD_OPTION_VALUE ((ViStatus)0xBFFA004C)
#define TAMRIX_ERROR_OUT_OF_MEMORY ((ViStatus)0xBFFA0056)
#define TAMRIX_ERROR_NULL_POINTER ((ViStatus)0xBFFA0058)
#define TAMRIX_ERROR_INVALID_SESSION_HANDLE ((ViStatus)0xBFFA1190)
/* Simulation without a DriverSetup Model, or with an empty one. */
#define TAMRIX_ERROR_MODEL_MISSING ((ViStatus)0xBFFA4001)
/* A model outside the rule above. */
#define TAMRIX_ERROR_UNKNOWN_MODEL ((ViStatus)0xBFFA4002)
/* TAMRIX_MAX_SESSIONS sessions are open already. */
#define TAMRIX_ERROR_TOO_MANY_SESSIONS ((ViStatus)0xBFFA4003)
/* Simulate=0: VISA's "resource not found", as a real driver reports a missing instrument. */
#define TAMRIX_ERROR_RESOURCE_NOT_FOUND ((ViStatus)0xBFFF0011)
/* error_message of a code it has no text for. */
#define TAMRIX_WARN_UNKNOWN_STATUS ((ViStatus)0x3FFF0085)

#define TAMRIX_MAX_SESSIONS 64
#define TAMRIX_ERROR_MESSAGE_SIZE 256

/* The IVI-C calling convention (_VI_FUNC): __stdcall on 32-bit Windows, so
 * that the maker's library and ours are called alike; elsewhere there is one. */
#if defined(_WIN32) && !defined(_WIN64)
#define TAMRIX_CALL __stdcall
#else
#define TAMRIX_CALL
#endif

/* On Windows the library exports its entry points by ordinal through its
 * module-definition file, under their plain names. */
#if defined(TAMRIX_BUILDING_LIBRARY) && !defined(_WIN32)
#define TAMRIX_API __attribute__((visibility("default")))
#else
#define TAMRIX_API
#endif

/* Opens a simulated session. The resource name is not looked at beyond being
 * present; ID query and reset succeed at once in simulation. On success
 * stores a non-zero handle in *vi and returns VI_SUCCESS; on failure stores
 * VI_NULL and returns: TAMRIX_ERROR_NULL_POINTER (resourceName or vi null),
 * an option-string error (MISSING_OPTION_NAME, MISSING_OPTION_VALUE,
 * BAD_OPTION_NAME, BAD_OPTION_VALUE), TAMRIX_ERROR_RESOURCE_NOT_FOUND
 * (simulation off), TAMRIX_ERROR_MODEL_MISSING, TAMRIX_ERROR_UNKNOWN_MODEL or
 * TAMRIX_ERROR_TOO_MANY_SESSIONS (or TAMRIX_ERROR_OUT_OF_MEMORY). A null
 * option string reads as "". */
TAMRIX_API ViStatus TAMRIX_CALL tamrix_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery,
                                                       ViBoolean reset, ViConstString optionString,
                                                       ViSession* vi);

/* Reads TAMRIX_ATTR_CHANNEL_COUNT (channelName null or ""). Errors:
 * INVALID_SESSION_HANDLE, NULL_POINTER, CHANNEL_NAME_NOT_ALLOWED,
 * ATTRIBUTE_NOT_SUPPORTED (any other attribute); *value is then untouched. */
TAMRIX_API ViStatus TAMRIX_CALL tamrix_GetAttributeViInt32(ViSession vi, ViConstString channelName,
                                                           ViAttr attributeId, ViInt32* value);

/* Name of channel `index` (1 .. count), the IVI-C way: with bufferSize 0 only
 * the size the name needs (terminator included) is returned and name may be
 * null; a buffer too small gets bufferSize - 1 characters and a terminator,
 * and the needed size is returned (positive). Otherwise VI_SUCCESS. Errors:
 * INVALID_SESSION_HANDLE, INVALID_VALUE (index out of range or bufferSize
 * negative), NULL_POINTER (name null with bufferSize > 0). */
TAMRIX_API ViStatus TAMRIX_CALL tamrix_GetChannelName(ViSession vi, ViInt32 index,
                                                      ViInt32 bufferSize, ViChar name[]);

/* Writes the text of errorCode, at most 42 characters and a terminator (so
 * "Status xxxxxxxx - " and the text fit one line of about 60), for any code,
 * known or not; vi may be VI_NULL or any value. When errorCode is the last
 * failure of the calling thread, the text carries that failure's details:
 * for TAMRIX_ERROR_UNKNOWN_MODEL the model asked for ("tamrix: unknown model
 * 49-100-001", a long model cut with "..."). Each thread keeps its own last
 * failure, as the open that failed has no session to keep it in. Returns
 * VI_SUCCESS, TAMRIX_WARN_UNKNOWN_STATUS for a code it has no text of, or
 * TAMRIX_ERROR_NULL_POINTER when errorMessage is null. */
TAMRIX_API ViStatus TAMRIX_CALL tamrix_error_message(
    ViSession vi, ViStatus errorCode, ViChar errorMessage[TAMRIX_ERROR_MESSAGE_SIZE]);

/* Ends the session and frees its handle; the handle is invalid afterwards,
 * also once its slot serves a new session. Errors: INVALID_SESSION_HANDLE. */
TAMRIX_API ViStatus TAMRIX_CALL tamrix_close(ViSession vi);

#ifdef __cplusplus
}
#endif

#endif /* TAMRIX_TAMRIX_H */
