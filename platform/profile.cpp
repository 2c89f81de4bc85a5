/*
 * Serves reads and writes of profile entries from a small in-memory cache that the entry points
 * share. A request's path is made native, then matched to a cached document, which is read again
 * when its file's stamp has changed. Writes change the cached document and mark it dirty; disk
 * sees them at an explicit flush, on eviction or at exit. One mutex guards the look-ups, and
 * callers share ownership of the document, so it can outlive its cache entry.
 */
#include "platform/profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "platform/file_io.h"
#include "platform/numbers.h"
#include "platform/paths.h"

namespace quillmar::profile {
namespace {

struct CachedFile {
    std::string path;  // native
    std::shared_ptr<ProfileDocument> document;
    // Empty when no file could be stamped; two empty stamps match, so a file still missing keeps
    // its empty document.
    std::optional<FileStamp> stamp;  // of the disk copy the model was read from or written to
    bool dirty = false;              // holds writes not yet on disk
};

// A few recently used files; a dirty one is never dropped unflushed.
constexpr std::size_t kCacheCapacity = 8;

class Cache {
public:
    Cache() {
        std::atexit([] { instance().flushAll(); });
    }

    // Never destroyed, so the exit-time flush can still reach it.
    static Cache& instance() {
        static Cache* cache = new Cache;
        return *cache;
    }

    std::shared_ptr<ProfileDocument> document(std::string_view file) {
        std::lock_guard lock(m_mutex);
        return entry(native(file)).document;
    }

    std::shared_ptr<ProfileDocument> documentForWriting(std::string_view file) {
        std::lock_guard lock(m_mutex);
        CachedFile& cached = entry(native(file));
        // Set before the caller edits, so entry() keeps handing out this document instead of
        // reading the disk again.
        cached.dirty = true;
        return cached.document;
    }

    std::string flush(const std::string& file) {
        std::lock_guard lock(m_mutex);
        const std::string path = native(file);
        const auto found = std::find_if(m_files.begin(), m_files.end(),
                                        [&](const CachedFile& f) { return f.path == path; });
        if (found == m_files.end() || !found->dirty) return {};
        return flushEntry(*found);
    }

    void reset(const std::string& file) {
        std::lock_guard lock(m_mutex);
        // Takes the entry's place in the cache; a reader already holding the old document keeps it
        // unchanged.
        CachedFile& cached = entry(native(file));
        cached.document = std::make_shared<ProfileDocument>();
        cached.dirty = true;
    }

    // Discards unflushed writes as well; documents already handed out live on with their holders.
    void drop() {
        std::lock_guard lock(m_mutex);
        m_files.clear();
    }

    void flushAll() {
        std::lock_guard lock(m_mutex);
        for (CachedFile& cached : m_files) {
            if (cached.dirty) flushEntry(cached);
        }
    }

    std::size_t parses() const { return m_parses; }

private:
    // Expects m_mutex held, as the other private helpers do: it is not recursive, so they must not
    // call the public methods that lock it. After a failed write the entry stays dirty, and a
    // later flush tries again.
    std::string flushEntry(CachedFile& cached) {
        std::string error = writeFileAtomic(cached.path, cached.document->serialize());
        if (error.empty()) {
            cached.dirty = false;
            // Without the new stamp, entry() would take our own write for an outside change and
            // parse the file again.
            cached.stamp = statRegularFile(cached.path);
        }
        return error;
    }

    // The native form of `file`; the last one asked for is remembered, since
    // callers ask for the same file many times in a row.
    const std::string& native(std::string_view file) {
        if (file != m_lastFile) {
            m_lastFile.assign(file);
            m_lastNative = toNativePath(file);
        }
        return m_lastNative;
    }

    // The current model of `path`, most recently used first.
    CachedFile& entry(const std::string& path) {
        auto found = std::find_if(m_files.begin(), m_files.end(),
                                  [&](const CachedFile& f) { return f.path == path; });
        if (found != m_files.end()) {
            m_files.splice(m_files.begin(), m_files, found);
            CachedFile& cached = m_files.front();
            // A dirty document wins over a file changed on disk, since reading again would lose
            // its writes.
            if (cached.dirty || statRegularFile(path) == cached.stamp) return cached;
            m_files.pop_front();
        }
        // Stamp before reading: a change during the read shows at the next call.
        CachedFile fresh{path, nullptr, statRegularFile(path), false};
        auto bytes = fresh.stamp ? readWholeFile(path) : std::nullopt;
        fresh.document =
            bytes ? std::shared_ptr<ProfileDocument>(ProfileDocument::parse(std::move(*bytes)))
                  : std::make_shared<ProfileDocument>();
        ++m_parses;
        m_files.push_front(std::move(fresh));
        evict();
        return m_files.front();
    }

