#pragma once
// A box's user for window tests: once a box (the active modal dialog) shows,
// Return, Escape or a click on one of its buttons is given to its window
// through the window system, as a user gives it, from a timer of the box's
// own loop. A box still showing long after did not hear it: it is hidden
// (which ends its loop whatever the box makes of a close) and the answerer
// says so, so that a deaf box fails the test instead of hanging it.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace test_support {

enum class BoxAnswer { Return, Escape, Click };

inline const char* BoxAnswerName(BoxAnswer answer) {
  return answer == BoxAnswer::Return ? "Return" : answer == BoxAnswer::Escape ? "Escape" : "a click";
}

class BoxAnswerer {
 public:
  static constexpr int kDeafAfterMs = 20000;

  // The next box that shows gets Answer (Click: on the button whose text,
  // without its "&", is ClickButton).
  void Answer(BoxAnswer answer, const QString& clickButton = QStringLiteral("OK")) {
    Stop();
    deaf_ = false;
    answered_.clear();
    watch_.disconnect();
    guard_.disconnect();
    watch_.setInterval(10);
    QObject::connect(&watch_, &QTimer::timeout, [this, answer, clickButton] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
      watch_.stop();
      auto* message = qobject_cast<QMessageBox*>(box);
      answered_ = message ? message->text() : box->windowTitle();
      QWindow* window = box->windowHandle();
      switch (answer) {
        case BoxAnswer::Return:
          QTest::keyClick(window, Qt::Key_Return);
          break;
        case BoxAnswer::Escape:
          QTest::keyClick(window, Qt::Key_Escape);
          break;
        case BoxAnswer::Click:
          for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().remove(u'&') != clickButton) continue;
            QTest::mouseClick(window, Qt::LeftButton, {}, button->mapTo(box, button->rect().center()));
            break;
          }
          break;
      }
    });
    guard_.setInterval(kDeafAfterMs);
    QObject::connect(&guard_, &QTimer::timeout, [this] {
      deaf_ = true;
      CloseTheBox(QDialog::Rejected);
    });
    watch_.start();
    guard_.start();
  }
  void Stop() {
    watch_.stop();
    guard_.stop();
  }
  // The box did not take the answer.
  bool Deaf() const { return deaf_; }
  // The text of the message box answered (another box: its title); empty
  // while none showed.
  const QString& Answered() const { return answered_; }

  // Ends the active box's loop with Result.
  static void CloseTheBox(int result) {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->setResult(result);
      dialog->hide();
    }
  }

 private:
  QTimer watch_, guard_;
  bool deaf_ = false;
  QString answered_;
};

}  // namespace test_support
