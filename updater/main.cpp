// `update`: started by orbelanto at its end when an update is ready, with the
// program's path. It waits until the program has exited, puts the verified
// new executable in its place and starts it (updater_steps.h). Started
// without arguments it only says what it is.

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>
#include <vector>

#include "updater/updater_steps.h"

namespace {

constexpr char kCaption[] = "orbelanto update";
constexpr char kText[] =
    "Self-update for orbelanto\n"
    "orbelanto starts this program itself once an update is downloaded; there is nothing to do here.";

bool HasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform == "offscreen" || platform == "minimal") return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int ShowInformation(int argc, char** argv) {
  if (!HasDisplay()) {
    std::printf("%s\n", kText);
    return 0;
  }
  QApplication app(argc, argv);
  QMessageBox box(QMessageBox::Information, QString::fromLatin1(kCaption), QString::fromLatin1(kText),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return ShowInformation(argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string exe = updater::JoinArguments(arguments);
  if (exe.empty()) return ShowInformation(argc, argv);
  return updater::RunUpdate(exe);
}
