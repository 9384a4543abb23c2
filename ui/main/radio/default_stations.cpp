/*
 * Builds the default station list from a constant table. Each row names one of two networks and a
 * genre, and the name, stream and web addresses, description and logo address are derived from
 * these when not given. A single process-wide override can replace both networks' logo hosts; an
 * empty override restores them.
 */
#include "ui/main/radio/default_stations.h"

#include <QRegularExpression>
#include <array>

namespace ui {

namespace {

// All fields point at string literals, so a Network can be constexpr and lives for the whole
// program.
struct Network {
  const char* prefix;      // put before the genre to make the name
  const char* streamHost;  // serves "/mp3/<slug>.pls"
  const char* webHost;     // serves "/<slug>/"
  const char* logoHost;
  const char* logoPath;
  bool nameIsDescription;  // else the description is "DI FM " + genre
};

// The networks' addresses, in one place.
constexpr Network kDiFm{
    "DI FM Radio ", "http://listen.di.fm", "http://www.di.fm", "http://static.di.fm", "/images/broadcasts/1542_4.jpeg",
    false};
// The two networks differ only in these values, so all of the derivation logic is shared.
constexpr Network kSkyRadio{"Sky Radio ",           "http://listen.sky.fm",          "http://www.sky.fm",
                            "http://static.sky.fm", "/images/broadcasts/1951_4.png", true};

// One row per station. The slug (the stream's and web page's name) is the
// genre in lower case without blanks and hyphens unless given; so is the
// description unless given.
struct Row {
  // Always one of the two constexpr networks, so the reference never dangles.
  const Network& network;
  const char* genre;
  // A null slug or description means the value is derived from the genre.
  const char* slug = nullptr;
  const char* description = nullptr;
};

// The count must match the rows exactly. A missing row would leave the reference member without an
// initializer, which does not compile.
const std::array<Row, 48> kRows{{
    {kDiFm, "Future synthpop", nullptr, "DI FM future synthpop"},
    {kDiFm, "Classic techno", nullptr, "DI FM classic techno"},
    {kDiFm, "Soulful house"},
    {kDiFm, "Drum and bass"},
    {kDiFm, "Tribal house"},
    {kDiFm, "Vocal trance"},
    {kDiFm, "Progressive"},
    {kDiFm, "Exposurenyc"},
    {kDiFm, "Funky house"},
    {kDiFm, "Electro house", "electro"},
    {kDiFm, "Eurodance"},
    {kDiFm, "Harddance"},
    {kDiFm, "Hardstyle"},
    {kDiFm, "Chillout"},
    {kDiFm, "Hardcore"},
    {kDiFm, "DJ-Mixes"},
    {kDiFm, "Ambient"},
    {kDiFm, "Minimal"},
    {kDiFm, "Goa-psy"},
    {kDiFm, "Breaks"},
    {kDiFm, "Gabber"},
    {kDiFm, "Lounge"},
    {kDiFm, "Techno"},
    {kDiFm, "Trance"},
    {kDiFm, "House"},
    {kSkyRadio, "Uptempo smoothjazz"},
    {kSkyRadio, "Datempolounge"},
    {kSkyRadio, "Classic rock"},
    {kSkyRadio, "Roots reggae"},
    {kSkyRadio, "Classic rap"},
    {kSkyRadio, "Smooth jazz"},
    {kSkyRadio, "Bossa nova"},
    {kSkyRadio, "Indie rock"},
    {kSkyRadio, "Piano jazz"},
    {kSkyRadio, "Urban jamz"},
    {kSkyRadio, "Solo piano"},
    {kSkyRadio, "Classical"},
    {kSkyRadio, "Altrock"},
    {kSkyRadio, "Country"},
    {kSkyRadio, "Tophits"},
    {kSkyRadio, "New age"},
    {kSkyRadio, "The80s"},
    {kSkyRadio, "The70s", "hit70s"},
    {kSkyRadio, "Guitar"},
    {kSkyRadio, "Oldies"},
    {kSkyRadio, "Salsa"},
    {kSkyRadio, "World"},
    {kSkyRadio, "Jazz"},
}};

// A function-local static: one value for the whole process, created on first use.
QString& LogoHostOverride() {
  static QString host;
  return host;
}

}  // namespace

void SetDefaultStationLogoHost(const QString& host) { LogoHostOverride() = host; }

QList<DefaultStation> DefaultStations() {
  // The pattern is compiled once and reused on every call.
  static const QRegularExpression kBlanksAndHyphens(QStringLiteral("[ -]"));
  QList<DefaultStation> stations;
  for (const Row& row : kRows) {
    const Network& net = row.network;
    const QString genre = QString::fromLatin1(row.genre);
    // For example, "Drum and bass" gives "drumandbass" and "Goa-psy" gives "goapsy", while
    // "Electro house" uses its given slug "electro".
    const QString slug = row.slug ? QString::fromLatin1(row.slug) : genre.toLower().remove(kBlanksAndHyphens);
    DefaultStation s;
    s.name = QString::fromLatin1(net.prefix) + genre;
    s.genre = genre;
    s.group = QStringLiteral("Favorites");
    s.mood = QStringLiteral("Pop");
    s.country = QStringLiteral("United States");
    s.city = QStringLiteral("New York City");
    s.urlPlay = QString::fromLatin1(net.streamHost) + QStringLiteral("/mp3/") + slug + QStringLiteral(".pls");
    s.urlWebpage = QString::fromLatin1(net.webHost) + QLatin1Char('/') + slug + QLatin1Char('/');
    // Precedence: the row's own description first, then the name for networks with
    // nameIsDescription set, else the fixed prefix plus the genre.
    s.description = row.description         ? QString::fromLatin1(row.description)
                    : net.nameIsDescription ? s.name
                                            : QStringLiteral("DI FM ") + genre;
    s.rating = QStringLiteral("5");
    // The override replaces only the host; each network keeps its own logo path.
    const QString host = LogoHostOverride().isEmpty() ? QString::fromLatin1(net.logoHost) : LogoHostOverride();
    s.logoAddress = host + QString::fromLatin1(net.logoPath);
    stations << s;
  }
  return stations;
}

}  // namespace ui
