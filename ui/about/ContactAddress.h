#pragma once
// The check that keeps the contact address a plain e-mail address. Clicking the link hands
// "mailto:<address>?subject=Tovra" to the desktop's opener (some openers pass it on through a shell
// command line); an address made only of letters, digits and . _ + - around one @ cannot change the link
// or such a command.
//
// Threads: any (pure function).
#include <string_view>

namespace tovra::about
{
constexpr bool isAddressCharacter (char c, bool domain)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
           || (! domain && (c == '_' || c == '+'));
}

// Dot-separated words of address characters: no empty word, so no leading, trailing or double dot.
constexpr bool isDottedWords (std::string_view s, bool domain)
{
    if (s.empty() || s.front() == '.' || s.back() == '.')
        return false;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '.')
        {
            if (s[i - 1] == '.')
                return false;
        }
        else if (! isAddressCharacter (s[i], domain))
            return false;
    }
    return true;
}

constexpr bool isPlainMailAddress (std::string_view address)
{
    const auto at = address.find ('@');
    if (at == std::string_view::npos || address.find ('@', at + 1) != std::string_view::npos)
        return false;
    const auto local = address.substr (0, at);
    const auto domain = address.substr (at + 1);
    return isDottedWords (local, false) && isDottedWords (domain, true)
           && domain.find ('.') != std::string_view::npos;
}
} // namespace tovra::about
