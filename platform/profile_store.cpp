#include "platform/profile_store.h"

#include <algorithm>
#include <cstring>

#include "platform/paths.h"

namespace quillmar {
namespace {

// A few recently used files (a command or the dialog uses one or two); one
// with pending writes is never dropped. A bound, not a tuned size:
// docs/performance.md lists it among the sizes that are no trick.
constexpr std::size_t kCachedFiles = 8;

// GetPrivateProfileIntA reads the integer from this many characters of the
// value, as the platform's does: longer digit strings are cut there.
constexpr std::size_t kIntegerCharactersRead = 29;

int copyText(std::string_view text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const int count = static_cast<int>(std::min<std::size_t>(text.size(), size - 1));
    if (count > 0) std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

// The value as the caller's buffer receives it: ends at a NUL, blanks
// trimmed, an outer pair of the same quote removed, cut to size-1.
bool isQuoted(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

std::string_view readableValue(std::string_view value) {
    // Values are short: a plain loop beats a call to find the NUL.
    std::size_t length = 0;
    while (length < value.size() && value[length] != '\0') ++length;
    return trimProfileBlanks(value.substr(0, length));
}

// Copies a readable value (see readableValue) into the caller's buffer.
int copyValue(std::string_view value, char* buffer, int size) {
    if (!isQuoted(value)) return copyText(value, buffer, size);
    // The cut counts from the opening quote; the closing one is dropped only
    // when the buffer reaches it.
    const std::string_view afterQuote = value.substr(1);
    int count = copyText(afterQuote, buffer, size);
    if (buffer != nullptr && size > 0 && static_cast<std::size_t>(size) >= afterQuote.size()) {
        count = std::max(count - 1, 0);
        buffer[count] = '\0';
    }
    return count;
}

// A list of names as the caller's buffer receives it: each name copied in
// with its terminator, so the list owns its bytes and outlives whatever
// section read the names came from.
class NameList {
public:
    void add(std::string_view name) { m_bytes.append(name).push_back('\0'); }

    // Copies the list and one more terminator, cut to fit.
    int copyTo(char* buffer, int size) const {
        if (buffer == nullptr || size < 2) return 0;
        const int count = static_cast<int>(std::min<std::size_t>(m_bytes.size(), size - 2));
        std::memcpy(buffer, m_bytes.data(), static_cast<std::size_t>(count));
        buffer[count] = '\0';
        buffer[count + 1] = '\0';
        return count;
    }

private:
    std::string m_bytes;
};

// The platform's integer reading of an already copied value.
int leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

}  // namespace

std::string_view unquotedProfileValue(std::string_view value) {
    value = readableValue(value);
    return isQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

namespace {

// A write as WritePrivateProfileString does it: a missing key removes the
// section, a missing value the key.
void applyWrite(ProfileDocument& document, std::string_view section, const char* key,
                const char* value) {
    if (key == nullptr) {
        document.removeSection(section);
    } else if (value == nullptr) {
        document.removeKey(section, key);
    } else {
        document.setValue(section, key, value);
    }
}

}  // namespace

// One write, kept to be applied again when the disk copy changes before the
// commit.
struct ProfileStore::Write {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;

    void applyTo(ProfileDocument& document) const {
        applyWrite(document, section, key ? key->c_str() : nullptr,
                   key && value ? value->c_str() : nullptr);
    }
};

struct ProfileStore::CachedFile {
    std::string name;                           // as the caller named it
    std::string path;                           // native
    std::unique_ptr<ProfileDocument> document;  // the store's own, never shared
    std::optional<FileStamp> stamp;             // of the disk copy the document came from
    std::uint64_t filesWritten = 0;             // filesWrittenSoFar() when it was read
    std::uint64_t lookedAt = 0;                 // the operation that last looked at it
    bool startedOver = false;                   // the pending writes begin from an empty file
    bool pinned = false;                        // a reader's: read as shared, never looked at again
    std::vector<Write> writes;                  // the pending writes, unless startedOver

    // Holds writes not yet committed.
    bool pending() const { return startedOver || !writes.empty(); }
};

ProfileStore::ProfileStore() = default;
ProfileStore::~ProfileStore() = default;

ProfileStore::Operation::Operation(ProfileStore& store) : m_store(store) {
    if (m_store.m_depth++ == 0) ++m_store.m_operation;
}

ProfileStore::Operation::~Operation() {
    --m_store.m_depth;
}

ProfileStore::CachedFile& ProfileStore::entry(const char* file) {
    // Calls come in runs on one file: one pass over the name settles it.
    if (!m_files.empty() && std::strcmp(m_files.front().name.c_str(), file) == 0) {
        return m_files.front();
    }
    const std::string path = toNativePath(file);
    auto found = std::find_if(m_files.begin(), m_files.end(),
                              [&](const CachedFile& cached) { return cached.path == path; });
    if (found == m_files.end()) {
        CachedFile fresh;
        fresh.name = file;
        fresh.path = path;
        m_files.push_front(std::move(fresh));
        evict();
    } else {
        m_files.splice(m_files.begin(), m_files, found);
        m_files.front().name = file;
    }
    return m_files.front();
}

void ProfileStore::evict() {
    while (m_files.size() > kCachedFiles) {
        auto victim = m_files.end();
        for (auto it = std::next(m_files.begin()); it != m_files.end(); ++it) {
            if (!it->pending()) victim = it;
        }
        if (victim == m_files.end()) return;
        m_files.erase(victim);
    }
}

void ProfileStore::reread(CachedFile& cached) {
    const std::uint64_t written = filesWrittenSoFar();
    std::optional<FileStamp> stamp;
    std::unique_ptr<ProfileDocument> opened = ProfileDocument::open(cached.path, nullptr, &stamp);
    cached.document = opened ? std::move(opened) : std::make_unique<ProfileDocument>();
    cached.stamp = stamp;
    cached.filesWritten = written;
    cached.pinned = false;
    ++m_parses;
    // Another program's change comes first, ours on top of it.
    for (const Write& write : cached.writes) write.applyTo(*cached.document);
}

ProfileStore::CachedFile& ProfileStore::current(const char* file) {
    CachedFile& cached = entry(file);
    if (m_depth == 0) ++m_operation;  // a call of its own
    if (cached.document && (cached.pinned || cached.lookedAt == m_operation)) return cached;
    cached.lookedAt = m_operation;
    if (cached.startedOver) return cached;  // the disk copy does not matter
    ++m_looks;
    const bool unchanged = cached.document && statRegularFile(cached.path) == cached.stamp &&
                           filesWrittenSoFar() == cached.filesWritten;
    if (!unchanged) reread(cached);
    return cached;
}

int ProfileStore::GetPrivateProfileStringA(const char* section, const char* key,
                                           const char* defaultValue, char* buffer, int size,
                                           const char* file) {
    const auto fallback = [&] { return copyText(defaultValue ? defaultValue : "", buffer, size); };
    if (file == nullptr) return fallback();
    const ProfileDocument& document = *current(file).document;
    if (section == nullptr) {
        NameList names;
        for (std::size_t i = 0; i < document.sectionCount(); ++i) {
            if (document.hasHeader(i)) names.add(document.sectionName(i));
        }
        return names.copyTo(buffer, size);
    }
    if (key == nullptr) {
        NameList keys;
        if (const auto index = document.findSection(section)) {
            // The names view the read's text: copied while it lives.
            const ProfileDocument::SectionEntries read = document.entries(*index);
            for (const auto& entry : read.entries) keys.add(entry.key);
        }
        return keys.copyTo(buffer, size);
    }
    const auto value = document.findValue(section, key);
    const std::string_view readable = value ? readableValue(*value) : std::string_view();
    if (readable.empty()) return fallback();
    return copyValue(readable, buffer, size);
}

int ProfileStore::GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                                        const char* file) {
    if (section == nullptr || key == nullptr || file == nullptr) return defaultValue;
    const auto value = current(file).document->findValue(section, key);
    if (!value) return defaultValue;
    const std::string_view text = unquotedProfileValue(*value);
    if (text.empty()) return defaultValue;
    return leadingInteger(text.substr(0, kIntegerCharactersRead));
}

bool ProfileStore::WritePrivateProfileStringA(const char* section, const char* key,
                                              const char* value, const char* file) {
    if (file == nullptr) return false;
    if (section == nullptr && key == nullptr && value == nullptr) return commit(file).ok;
    if (section == nullptr) return false;
    CachedFile& cached = current(file);
    // Nobody else holds the store's document: document() and readerFor()
    // hand out copies.
    applyWrite(*cached.document, section, key, key ? value : nullptr);
    // A file started over owes nothing to the disk copy: no replay needed.
    if (!cached.startedOver) {
        cached.writes.push_back(
            Write{section, key ? std::optional<std::string>(key) : std::nullopt,
                  key && value ? std::optional<std::string>(value) : std::nullopt});
    }
    return true;
}

void ProfileStore::startOver(const std::string& file) {
    CachedFile& cached = entry(file.c_str());
    cached.document = std::make_unique<ProfileDocument>();
    cached.startedOver = true;
    cached.writes.clear();
}

FileResult ProfileStore::commit(const std::string& file, LinkAtPath links) {
    CachedFile& cached = entry(file.c_str());
    if (!cached.pending()) return {};
    if (!cached.startedOver) {
        // Bring in what another program wrote since we read the file.
        ++m_looks;
        if (statRegularFile(cached.path) != cached.stamp ||
            filesWrittenSoFar() != cached.filesWritten) {
            reread(cached);
        }
    }
    // Written as it is made: a copy of a large file in memory first would
    // cost more than the writing.
    AtomicFileWriter writer(cached.path, links);
    cached.document->writeTo(writer);
    // The parse may hold the file open; Windows replaces no file that is
    // open, so it goes before the new file takes the name. Reads go on from a
    // fresh parse below either way.
    cached.document.reset();
    FileResult written = writer.commit();
    cached.startedOver = false;
    cached.writes.clear();
    if (!written) {
        // Nothing stays pending: the next read sees the disk as it is.
        cached.stamp.reset();
        return written;
    }
    // Reads go on from what was written, as the disk has it now.
    reread(cached);
    return {};
}

void ProfileStore::forgetParses() {
    std::erase_if(m_files, [](const CachedFile& cached) { return !cached.pending(); });
}

void ProfileStore::forgetParse(const std::string& file) {
    const std::string path = toNativePath(file);
    std::erase_if(m_files, [&](const CachedFile& cached) {
        return !cached.pending() && cached.path == path;
    });
}

std::unique_ptr<ProfileStore> ProfileStore::readerFor(const std::string& file) {
    const CachedFile& cached = current(file.c_str());
    if (cached.pending()) return nullptr;
    auto reader = std::make_unique<ProfileStore>();
    CachedFile shared;
    shared.name = cached.name;
    shared.path = cached.path;
    shared.document = cached.document->copy();
    // The parse as this store found it in this operation, whatever happens
    // to the file meanwhile: both halves of a walk read the same one.
    shared.stamp = cached.stamp;
    shared.filesWritten = filesWrittenSoFar();
    shared.pinned = true;
    reader->m_files.push_front(std::move(shared));
    return reader;
}

std::unique_ptr<const ProfileDocument> ProfileStore::document(const std::string& file) {
    return current(file.c_str()).document->copy();
}

ProfileReadPaths ProfileStore::readPaths(const std::string& file) const {
    const std::string path = toNativePath(file);
    for (const CachedFile& cached : m_files) {
        if (cached.path == path && cached.document) return cached.document->readPaths();
    }
    return {};
}

}  // namespace quillmar
