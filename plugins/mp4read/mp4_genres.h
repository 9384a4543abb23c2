#pragma once
// The genre names an ID3v1 genre number stands for, as "gnre" items use them.

#include <string_view>

namespace mp4read {

// The name of genre Index (0 is "Blues"); empty past the list.
std::string_view GenreName(int index);

}  // namespace mp4read
