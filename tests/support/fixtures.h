#pragma once

#include <QString>

namespace test_support {

// A committed fixture, by its path below tests/fixtures/.
inline QString FixturePath(const QString& relative) {
  return QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/") + relative;
}

}  // namespace test_support
