#include "io/text_encoding.hpp"

#include <cerrno>
#include <iconv.h>

namespace korval {

namespace {

// Owns one conversion descriptor.
class IconvHandle {
public:
    explicit IconvHandle(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
    ~IconvHandle() {
        if (valid()) iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

}  // namespace

Utf8Conversion convert_to_utf8(std::string_view bytes, const std::string& encoding) {
    Utf8Conversion result;
    IconvHandle converter(encoding);
    if (!converter.valid()) {
        result.outcome = Utf8Conversion::Outcome::UnknownEncoding;
        return result;
    }
    // Every supported source needs at most 3 UTF-8 bytes per input byte; the
    // buffer still grows on demand rather than trusting that bound.
    std::string out(bytes.size() * 3 + 16, '\0');
    char* in_ptr = const_cast<char*>(bytes.data());  // iconv's interface is not const-correct
    std::size_t in_left = bytes.size();
    std::size_t written = 0;
    // Converts what is left of the input (or, with no input, flushes any shift
    // state), growing the buffer when it runs out. False on a bad sequence.
    auto run = [&](bool flush) {
        while (true) {
            char* out_ptr = out.data() + written;
            std::size_t out_left = out.size() - written;
            std::size_t status = flush ? iconv(converter.get(), nullptr, nullptr, &out_ptr, &out_left)
                                       : iconv(converter.get(), &in_ptr, &in_left, &out_ptr, &out_left);
            int error = errno;
            written = out.size() - out_left;
            if (status != static_cast<std::size_t>(-1)) return true;
            if (error != E2BIG) return false;  // EILSEQ, or EINVAL for a sequence cut off by the end
            out.resize(out.size() * 2);
        }
    };
    if (!run(false) || !run(true)) {
        result.outcome = Utf8Conversion::Outcome::InvalidInput;
        result.offset = bytes.size() - in_left;
        return result;
    }
    out.resize(written);
    result.text = std::move(out);
    return result;
}

bool is_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        char32_t min_value;
        char32_t cp;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, min_value = 0x80, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, min_value = 0x800, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, min_value = 0x10000, cp = lead & 0x07;
        } else {
            return false;
        }
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = byte(i + k);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < min_value || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace korval