    // Walks from the least recently used end and stops before the front, which entry() is about to
    // return. With nine entries the ninth is flushed if dirty, then erased; if its write fails it
    // stays and the eighth is tried, so failed writes can leave the list above capacity.
    void evict() {
        for (auto it = std::prev(m_files.end());
             m_files.size() > kCacheCapacity && it != m_files.begin();) {
            // Steps back first, since erasing invalidates the victim's iterator.
            auto victim = it--;
            if (victim->dirty) flushEntry(*victim);
            if (!victim->dirty) m_files.erase(victim);
        }
    }

    std::mutex m_mutex;
    std::string m_lastFile, m_lastNative;
    std::list<CachedFile> m_files;
    std::size_t m_parses = 0;
};

}  // namespace

std::shared_ptr<const ProfileDocument> load(const std::string& file) {
    return Cache::instance().document(file);
}
std::string flush(const std::string& file) {
    return Cache::instance().flush(file);
}
void reset(const std::string& file) {
    Cache::instance().reset(file);
}
void dropCache() {
    Cache::instance().drop();
}
std::size_t parseCount() {
    return Cache::instance().parses();
}

}  // namespace quillmar::profile

using quillmar::ProfileDocument;
namespace profile = quillmar::profile;

namespace {

// Cuts to fit and returns the length without the terminator: "quill" into 4 bytes leaves "qui" and
// returns 3. A size of 1 gets just the terminator.
int copyOut(std::string_view text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    text = text.substr(0, text.find('\0'));  // the caller's C string ends at a NUL
    const int count = static_cast<int>(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

// A list of names, each with its terminator and one more at the end, cut to fit.
int copyNames(const std::vector<std::string_view>& names, char* buffer, int size) {
    if (buffer == nullptr || size < 2) return 0;
    std::string list;
    for (auto name : names) list.append(name).push_back('\0');
    // Two bytes are kept for the closing NULs: "ab" and "cd" make a 6-byte list, so a size of 6
    // takes "ab", a NUL and "c", and returns 4.
    const int count = static_cast<int>(std::min<std::size_t>(list.size(), size - 2));
    std::memcpy(buffer, list.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    buffer[count + 1] = '\0';
    return count;
}

}  // namespace

int GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                             char* buffer, int size, const char* file) {
    if (file == nullptr) return copyOut(defaultValue ? defaultValue : "", buffer, size);
    const auto document = profile::Cache::instance().document(file);
    if (section == nullptr) {
        std::vector<std::string_view> names;
        for (const auto& s : document->sections()) {
            if (s.hasHeader) names.push_back(s.name);
        }
        return copyNames(names, buffer, size);
    }
    if (key == nullptr) {
        std::vector<std::string_view> keys;
        if (const auto* s = document->findSection(section)) {
            for (const auto& line : s->lines) {
                if (line.isEntry) keys.push_back(line.key);
            }
        }
        return copyNames(keys, buffer, size);
    }
    const auto value = document->findValue(section, key);
    // An empty value gives the default here, whereas GetPrivateProfileIntA falls back only when
    // the entry is missing.
    if (!value || value->empty()) return copyOut(defaultValue ? defaultValue : "", buffer, size);
    return copyOut(*value, buffer, size);
}

int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                          const char* file) {
    if (section == nullptr || key == nullptr || file == nullptr) return defaultValue;
    const auto value = profile::Cache::instance().document(file)->findValue(section, key);
    if (!value) return defaultValue;
    return quillmar::parseLeadingInt(*value);
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file) {
    if (file == nullptr) return false;
    if (section == nullptr && key == nullptr && value == nullptr) {
        return profile::flush(file).empty();
    }
    if (section == nullptr) return false;
    const auto document = profile::Cache::instance().documentForWriting(file);
    // A null key removes the whole section, even when a value is given.
    if (key == nullptr) {
        document->removeSection(section);
    } else if (value == nullptr) {
        document->removeKey(section, key);
    } else {
        document->setValue(section, key, value);
    }
    // True means the change is held in memory; a later failure to write it shows only in a flush.
    return true;
}
