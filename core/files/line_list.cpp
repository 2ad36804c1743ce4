#include "core/files/line_list.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <utility>

namespace tolvane {

LineList::LineList(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        PushBack(line);
    }
}

LineList::LineList(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string& line : lines) {
        total += line.size();
    }
    bytes_.reserve(total);
    spans_.reserve(lines.size());
    for (const std::string& line : lines) {
        PushBack(line);
    }
}

LineList LineList::Split(std::string text) {
    LineList result;
    text.resize(result.SplitSpans(text));
    result.bytes_ = std::move(text);
    return result;
}

LineList LineList::Split(ByteBlock text) {
    LineList result;
    text.Shorten(result.SplitSpans(text.View()));
    result.block_ = std::move(text);
    return result;
}

namespace {

// The first CR, LF or NUL from `from` on, or `end`: sixteen bytes at a time where the
// processor has SSE2 (every x86-64 does), so that a million lines are each looked at once.
const char* NextBreakOrNul(const char* from, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                         _mm_cmpeq_epi8(bytes, nul)));
        if (found != 0) {
            return from + __builtin_ctz(static_cast<unsigned>(found));
        }
    }
#endif
    while (from < end && *from != '\r' && *from != '\n' && *from != '\0') {
        ++from;
    }
    return from;
}

}  // namespace

std::size_t LineList::SplitSpans(std::string_view text) {
    ReserveSpans(text);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* line = begin;
    live_bytes_ = 0;
    const auto add = [&](const char* line_end) {
        const auto length = static_cast<std::uint64_t>(line_end - line);
        spans_.push_back({static_cast<std::uint64_t>(line - begin), length});
        live_bytes_ += length;
    };
    while (line < end) {
        const char* stop = NextBreakOrNul(line, end);
        if (stop == end || *stop == '\0') {
            // The text ends here: its last line has no line end (a line end at the very end
            // adds no empty line).
            if (stop > line) {
                add(stop);
            }
            return static_cast<std::size_t>(stop - begin);
        }
        add(stop);
        line = stop + 1;
        if (*stop == '\r' && line < end && *line == '\n') {
            ++line;
        }
    }
    return text.size();
}

void LineList::ReserveSpans(std::string_view text) {
    // Estimated from the line breaks of the text's start (a CR LF counts twice): a list of a
    // million lines then takes its spans' room at once instead of growing it twenty times,
    // copying it and touching new memory each time. Too much room costs only address space:
    // memory never written to is not taken.
    const std::string_view sample = text.substr(0, 64 * 1024);
    const auto breaks = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n') +
                                                 std::count(sample.begin(), sample.end(), '\r'));
    spans_.reserve((breaks + 1) * (text.size() / std::max<std::size_t>(sample.size(), 1) + 1));
}

LineList::Span LineList::AppendBytes(std::string_view line) {
    const Span span{block_.size() + bytes_.size(), line.size()};
    bytes_.append(line);
    return span;
}

void LineList::PushBack(std::string_view line) {
    spans_.push_back(AppendBytes(line));
    live_bytes_ += line.size();
    CompactIfWasteful();
}

void LineList::Replace(std::size_t index, std::string_view line) {
    live_bytes_ -= spans_[index].length;
    // `line` may be a view into this list's own block: append it before anything moves.
    spans_[index] = AppendBytes(line);
    live_bytes_ += line.size();
    CompactIfWasteful();
}

void LineList::Erase(std::size_t index) {
    live_bytes_ -= spans_[index].length;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(index));
    if (spans_.empty()) {
        Clear();
    }
}

void LineList::Move(std::size_t from, std::size_t to) {
    if (from == to) {
        return;
    }
    const auto first = spans_.begin();
    const auto from_it = first + static_cast<std::ptrdiff_t>(from);
    const auto to_it = first + static_cast<std::ptrdiff_t>(to);
    if (from < to) {
        std::rotate(from_it, from_it + 1, to_it + 1);
    } else {
        std::rotate(to_it, from_it, from_it + 1);
    }
}

void LineList::Clear() {
    block_ = ByteBlock();
    bytes_.clear();
    spans_.clear();
    live_bytes_ = 0;
}

void LineList::CompactIfWasteful() {
    constexpr std::size_t kSlack = 64 * 1024;
    if (block_.size() + bytes_.size() <= 2 * live_bytes_ + kSlack) {
        return;
    }
    std::string packed;
    packed.reserve(live_bytes_);
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const std::uint64_t offset = packed.size();
        packed.append((*this)[i]);
        spans_[i].offset = offset;
    }
    block_ = ByteBlock();
    bytes_ = std::move(packed);
}

std::string LineList::Joined(std::string_view line_end) const {
    std::string text;
    text.reserve(live_bytes_ + spans_.size() * line_end.size());
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        text.append((*this)[i]);
        text.append(line_end);
    }
    return text;
}

std::vector<std::string> LineList::ToVector() const {
    std::vector<std::string> lines;
    lines.reserve(spans_.size());
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        lines.emplace_back((*this)[i]);
    }
    return lines;
}

bool LineList::operator==(const LineList& other) const {
    if (size() != other.size()) {
        return false;
    }
    for (std::size_t i = 0; i < size(); ++i) {
        if ((*this)[i] != other[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace tolvane
