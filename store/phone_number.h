#pragma once
// A telephone number as its digits, whatever way it was typed: "+47 22 12
// 34 56", "0047-22123456" and "(022) 12 34 56" give the same digits for the
// number, and tell whether a country code came first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace store {

struct PhoneNumber {
    uint64_t digits = 0; // the number's digits as a value; `length` keeps leading zeros
    int length = 0;
    // Typed with a leading + or 00 and the country code; otherwise the
    // national trunk 0 is left out.
    bool international = false;
};

// The number at the start of the text: digits, blanks, dashes, dots,
// slashes and brackets, up to anything else (an "ext. 12" is left out).
// Nothing for text of fewer than seven or more than eighteen digits.
std::optional<PhoneNumber> phoneNumber(std::string_view utf8);
// Whether two numbers are one: the same digits, or an international number
// whose last digits are the other's national number after a country code of
// one to three digits.
bool samePhone(const PhoneNumber &a, const PhoneNumber &b);
// The country calling code the number is typed with, as "+49" ("0049 30
// 1234567" and "+49 30 1234567" both give it); empty for a number typed
// without one or text that is no number.
std::string callingCode(std::string_view utf8);
// Every digit of the text, in order: what a search of telephone numbers compares.
std::string digitsOf(std::string_view utf8);

} // namespace store
