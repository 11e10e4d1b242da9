#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The Windows code pages that serve as a system's ANSI code page.
inline constexpr std::array<int, 14> AnsiCodePages{874,  932,  936,  949,  950,  1250, 1251,
                                                   1252, 1253, 1254, 1255, 1256, 1257, 1258};

// How one ANSI code page turns bytes into UTF-16. Decoding never fails: a
// byte that the code page leaves undefined, and the lead byte of a
// double-byte pair that the code page does not define, stand for the code
// point of the same value; the byte after such a lead byte is decoded afresh.
class AnsiCodePageTable {
public:
    // Built from the C library's converter "CP<codePage>" (on Windows, the
    // system's own code page <codePage>). Without one, every
    // byte stands for itself and Available() tells so. A double-byte code page
    // takes tens of thousands of converter calls to tabulate, so its owner
    // builds it once and keeps it.
    explicit AnsiCodePageTable(int codePage);

    bool Available() const { return available_; }
    bool IsLeadByte(unsigned char byte) const { return leadIndex_[byte] != 0; }

    // The unit of `byte` read on its own.
    char16_t Single(unsigned char byte) const { return singleByte_[byte]; }
    // The unit of a double-byte pair; 0 where `lead` is no lead byte or the
    // code page leaves the pair undefined.
    char16_t Pair(unsigned char lead, unsigned char trail) const
    {
        const unsigned row = leadIndex_[lead];
        return row == 0 ? char16_t{0} : doubleByte_[(row - 1) * 256 + trail];
    }

private:
    bool available_ = false;
    std::array<char16_t, 256> singleByte_{};
    // 1-based row in doubleByte_ for a lead byte, 0 for any other byte.
    std::array<unsigned char, 256> leadIndex_{};
    // 256 trail bytes per lead byte; 0 where the pair is undefined.
    std::vector<char16_t> doubleByte_;
};
