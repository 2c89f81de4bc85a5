// The private-profile ("INI") service: the platform's three operations on
// profile files, with the platform's reading rules, over parsed files that an
// explicit store keeps. Whoever reads or writes profile files (the dialog, the
// command-line tool, a test) creates a store and owns it; a store serves one
// thread.
//
// Reading. Files are named in Windows or native form (see toNativePath). A
// store looks at a file (one stat) once per operation: within an Operation
// every read of a file comes from one parse; outside one, each call is an
// operation of its own. A parse is kept while the file's size, modification
// time and inode stay the same and this process has replaced no file since.
//
// Writing. Writes change the store's model of the file and are seen by every
// later read through the same store; they reach the disk only when committed
// (all-null WritePrivateProfileStringA, or commit), atomically. When the disk
// copy changed meanwhile, the pending writes are applied again on top of it.
// A failed commit drops the pending writes. Destroying a store never writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/profile_document.h"

namespace quillmar {

// A value as the reader takes it, before any cut to a buffer: it ends at a
// NUL, is trimmed of blanks, and a text of at least two characters between a
// pair of the same quote (" or ') loses the pair.
std::string_view unquotedProfileValue(std::string_view value);

class ProfileStore {
public:
    ProfileStore();
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // Copies the value of `key` in `section` of `file` into `buffer` and
    // returns the number of characters copied. The value is trimmed of blanks
    // and ends at a NUL; a value of at least two characters between a pair of
    // the same quote (" or ') loses the pair. At most size-1 characters are
    // copied; for a quoted value the cut counts from the opening quote and,
    // when the buffer holds that whole text, the closing quote is not copied.
    // Copies `defaultValue` when the file, section or key is missing or the
    // value is empty. A null section lists the section names, a null key the
    // keys of the section, each ended by a NUL, the list by a second one.
    int GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, int size, const char* file);

    // The decimal integer at the start of the value's first 29 characters
    // (quotes removed): characters up to 0x20 skipped, one sign, the digits,
    // wrapped modulo 2^32; 0 when there are no digits. `defaultValue` when the
    // key is missing or its value empty.
    int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                              const char* file);

    // Creates the section and entry as needed, or replaces the entry's value
    // (a new section goes after the existing ones, a new entry at the end of
    // its section). A null value removes the key (its first entry: a later
    // entry of the same key then reads), a null key every section of that
    // name. All three null commits the file: returns false when that fails.
    bool WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                    const char* file);

    // Writes the pending changes of `file` to disk, replacing it atomically
    // (done at once when nothing is pending). On failure the message names
    // the file and the reason; either way nothing stays pending. `links`
    // says what becomes of a symbolic link at the file (see LinkAtPath).
    FileResult commit(const std::string& file, LinkAtPath links = LinkAtPath::WriteItsTarget);

    // Starts `file` over as an empty file, pending until committed.
    void startOver(const std::string& file);

    // The current parse of `file` (empty when it is missing or unreadable),
    // pending writes included, as a document of the caller's own: it shares
    // the store's text and section records and keeps its own caches, so it
    // serves one thread, and later writes through the store leave it as it is.
    std::unique_ptr<const ProfileDocument> document(const std::string& file);

    // How the store's parse of `file` has read its sections so far (nothing
    // when the store holds none): for tests and benchmarks.
    ProfileReadPaths readPaths(const std::string& file) const;

    // A store for another thread that reads `file` from the parse this one
    // holds (see ProfileDocument::copy), so that a walk over many
    // sections can go on two threads; nullptr when the parse cannot be shared.
    // It reads that parse for as long as it lives, never the file again.
    std::unique_ptr<ProfileStore> readerFor(const std::string& file);

    // While one exists, each file is looked at once: the reads of one
    // operation come from one consistent parse.
    class [[nodiscard]] Operation {
    public:
        explicit Operation(ProfileStore& store);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        ProfileStore& m_store;
    };

    // Drops every parse that holds no pending writes: the next read of those
    // files parses them again (a cold start, for benchmarks).
    void forgetParses();

    // Drops the parse of `file` unless it holds pending writes, and with it
    // the store's hold on the file: Windows replaces no file that is open,
    // so a writer of `file` other than this store calls it first.
    void forgetParse(const std::string& file);

    // How often a file was parsed and looked at (stat) by this store.
    std::size_t parseCount() const { return m_parses; }
    std::size_t lookCount() const { return m_looks; }

private:
    struct Write;
    struct CachedFile;

    CachedFile& entry(const char* file);
    CachedFile& current(const char* file);
    void reread(CachedFile& cached);
    void evict();

    std::list<CachedFile> m_files;  // most recently used first
    std::uint64_t m_operation = 0;
    int m_depth = 0;
    std::size_t m_parses = 0;
    std::size_t m_looks = 0;
};

// Walks of fewer items than this stay on one thread:
// docs/performance.md#two-threads
inline constexpr std::size_t kItemsForTwoThreads = 8192;

// Runs `read(store, first, last)` over the items [0, count) of a walk that
// reads `file`: a long walk in two halves at once, the second through a
// reader that shares `profile`'s parse; otherwise all through `profile`.
template <class Read>
void readInTwoHalves(ProfileStore& profile, const std::string& file, std::size_t count, Read read) {
    const std::unique_ptr<ProfileStore> reader =
        count >= kItemsForTwoThreads ? profile.readerFor(file) : nullptr;
    if (!reader) {
        read(profile, std::size_t{0}, count);
        return;
    }
    const std::size_t half = count / 2;
    auto secondHalf = std::async(std::launch::async, [&] { read(*reader, half, count); });
    read(profile, std::size_t{0}, half);
    secondHalf.get();
}

}  // namespace quillmar
