/*
 * Reads a typed telephone number into a PhoneNumber: its significant digits as one integer, their
 * count, and whether a country code came first. `samePhone` compares two parsed numbers, and a
 * national number matches an international one that ends in its digits. `callingCode` parses the
 * text again and cuts the country code from the front, using `codeLength`.
 */
#include "store/phone_number.h"

#include <cstring>

namespace store {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

uint64_t powerOfTen(int n)
{
    uint64_t p = 1;
    // Callers pass at most 18, and 10^18 still fits in a uint64_t.
    while (n-- > 0)
        p *= 10;
    return p;
}

// How many digits the calling code beginning with these digits has: the
// codes are a prefix code, so the first two digits tell.
int codeLength(char first, char second)
{
    // Codes starting with 1 or 7 take one digit; the list below gives the two-digit codes.
    if (first == '1' || first == '7')
        return 1;
    static const char *const twoDigits[] = {"20", "27", "30", "31", "32", "33", "34", "36", "39", "40", "41",
                                            "43", "44", "45", "46", "47", "48", "49", "51", "52", "53", "54",
                                            "55", "56", "57", "58", "60", "61", "62", "63", "64", "65", "66",
                                            "81", "82", "84", "86", "90", "91", "92", "93", "94", "95", "98"};
    for (const char *code : twoDigits)
        if (code[0] == first && code[1] == second)
            return 2;
    // Any other start takes three digits.
    return 3;
}

} // namespace

std::optional<PhoneNumber> phoneNumber(std::string_view utf8)
{
    // Only spaces and tabs are skipped before the number; text that is all blanks gives nothing.
    size_t at = utf8.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return std::nullopt;
    PhoneNumber n;
    if (utf8[at] == '+') {
        n.international = true;
        ++at;
    }
    // More than 20 digits are refused outright rather than cut off.
    char digits[20]; // read at a million rows: no allocation
    int count = 0;
    for (; at < utf8.size(); ++at) {
        const char c = utf8[at];
        if (isDigit(c)) {
            if (count == int(sizeof digits))
                return std::nullopt;
            digits[count++] = c;
        } else if (!std::strchr(" -./()", c)) {
            break;
        }
    }
    int first = 0;
    // A leading 00 stands for +; for example, "0047 22123456" gives first = 2, length 10 and the
    // digits 4722123456.
    if (!n.international && count >= 2 && digits[0] == '0' && digits[1] == '0') {
        n.international = true;
        first = 2;
    } else if (!n.international && count >= 1 && digits[0] == '0') {
        first = 1; // the trunk prefix
    }
    n.length = count - first;
    // With at most 18 digits, the value stays below 10^18, so the loop below cannot overflow.
    if (n.length < 7 || n.length > 18)
        return std::nullopt;
    for (int i = first; i < count; ++i)
        n.digits = n.digits * 10 + uint64_t(digits[i] - '0');
    return n;
}

bool samePhone(const PhoneNumber &a, const PhoneNumber &b)
{
    // Two numbers of the same kind must match in both value and length, so leading zeros still
    // count.
    if (a.international == b.international)
        return a.digits == b.digits && a.length == b.length;
    const PhoneNumber &full = a.international ? a : b, &national = a.international ? b : a;
    // Worked example: "+47 22123456" has length 10 and "022123456" has length 8, so code = 2. Then
    // 4722123456 % 10^8 = 22123456 matches.
    const int code = full.length - national.length;
    return code >= 1 && code <= 3 && full.digits % powerOfTen(national.length) == national.digits;
}

std::string callingCode(std::string_view utf8)
{
    const std::optional<PhoneNumber> number = phoneNumber(utf8);
    if (!number || !number->international)
        return {};
    const std::string digits = std::to_string(number->digits);
    // to_string drops leading zeros, so a shorter string means the digits began with 0.
    if (int(digits.size()) != number->length)
        return {}; // a zero after the + or 00: no code begins so
    // At least seven digits are present, so digits[1] always exists.
    return '+' + digits.substr(0, size_t(codeLength(digits[0], digits[1])));
}

std::string digitsOf(std::string_view utf8)
{
    std::string digits;
    for (char c : utf8)
        if (isDigit(c))
            digits += c;
    return digits;
}

} // namespace store
