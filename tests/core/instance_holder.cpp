// A second process for the single-instance tests: claims the instance of the
// folder given as its argument, prints its role ("first", "second",
// "unavailable") and, as the first, every word it receives ("word:show"),
// until its standard input closes or it is killed.

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

#include "core/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  core::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
  const auto role = instance.Claim([](const QString& word) {
    std::printf("word:%s\n", qPrintable(word));
    std::fflush(stdout);
  });
  const char* name = role == core::SingleInstance::Role::First    ? "first"
                     : role == core::SingleInstance::Role::Second ? "second"
                                                                  : "unavailable";
  std::printf("%s\n", name);
  std::fflush(stdout);
  if (role != core::SingleInstance::Role::First) return 0;

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  return app.exec();
}
