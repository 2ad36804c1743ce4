#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace tolvane {

// A block of bytes that is filled once and then only read: a file's bytes read into memory that
// was never zero-filled first, with no copy in between, which at a million lines is the larger
// part of a read's cost. (A file is never mapped instead: another program may cut it short
// while the block lives, and the reader would die of SIGBUS.)
// Copies share the bytes: nothing ever writes to them after the block is made.
class ByteBlock {
  public:
    ByteBlock() = default;
    // Takes over the first `size` bytes of `bytes`, which the caller has filled.
    ByteBlock(std::unique_ptr<char[]> bytes, std::size_t size);
    // Takes over the first `size` bytes of `bytes`, which the caller has filled, and the way
    // they are given back.
    ByteBlock(std::shared_ptr<const char> bytes, std::size_t size);
    // A block holding a copy of `bytes`.
    static ByteBlock CopyOf(std::string_view bytes);

    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view View() const { return {bytes_.get(), size_}; }
    // Keeps only the first `size` bytes in view; the memory itself goes with the block.
    void Shorten(std::size_t size);
    // Takes the first `count` bytes out of view (a byte-order mark, say).
    void DropFront(std::size_t count);

  private:
    std::shared_ptr<const char> bytes_;
    std::size_t size_ = 0;
};

}  // namespace tolvane
