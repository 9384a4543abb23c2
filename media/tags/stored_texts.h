#pragma once
// Items a reader shows in a form of its own: track and disc numbers two
// digits wide ("7" as "07", "1/2" as disc "01" of "02"), a genre reference
// by its name. Writing the shown form back would rewrite every such item on
// any save, though the user changed none of them. These helpers let a writer
// keep the text an item already holds wherever the file then reads as it
// would with the new texts.

#include <QString>
#include <array>
#include <cstddef>
#include <utility>

namespace media::tags {

// The numbers a tag's number items read as.
struct TagNumbers {
  QString track, tracks, disc, discs;
  bool operator==(const TagNumbers&) const = default;
};

// Planned holds the texts a save is about to write, Stored the texts the file
// holds now, item by item (an item the file lacks is an empty text); Read
// gives what a set of texts reads as. Each planned text gives way to its
// stored one while the whole set still reads as the planned texts do, so
// items read together (a disc held in a track number above 100) stay right.
template <std::size_t N, class Read>
void KeepStoredTexts(const std::array<QString, N>& stored, std::array<QString, N>& planned, Read&& read) {
  const auto target = read(std::as_const(planned));
  for (std::size_t i = 0; i < N; ++i) {
    if (planned[i] == stored[i]) continue;
    std::array<QString, N> trial = planned;
    trial[i] = stored[i];
    if (read(std::as_const(trial)) == target) planned = std::move(trial);
  }
}

}  // namespace media::tags
