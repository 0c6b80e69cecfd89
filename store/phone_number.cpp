#include "store/phone_number.h"

#include <cstring>

namespace store {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

uint64_t powerOfTen(int n)
{
    uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::optional<PhoneNumber> phoneNumber(std::string_view utf8)
{
    size_t at = utf8.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return std::nullopt;
    PhoneNumber n;
    if (utf8[at] == '+') {
        n.international = true;
        ++at;
    }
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
    if (!n.international && count >= 2 && digits[0] == '0' && digits[1] == '0') {
        n.international = true;
        first = 2;
    } else if (!n.international && count >= 1 && digits[0] == '0') {
        first = 1; // the trunk prefix
    }
    n.length = count - first;
    if (n.length < 7 || n.length > 18)
        return std::nullopt;
    for (int i = first; i < count; ++i)
        n.digits = n.digits * 10 + uint64_t(digits[i] - '0');
    return n;
}

bool samePhone(const PhoneNumber &a, const PhoneNumber &b)
{
    if (a.international == b.international)
        return a.digits == b.digits && a.length == b.length;
    const PhoneNumber &full = a.international ? a : b, &national = a.international ? b : a;
    const int code = full.length - national.length;
    return code >= 1 && code <= 3 && full.digits % powerOfTen(national.length) == national.digits;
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
