#pragma once

#include <string>
#include <string_view>

// UTF-8, as the program holds text, to and from UTF-16, as Windows takes it.
namespace tolvex::platform {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tolvex::platform
