// Where a section's bytes come from: memory, the file, its window, or the
// whole file read after all.
#include "profile_section_source.h"

namespace quillmar {
namespace {

// Sections read from the file one by one before reads go a window at a
// time: docs/performance.md#window-trigger
constexpr std::size_t kSectionReadsBeforeWindows = 256;
// The window, large enough that a walk in file order reads in few calls:
// docs/performance.md#window
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;
// Windows filled, per window's worth of file and at first, before the whole
// file is read instead: docs/performance.md#whole-file-fallback
constexpr std::uint64_t kFillsPerWindow = 2;
constexpr std::uint64_t kFillsAtFirst = 16;

}  // namespace

SectionSource::SectionSource(std::shared_ptr<const FileBytes> text)
    : m_text(std::move(text)), m_size(m_text ? m_text->size() : 0) {
    m_paths.inMemory = true;
}

SectionSource::SectionSource(ReadOnlyFile file, std::uint64_t size)
    : m_file(std::move(file)), m_size(size) {}

std::unique_ptr<SectionSource> SectionSource::copy() const {
    if (m_file) {
        if (std::optional<ReadOnlyFile> second = m_file->duplicate()) {
            return std::make_unique<SectionSource>(std::move(*second), m_size);
        }
        // No second handle to be had: the copy reads the text from memory.
        FileBytes text(static_cast<std::size_t>(m_size));
        text.resize(m_file->readAt(0, text.data(), static_cast<std::size_t>(m_size)));
        return std::make_unique<SectionSource>(std::make_shared<const FileBytes>(std::move(text)));
    }
    return std::make_unique<SectionSource>(m_text);
}

void SectionSource::makeResident() {
    if (!m_file) return;
    const auto size = static_cast<std::size_t>(m_size);
    FileBytes text(size);
    text.resize(m_file->readAt(0, text.data(), size));
    m_text = std::make_shared<const FileBytes>(std::move(text));
    m_file.reset();
    m_paths.inMemory = true;
}

std::string_view SectionSource::body(std::uint64_t begin, std::uint64_t end,
                                     std::vector<char>& scratch) {
    const std::uint64_t length = end - begin;
    if (!m_file) {
        const std::string_view text = resident();
        if (begin >= text.size()) return {};
        return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(length));
    }
    // A walk over many sections reads the file a window at a time into one
    // reused block: on these machines fresh memory for a copy of the whole
    // file costs more than the walk.
    if (m_paths.alone + m_paths.fromWindow < kSectionReadsBeforeWindows || length > kWindowBytes) {
        return readAlone(begin, end, scratch);
    }
    const std::uint64_t windowEnd = m_windowBegin + m_windowFilled;
    const bool held = begin >= m_windowBegin && (end <= windowEnd || m_windowAtEnd);
    const std::uint64_t windows = m_size / kWindowBytes;
    if (!held) {
        // Windows read over and over: the reads do not follow the file, so
        // read the whole file once after all.
        if (m_paths.windowFills >= windows * kFillsPerWindow + kFillsAtFirst) {
            makeResident();
            ++m_paths.wholeFileReads;
            return body(begin, end, scratch);
        }
        fillWindow(begin);
    }
    ++m_paths.fromWindow;
    const std::uint64_t offset = begin - m_windowBegin;
    const std::uint64_t available =
        offset < m_windowFilled ? std::min(length, m_windowFilled - offset) : 0;
    const char* from = m_window.get() + offset;
    scratch.assign(from, from + available);
    return {scratch.data(), scratch.size()};
}

std::string_view SectionSource::readAlone(std::uint64_t begin, std::uint64_t end,
                                          std::vector<char>& scratch) {
    ++m_paths.alone;
    scratch.resize(static_cast<std::size_t>(end - begin));
    return {scratch.data(), m_file->readAt(begin, scratch.data(), scratch.size())};
}

void SectionSource::fillWindow(std::uint64_t begin) {
    if (!m_window) m_window.reset(new char[kWindowBytes]);
    ++m_paths.windowFills;
    m_windowBegin = begin;
    m_windowFilled = m_file->readAt(begin, m_window.get(), kWindowBytes);
    m_windowAtEnd = m_windowFilled < kWindowBytes;
}

void SectionSource::readAll(const std::function<void(std::string_view)>& piece) const {
    if (!m_file) {
        if (!resident().empty()) piece(resident());
        return;
    }
    // In pieces through one reused block: a copy of a large file in fresh
    // memory would cost more than the reading. A file that shrank ends early.
    readInChunks(*m_file, 0, m_size, [&](std::string_view chunk, std::uint64_t, bool last) {
        const std::size_t taken = last ? chunk.size() : chunk.rfind('\n') + 1;
        if (taken > 0) piece(chunk.substr(0, taken));
        return taken;
    });
}

}  // namespace quillmar
