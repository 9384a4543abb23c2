#pragma once
// Running a modal dialog in a test: Act runs once the dialog is up; the
// dialog's answer. Grabs go to ORBELANTO_GRAB_DIR when it is set.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

namespace test_support {

inline int RunDialog(QDialog& dialog, const std::function<void()>& act) {
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
    act();
    if (dialog.isVisible()) dialog.done(-1);  // the act failed to answer
  });
  return dialog.exec();
}

inline void GrabDialog(QWidget& dialog, const char* name) {
  if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
  dialog.grab().save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace test_support
