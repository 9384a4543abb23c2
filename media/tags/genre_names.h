#pragma once
// The ID3v1 genre tables. A record stores a genre as its number in these lists.

#include <QLatin1String>
#include <array>

namespace media::tags {

inline constexpr int kStandardGenreCount = 148;
inline constexpr int kGenreNameCount = 149;

// Numbers 0..147: the published ID3v1 list with the Winamp extensions, spelt as
// other taggers (id3lib) spell them; 123 "A capella", 141 "Christian Rock".
extern const std::array<QLatin1String, kStandardGenreCount> StandardGenres;

// The list the genre pickers offer: StandardGenres with 123 "Acapella" and
// 141 "Cristian Rock", then 148 "Unknown".
extern const std::array<QLatin1String, kGenreNameCount> GenreNames;

}  // namespace media::tags
