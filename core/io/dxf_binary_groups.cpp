/*
 * Reads the groups of a binary DXF file one at a time. The code of each group, in one byte with an
 * escape or in two bytes, fixes the layout of its value through binary_value_of, and next()
 * decodes that value into a DxfGroup holding text, a real, an integer or bytes. Positions are byte
 * offsets counted from base_ plus the group's start within data_. A group cut short ends the
 * stream, so later calls report the end rather than reading on.
 */
#include <cstring>

#include "io/dxf_groups.hpp"

namespace korval {

namespace {

// Unknown marks codes with no fixed layout; a group with such a code fails the load.
enum class BinaryValue : std::uint8_t { String, Real, Int16, Int32, Int64, Bool, Chunk, Unknown };

// The value layout that a group code fixes in a binary file.
BinaryValue binary_value_of(int code) {
    auto in = [code](int first, int last) { return code >= first && code <= last; };
    // Example: code 1004 is a chunk, 1070 a 16-bit integer, 1071 a 32-bit integer and 290 a
    // one-byte bool.
    if (in(0, 9) || in(100, 109) || in(300, 309) || in(320, 369) || in(390, 399) || in(410, 419) ||
        in(430, 439) || in(470, 481) || code == 999 || in(1000, 1003) || in(1005, 1009)) {
        return BinaryValue::String;
    }
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) {
        return BinaryValue::Real;
    }
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070)) {
        return BinaryValue::Int16;
    }
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) return BinaryValue::Int32;
    if (in(160, 169)) return BinaryValue::Int64;
    if (in(290, 299)) return BinaryValue::Bool;
    if (in(310, 319) || code == 1004) return BinaryValue::Chunk;
    return BinaryValue::Unknown;
}

// Little-endian unsigned integer of `size` bytes at `p`.
std::uint64_t read_le(const char* p, std::size_t size) {
    std::uint64_t value = 0;
    // Example: bytes 0x34 0x12 with size 2 give 0x1234.
    for (std::size_t k = size; k-- > 0;) value = (value << 8) | static_cast<unsigned char>(p[k]);
    return value;
}

// Decodes groups on demand from a view of the data; offset_ only moves forward, by checked
// amounts.
class BinaryGroupReader final : public DxfGroupReader {
public:
    BinaryGroupReader(std::string_view data, std::size_t data_offset) : data_(data), base_(data_offset) {
        // Files of release 12 write one-byte group codes (255 escapes a two-byte
        // code); later ones write two-byte codes. The first group is always code 0
        // with a text value, which tells them apart.
        wide_codes_ = data.size() >= 2 && data[0] == '\0' && data[1] == '\0';
    }

    // Returns false at the end of the data, true with `group` filled, or a failure; `group` is
    // reset first, so no field of the previous group carries over.
    Result<bool> next(DxfGroup& group) override {
        if (offset_ >= data_.size()) return false;
        const std::size_t start = offset_;
        const DxfPosition where{DxfPosition::Unit::ByteOffset, base_ + start};
        int code = 0;
        if (wide_codes_) {
            if (!take(2)) return cut_short(where);
            // Two-byte codes are sign-extended, so a negative code can appear; it maps to Unknown
            // and fails.
            code = static_cast<std::int16_t>(read_le(data_.data() + start, 2));
        } else {
            if (!take(1)) return cut_short(where);
            code = static_cast<unsigned char>(data_[start]);
            // Example: bytes 0xFF 0xE8 0x03 give code 1000.
            if (code == 255) {
                if (!take(2)) return cut_short(where);
                code = static_cast<std::int16_t>(read_le(data_.data() + start + 1, 2));
            }
        }
        group = DxfGroup{};
        group.code = code;
        group.where = where;
        const std::size_t value_start = offset_;
        switch (binary_value_of(code)) {
            case BinaryValue::String: {
                // The text runs to the next NUL, which is consumed but not included; the view
                // points into data_.
                std::size_t nul = data_.find('\0', value_start);
                if (nul == std::string_view::npos) return cut_short(where);
                group.type = DxfGroup::Type::Text;
                group.text = data_.substr(value_start, nul - value_start);
                offset_ = nul + 1;
                return true;
            }
            case BinaryValue::Real: {
                if (!take(8)) return cut_short(where);
                std::uint64_t bits = read_le(data_.data() + value_start, 8);
                group.type = DxfGroup::Type::Real;
                // The eight bytes are copied as the bit pattern of the double.
                std::memcpy(&group.real, &bits, sizeof bits);
                return true;
            }
            case BinaryValue::Int16: return integer(group, value_start, 2, where);
            case BinaryValue::Int32: return integer(group, value_start, 4, where);
            case BinaryValue::Int64: return integer(group, value_start, 8, where);
            // A bool is one byte, sign-extended like the other integers, so 0xFF reads as -1.
            case BinaryValue::Bool: return integer(group, value_start, 1, where);
            case BinaryValue::Chunk: {
                if (!take(1)) return cut_short(where);
                // The chunk's first byte is its length, 0 to 255, and group.text holds the bytes
                // after it.
                std::size_t length = static_cast<unsigned char>(data_[value_start]);
                if (!take(length)) return cut_short(where);
                group.type = DxfGroup::Type::Bytes;
                group.text = data_.substr(value_start + 1, length);
                return true;
            }
            case BinaryValue::Unknown: break;
        }
        return dxf_load_failure(where, "unknown group code " + std::to_string(code));
    }

private:
    bool take(std::size_t count) {
        if (data_.size() - offset_ < count) return false;
        offset_ += count;
        return true;
    }

    Result<bool> integer(DxfGroup& group, std::size_t value_start, std::size_t size,
                         const DxfPosition& where) {
        if (!take(size)) return cut_short(where);
        std::uint64_t bits = read_le(data_.data() + value_start, size);
        group.type = DxfGroup::Type::Integer;
        switch (size) {  // sign-extend
            case 1: group.integer = static_cast<std::int8_t>(bits); break;
            case 2: group.integer = static_cast<std::int16_t>(bits); break;
            case 4: group.integer = static_cast<std::int32_t>(bits); break;
            default: group.integer = static_cast<std::int64_t>(bits); break;
        }
        return true;
    }

    Result<bool> cut_short(const DxfPosition& where) {
        // Moving to the end makes the next call return false instead of re-reading from inside the
        // broken group.
        offset_ = data_.size();
        return dxf_load_failure(where, "group is cut short by the end of the file");
    }

    std::string_view data_;
    std::size_t base_;
    std::size_t offset_ = 0;
    // The constructor always overwrites this.
    bool wide_codes_ = true;
};

}  // namespace

// `data_offset` is added to every reported position.
std::unique_ptr<DxfGroupReader> make_binary_group_reader(std::string_view data, std::size_t data_offset) {
    return std::make_unique<BinaryGroupReader>(data, data_offset);
}

}  // namespace korval
