/*
 * Builds the two ID3v1 genre name tables at compile time: a fixed list of 148 names indexed by
 * genre number, and a 149-entry picker list derived from it. MakeGenreNames copies the fixed list,
 * overwrites two spellings at the same indices and appends one entry, so a stored number means the
 * same genre in both tables. Both tables are constinit, so they already hold their values when any
 * dynamic initializer in any translation unit reads them.
 */
#include "media/tags/genre_names.h"

namespace media::tags {

namespace {
// Position i holds the name for genre number i, and the markers every ten entries show the
// numbering. The array's size rejects more than 148 initializers at compile time, while fewer
// would leave default-constructed names at the end.
constexpr std::array<QLatin1String, kStandardGenreCount> kStandard = {
    QLatin1String("Blues"),  // 0
    QLatin1String("Classic Rock"),
    QLatin1String("Country"),
    QLatin1String("Dance"),
    QLatin1String("Disco"),
    QLatin1String("Funk"),
    QLatin1String("Grunge"),
    QLatin1String("Hip-Hop"),
    QLatin1String("Jazz"),
    QLatin1String("Metal"),
    QLatin1String("New Age"),  // 10
    QLatin1String("Oldies"),
    QLatin1String("Other"),
    QLatin1String("Pop"),
    QLatin1String("R&B"),
    QLatin1String("Rap"),
    QLatin1String("Reggae"),
    QLatin1String("Rock"),
    QLatin1String("Techno"),
    QLatin1String("Industrial"),
    QLatin1String("Alternative"),  // 20
    QLatin1String("Ska"),
    QLatin1String("Death Metal"),
    QLatin1String("Pranks"),
    QLatin1String("Soundtrack"),
    QLatin1String("Euro-Techno"),
    QLatin1String("Ambient"),
    QLatin1String("Trip-Hop"),
    QLatin1String("Vocal"),
    QLatin1String("Jazz+Funk"),
    QLatin1String("Fusion"),  // 30
    QLatin1String("Trance"),
    QLatin1String("Classical"),
    QLatin1String("Instrumental"),
    QLatin1String("Acid"),
    QLatin1String("House"),
    QLatin1String("Game"),
    QLatin1String("Sound Clip"),
    QLatin1String("Gospel"),
    QLatin1String("Noise"),
    QLatin1String("AlternRock"),  // 40
    QLatin1String("Bass"),
    QLatin1String("Soul"),
    QLatin1String("Punk"),
    QLatin1String("Space"),
    QLatin1String("Meditative"),
    QLatin1String("Instrumental Pop"),
    QLatin1String("Instrumental Rock"),
    QLatin1String("Ethnic"),
    QLatin1String("Gothic"),
    QLatin1String("Darkwave"),  // 50
    QLatin1String("Techno-Industrial"),
    QLatin1String("Electronic"),
    QLatin1String("Pop-Folk"),
    QLatin1String("Eurodance"),
    QLatin1String("Dream"),
    QLatin1String("Southern Rock"),
    QLatin1String("Comedy"),
    QLatin1String("Cult"),
    QLatin1String("Gangsta"),
    QLatin1String("Top 40"),  // 60
    QLatin1String("Christian Rap"),
    QLatin1String("Pop/Funk"),
    QLatin1String("Jungle"),
    QLatin1String("Native American"),
    QLatin1String("Cabaret"),
    QLatin1String("New Wave"),
    QLatin1String("Psychedelic"),
    QLatin1String("Rave"),
    QLatin1String("Showtunes"),
    QLatin1String("Trailer"),  // 70
    QLatin1String("Lo-Fi"),
    QLatin1String("Tribal"),
    QLatin1String("Acid Punk"),
    QLatin1String("Acid Jazz"),
    QLatin1String("Polka"),
    QLatin1String("Retro"),
    QLatin1String("Musical"),
    QLatin1String("Rock & Roll"),
    QLatin1String("Hard Rock"),
    QLatin1String("Folk"),  // 80
    QLatin1String("Folk-Rock"),
    QLatin1String("National Folk"),
    QLatin1String("Swing"),
    QLatin1String("Fast Fusion"),
    QLatin1String("Bebob"),
    QLatin1String("Latin"),
    QLatin1String("Revival"),
    QLatin1String("Celtic"),
    QLatin1String("Bluegrass"),
    QLatin1String("Avantgarde"),  // 90
    QLatin1String("Gothic Rock"),
    QLatin1String("Progressive Rock"),
    QLatin1String("Psychedelic Rock"),
    QLatin1String("Symphonic Rock"),
    QLatin1String("Slow Rock"),
    QLatin1String("Big Band"),
    QLatin1String("Chorus"),
    QLatin1String("Easy Listening"),
    QLatin1String("Acoustic"),
    QLatin1String("Humour"),  // 100
    QLatin1String("Speech"),
    QLatin1String("Chanson"),
    QLatin1String("Opera"),
    QLatin1String("Chamber Music"),
    QLatin1String("Sonata"),
    QLatin1String("Symphony"),
    QLatin1String("Booty Bass"),
    QLatin1String("Primus"),
    QLatin1String("Porn Groove"),
    QLatin1String("Satire"),  // 110
    QLatin1String("Slow Jam"),
    QLatin1String("Club"),
    QLatin1String("Tango"),
    QLatin1String("Samba"),
    QLatin1String("Folklore"),
    QLatin1String("Ballad"),
    QLatin1String("Power Ballad"),
    QLatin1String("Rhythmic Soul"),
    QLatin1String("Freestyle"),
    QLatin1String("Duet"),  // 120
    QLatin1String("Punk Rock"),
    QLatin1String("Drum Solo"),
    QLatin1String("A capella"),
    QLatin1String("Euro-House"),
    QLatin1String("Dance Hall"),
    QLatin1String("Goa"),
    QLatin1String("Drum & Bass"),
    QLatin1String("Club-House"),
    QLatin1String("Hardcore"),
    QLatin1String("Terror"),  // 130
    QLatin1String("Indie"),
    QLatin1String("Britpop"),
    QLatin1String("Negerpunk"),
    QLatin1String("Polsk Punk"),
    QLatin1String("Beat"),
    QLatin1String("Christian Gangsta Rap"),
    QLatin1String("Heavy Metal"),
    QLatin1String("Black Metal"),
    QLatin1String("Crossover"),
    QLatin1String("Contemporary Christian"),  // 140
    QLatin1String("Christian Rock"),
    QLatin1String("Merengue"),
    QLatin1String("Salsa"),
    QLatin1String("Thrash Metal"),
    QLatin1String("Anime"),
    QLatin1String("JPop"),
    QLatin1String("Synthpop"),
};

// Constexpr, so the whole table is computed during compilation. It starts value-initialized, then
// every index below kStandardGenreCount is copied, two are overwritten and the last one is set,
// leaving no default-constructed entry.
constexpr std::array<QLatin1String, kGenreNameCount> MakeGenreNames() {
  std::array<QLatin1String, kGenreNameCount> names{};
  // For example, names[17] becomes kStandard[17], "Rock", under the same number a record stores.
  for (int i = 0; i < kStandardGenreCount; ++i) names[i] = kStandard[i];
  // The pickers have always shown these two spellings; records store the same numbers.
  names[123] = QLatin1String("Acapella");
  // These overwrites hold only because they follow the copy loop, which would otherwise put the
  // standard spellings back.
  names[141] = QLatin1String("Cristian Rock");
  // Index 148 equals kStandardGenreCount, one past the standard list, so only GenreNames has it;
  // kGenreNameCount leaves room for exactly this one extra entry.
  names[148] = QLatin1String("Unknown");
  return names;
}
}  // namespace

// A copy of kStandard under the exported name, keeping the standard spellings at 123 and 141.
constinit const std::array<QLatin1String, kStandardGenreCount> StandardGenres = kStandard;
// Here constinit turns an initializer that cannot be evaluated at compile time into a compile
// error rather than runtime initialization.
constinit const std::array<QLatin1String, kGenreNameCount> GenreNames = MakeGenreNames();

}  // namespace media::tags
