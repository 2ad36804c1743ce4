/*
 * Owns read-only bytes through a shared pointer so copies share one buffer; CopyOf fills one from
 * a string, while Shorten and DropFront only narrow the view.
 */
#include "core/files/byte_block.h"

#include <algorithm>
#include <utility>

namespace tolvane {

ByteBlock::ByteBlock(std::unique_ptr<char[]> bytes, std::size_t size)
    : bytes_(bytes.release(), std::default_delete<char[]>()), size_(size) {}

ByteBlock::ByteBlock(std::shared_ptr<const char> bytes, std::size_t size)
    : bytes_(std::move(bytes)), size_(size) {}

ByteBlock ByteBlock::CopyOf(std::string_view bytes) {
    std::unique_ptr<char[]> copy = std::make_unique_for_overwrite<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return ByteBlock(std::move(copy), bytes.size());
}

void ByteBlock::Shorten(std::size_t size) {
    size_ = std::min(size_, size);
}

void ByteBlock::DropFront(std::size_t count) {
    // Clamped: dropping 10 from a 4-byte block leaves an empty view, never one past the end.
    count = std::min(count, size_);
    // The block keeps owning the whole memory; only the view starts later.
    bytes_ = std::shared_ptr<const char>(bytes_, bytes_.get() + count);
    size_ -= count;
}

}  // namespace tolvane
