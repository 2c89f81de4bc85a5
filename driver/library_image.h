// What a Windows library file's header says of it before anyone loads it:
// whether it is for 32-bit or 64-bit programs. A 64-bit program cannot load
// the maker's 32-bit library (nor the other way round), and Windows' own
// answer then ("Bad EXE format for %1") names neither width nor the fix.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillmar::detail {

// The pointer width a PE image is built for: 32, 64, or 0 when `head` (the
// file's first bytes, up to the optional header's magic) is no PE image.
int peImageBits(std::span<const std::uint8_t> head);

// How many leading bytes peImageBits needs of a file whose DOS header is
// `head`; 0 when it is no PE image.
std::size_t peHeadSize(std::span<const std::uint8_t> dosHeader);

// Why a library of `libraryBits` cannot serve this program of `programBits`,
// naming the file and which quillmar to install instead.
std::string widthMismatchMessage(const std::string& path, int libraryBits, int programBits);

}  // namespace quillmar::detail
