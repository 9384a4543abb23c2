/*
 * Builds at compile time a table of the built-in English message texts, indexed from 1 to
 * kMessageCount. Every index that kEntries does not list points to an empty string. Callers get
 * either the whole table or one entry as a QString.
 */
#include "core/messages.h"

namespace core {

namespace {

struct Entry {
  int index;
  const char* text;
};

// The built-in English texts; every other slot of the table stays empty.
constexpr Entry kEntries[] = {
    {1, "Error accessing soundcard, application will be terminated!"},
    {2, "Are you sure you want to delete this library?"},
    {3, "Are you sure you want to clear the library?"},
    {4, "Please select a song to retrieve lyrics!"},
    {5, "You can't delete an open library!"},
    {6, "No valid entry in CDDB was found!"},
    {7, "Error connecting to CDDB!"},
    {8, "Also delete files from harddisk?"},
    {9, "Save changes to the playlist?"},
    {10, "Are you sure you want to delete this playlist?"},
    {11, "You changed some settings, do you want to save them?"},
    {14, "Are you sure you want to stop adding songs?"},
    {15, "You are running the latest version!"},
    {16, "A new version of Orbelanto was found!#Do you want to continue the upgrade?"},
    {17, "You need write access to the directory!"},
    {18, "The burn control was not registered correctly!"},
    {19, "This requires you to restart Orbelanto!"},
    {20, "This is an old database format, updating database..."},
    {100, "Directory is to long!"},
    {101, "Filename is to long!"},
    {110, "Error saving TAG to file!"},
    {120, "Error accessing soundcard, application will be terminated!"},
    {130, "Please insert a writable cd!"},
    {131, "Preparing disc for audio..."},
    {140, "Please manually remove any files that were created!"},
    {141, "There is no cd in the drive, please insert a cd!"},
    {142, "There was an error encoding this audio disc!"},
    {301, "Connecting"},
    {302, "Connected"},
    {303, "Loading..."},
    {304, "Playing"},
    {305, "Adding"},
    {306, "Adding from"},
    {307, "Albums"},
    {308, "Songs"},
    {309, "Checking"},
};

// Slot 0 and every unlisted slot are set to "" first, so a reader never meets a null pointer. If
// an index appeared twice in kEntries, the later text would win.
constexpr std::array<const char*, kMessageCount + 1> BuildTable() {
  std::array<const char*, kMessageCount + 1> table{};
  for (const char*& slot : table) slot = "";
  for (const Entry& entry : kEntries) table[entry.index] = entry.text;
  return table;
}

constexpr auto kTable = BuildTable();

}  // namespace

// A reference to the one compile-time table, which lasts for the whole run.
const std::array<const char*, kMessageCount + 1>& DefaultMessages() { return kTable; }

// An index outside 1..kMessageCount gives an empty QString. So does a listed gap: 12 gives "",
// since kEntries skips it. Texts are read as Latin-1.
QString DefaultMessage(int index) {
  if (index < 1 || index > kMessageCount) return {};
  return QString::fromLatin1(kTable[index]);
}

}  // namespace core
