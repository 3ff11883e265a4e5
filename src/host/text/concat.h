// Texts joined from pieces. g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" +
// std::string temporaries; building by appending avoids that form and its copies alike.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text.append(part);
    return text;
}

}  // namespace host
