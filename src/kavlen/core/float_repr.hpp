// repr() of a Python float, written without the interpreter's allocating formatter.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>

namespace kavlen {

// Longest result: "-1.2345678901234567e-308".
inline constexpr int float_repr_capacity = 32;

// Writes repr(value) at `out` and returns the end. std::to_chars gives the same shortest
// round-trip digits as float.__repr__; the layout is float.__repr__'s: positional notation
// for decimal exponents from -4 to 15, else d.ddde+XX with at least two exponent digits,
// and ".0" after a whole number. Out of line: a repr calls it once per component.
[[gnu::noinline]] inline char* write_float_repr(char* out, double value) noexcept {
    if (std::isnan(value)) return std::copy_n("nan", 3, out);
    if (std::isinf(value)) return value > 0 ? std::copy_n("inf", 3, out) : std::copy_n("-inf", 4, out);
    char text[float_repr_capacity];
    const char* end = std::to_chars(text, text + sizeof(text), value, std::chars_format::scientific).ptr;
    const char* p = text;
    if (*p == '-') *out++ = *p++;
    char digits[20];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= -4 || point > 16) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy_n(digits + 1, count - 1, out);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    } else if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -point, '0');
        out = std::copy_n(digits, count, out);
    } else if (point >= count) {
        out = std::copy_n(digits, count, out);
        out = std::fill_n(out, point - count, '0');
        *out++ = '.';
        *out++ = '0';
    } else {
        out = std::copy_n(digits, point, out);
        *out++ = '.';
        out = std::copy_n(digits + point, count - point, out);
    }
    return out;
}

}  // namespace kavlen
