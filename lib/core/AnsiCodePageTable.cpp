/*
 * Tabulates a code page by asking the platform's converter about each single byte, then about each
 * pair that starts with a lead byte. Two Converter classes, one over the Windows API and one over
 * iconv, offer the same three outcomes, so the constructor at the end is shared. The first pass
 * must finish before the second, because its Incomplete answers are what name the lead bytes and
 * set the size of the pair table.
 */
#include "core/AnsiCodePageTable.h"

#include <algorithm>
#include <cerrno>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

#ifdef _WIN32

// Windows' own tables, the ones its programs read ANSI files with.
class Converter {
public:
    explicit Converter(int codePage) : codePage_(static_cast<UINT>(codePage)) {}

    bool Valid() const { return ::IsValidCodePage(codePage_) != 0; }

    enum class Outcome { Converted, Incomplete, Invalid };

    Outcome Convert(const unsigned char* bytes, std::size_t count, char16_t& result)
    {
        // A lone lead byte has to be told apart before the conversion, whose failure would
        // otherwise report it as Invalid and lose its pairs.
        if (count == 1 && ::IsDBCSLeadByteEx(codePage_, bytes[0]))
            return Outcome::Incomplete;
        wchar_t output[4] = {};
        const int units = ::MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                                                static_cast<int>(count), output, 4);
        // Zero units means a failed call; more than one would not fit a table entry.
        if (units != 1)
            return Outcome::Invalid;
        result = static_cast<char16_t>(output[0]);
        return Outcome::Converted;
    }

private:
    UINT codePage_;
};

#else

class Converter {
public:
    explicit Converter(int codePage) : handle_(::iconv_open("UTF-16LE", ("CP" + std::to_string(codePage)).c_str())) {}
    ~Converter()
    {
        if (Valid())
            ::iconv_close(handle_);
    }
    // The object owns the iconv handle, and a copy would close it a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    enum class Outcome { Converted, Incomplete, Invalid };

    // Converts exactly `bytes`, which must all be consumed into exactly one
    // UTF-16 unit.
    Outcome Convert(const unsigned char* bytes, std::size_t count, char16_t& result)
    {
        // Reset first: a failed call may leave state behind.
        ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // Room for two bytes, so count must be 1 or 2.
        unsigned char input[2] = {};
        std::copy(bytes, bytes + count, input);
        char* in = reinterpret_cast<char*>(input);
        std::size_t inLeft = count;
        unsigned char output[16];
        char* out = reinterpret_cast<char*>(output);
        std::size_t outLeft = sizeof output;
        if (::iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
            return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
        // Hebrew and Vietnamese converters hold a base letter back to combine
        // it with a following accent; Windows never combines, so flush it.
        if (::iconv(handle_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
            return Outcome::Invalid;
        // Two output bytes are exactly one unit; a surrogate pair would take four.
        if (inLeft != 0 || sizeof output - outLeft != 2)
            return Outcome::Invalid;
        // UTF-16LE puts the low byte first: AC 20 becomes 0x20AC.
        result = static_cast<char16_t>(output[0] | (output[1] << 8));
        return Outcome::Converted;
    }

private:
    iconv_t handle_;
};

#endif

} // namespace

AnsiCodePageTable::AnsiCodePageTable(int codePage)
{
    // The identity mapping goes in first, so it remains wherever the converter is missing or gives
    // no unit for a byte.
    for (int byte = 0; byte < 256; ++byte)
        singleByte_[byte] = static_cast<char16_t>(byte);
    Converter converter(codePage);
    available_ = converter.Valid();
    if (!available_)
        return;

    std::vector<unsigned char> leadBytes;
    for (int byte = 0; byte < 256; ++byte) {
        const unsigned char input = static_cast<unsigned char>(byte);
        char16_t unit = 0;
        switch (converter.Convert(&input, 1, unit)) {
        case Converter::Outcome::Converted:
            singleByte_[byte] = unit;
            break;
        case Converter::Outcome::Incomplete:
            leadBytes.push_back(input);
            break;
        case Converter::Outcome::Invalid:
            break;
        }
    }

    doubleByte_.assign(leadBytes.size() * 256, 0);
    for (std::size_t row = 0; row < leadBytes.size(); ++row) {
        const unsigned char lead = leadBytes[row];
        // Rows are stored from 1 because 0 marks a byte that is no lead byte. The first lead byte
        // gets 1, and its pairs fill entries 0 to 255.
        leadIndex_[lead] = static_cast<unsigned char>(row + 1);
        for (int trail = 0; trail < 256; ++trail) {
            const unsigned char pair[2] = {lead, static_cast<unsigned char>(trail)};
            char16_t unit = 0;
            // A pair that does not convert keeps the 0 from the assign above.
            if (converter.Convert(pair, 2, unit) == Converter::Outcome::Converted)
                doubleByte_[row * 256 + trail] = unit;
        }
    }
}
