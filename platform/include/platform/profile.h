// Private-profile ("INI") service: the three operations the card database
// uses, with the behaviour of the original platform, over a parsed-file cache.
//
// Files are named in Windows form or native form (see toNativePath). A parsed
// file stays cached while its size and modification time are unchanged, so
// reading many keys of one file costs about one parse. Writes change the cached
// model and are visible to every later read in this process at once; they
// reach the disk when the file is flushed (WritePrivateProfileStringA with
// null section, key and value, or flushProfile).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/profile_document.h"

// Copies the value of `key` in `section` of `file` into `buffer` (at most
// size-1 characters and a terminator) and returns the number copied. Copies
// `defaultValue` and returns its length when the file, section or key is
// missing or the value is empty. A missing file reads as empty.
int GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                             char* buffer, int size, const char* file);

// The decimal integer at the start of the value (optional sign, digits; 0 when
// there are none), or `defaultValue` when the key is missing.
int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* file);

// Creates the file, section and entry as needed, or replaces the entry's value.
// A new section goes after the existing ones, a new entry at the end of its
// section. A null value removes the key, a null key removes the section, and
// all three null flushes the file to disk. Returns false when a flush fails.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file);

namespace quillmar::profile {

// The cached model of `file` (empty when it is missing or unreadable).
std::shared_ptr<const ProfileDocument> load(const std::string& file);

// Writes unflushed changes of `file` to disk, replacing it atomically.
// Returns an empty string on success, otherwise the reason ("cannot write ...").
std::string flush(const std::string& file);

// Starts `file` over as an empty model (its disk copy is replaced at the next flush).
void reset(const std::string& file);

// Drops every cached file without flushing (tests use it to start clean).
void dropCache();

// How many times a file has been parsed in this process (for tests and benchmarks).
std::size_t parseCount();

}  // namespace quillmar::profile
