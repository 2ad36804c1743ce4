#include "core/files/byte_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace tolvane {

ByteBlock::ByteBlock(std::unique_ptr<char[]> bytes, std::size_t size)
    : bytes_(bytes.release(), std::default_delete<char[]>()), size_(size) {}

ByteBlock ByteBlock::CopyOf(std::string_view bytes) {
    std::unique_ptr<char[]> copy = std::make_unique_for_overwrite<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return ByteBlock(std::move(copy), bytes.size());
}

ByteBlock ByteBlock::MapReadOnly(int fd, std::size_t size) {
    ByteBlock block;
    if (size == 0) {
        return block;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        return block;
    }
    // The bytes are read from the first to the last, once.
    ::madvise(mapped, size, MADV_SEQUENTIAL);
    block.bytes_ = std::shared_ptr<const char>(
        static_cast<const char*>(mapped),
        [size](const char* bytes) { ::munmap(const_cast<char*>(bytes), size); });
    block.size_ = size;
    return block;
}

void ByteBlock::Shorten(std::size_t size) {
    size_ = std::min(size_, size);
}

void ByteBlock::DropFront(std::size_t count) {
    count = std::min(count, size_);
    // The block keeps owning the whole memory; only the view starts later.
    bytes_ = std::shared_ptr<const char>(bytes_, bytes_.get() + count);
    size_ -= count;
}

}  // namespace tolvane
