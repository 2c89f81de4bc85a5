// Where a section's bytes come from: the text in memory, or the file read
// again a section at a time, a window at a time for walks in file order, or
// whole after all when reads jump about.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/profile_document.h"
#include "platform/read_only_file.h"

namespace quillmar {

// Reads `file` from `offset` up to `end` (or the file's end) into one reused
// block, handing the bytes read so far to `feed(chunk, chunkOffset, last)`,
// which returns how many it took; the rest comes again at the front of the
// next chunk, so a feed that takes whole lines sees every line whole (a
// line longer than the block grows it). `expectedEnd` is where the file
// is thought to end: a small file costs a small block. The block, 4 KiB to
// 1 MiB, is a plain buffer size, not a tuned one.
template <class Feed>
void readInChunks(const ReadOnlyFile& file, std::uint64_t offset, std::uint64_t end, Feed&& feed,
                  std::uint64_t expectedEnd = std::uint64_t(-1)) {
    const std::uint64_t stop = std::min(end, expectedEnd);
    std::size_t capacity = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(stop - std::min(offset, stop) + 1, 4096, std::uint64_t{1} << 20));
    std::unique_ptr<char[]> chunk(new char[capacity]);
    std::size_t held = 0;  // bytes of the last chunk not taken
    for (;;) {
        if (held == capacity) {
            std::unique_ptr<char[]> larger(new char[capacity * 2]);
            std::memcpy(larger.get(), chunk.get(), held);
            chunk = std::move(larger);
            capacity *= 2;
        }
        const std::uint64_t from = offset + held;
        const auto room = static_cast<std::size_t>(
            std::min<std::uint64_t>(capacity - held, from < end ? end - from : 0));
        const std::size_t got = room == 0 ? 0 : file.readAt(from, chunk.get() + held, room);
        const std::size_t filled = held + got;
        const bool last = got == 0;
        const std::size_t taken = feed(std::string_view(chunk.get(), filled), offset, last);
        if (last) return;
        held = filled - taken;
        if (held > 0 && taken > 0) std::memmove(chunk.get(), chunk.get() + taken, held);
        offset += taken;
    }
}

// The bytes of one document's sections. Its caches (the window, the counts
// that choose a path, the whole file once read) are that document's: it
// serves one thread.
class SectionSource {
public:
    explicit SectionSource(std::shared_ptr<const FileBytes> text);
    SectionSource(ReadOnlyFile file, std::uint64_t size);

    // A source of the same bytes with caches of its own: it shares the text
    // in memory, or reads the file through a second handle.
    std::unique_ptr<SectionSource> copy() const;

    // The bytes [begin, end) of the parsed text: a view of the text in
    // memory, or read from the file into `scratch`. A file that shrank
    // gives fewer.
    std::string_view body(std::uint64_t begin, std::uint64_t end, std::vector<char>& scratch);

    // Reads the whole file into memory (once) and closes it.
    void makeResident();
    std::string_view resident() const { return m_text ? m_text->view() : std::string_view(); }

    // The parsed text in pieces of whole lines (see
    // ProfileDocument::readParsedText).
    void readAll(const std::function<void(std::string_view)>& piece) const;

    const ProfileReadPaths& readPaths() const { return m_paths; }

private:
    // The bytes [begin, end) read from the file alone, into `scratch`.
    std::string_view readAlone(std::uint64_t begin, std::uint64_t end, std::vector<char>& scratch);
    // Reads the window of the file that starts at `begin`.
    void fillWindow(std::uint64_t begin);

    std::shared_ptr<const FileBytes> m_text;  // when in memory; shared with copies
    std::optional<ReadOnlyFile> m_file;       // while the text is not in memory
    std::uint64_t m_size = 0;                 // of the text parsed
    // The part of the file read last, for walks over many sections.
    std::unique_ptr<char[]> m_window;
    std::uint64_t m_windowBegin = 0;
    std::uint64_t m_windowFilled = 0;
    bool m_windowAtEnd = false;
    // How sections were read so far; the counts choose the path.
    ProfileReadPaths m_paths;
};

}  // namespace quillmar
