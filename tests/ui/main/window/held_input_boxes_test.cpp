// A box (a message, a question) that shows while a command holds the
// window's input: kept by the command (the paste), behind the input gate of
// a long operation, under a locked interface, or both. Whatever holds the
// input, the box answers its user (Return, Escape, a click through the
// window system), what was given to the main window meanwhile comes back
// once the command has ended, and SIGTERM still ends the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <csignal>
#include <functional>

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/termination_signals.h"
#include "core/user_prompts.h"
#include "tests/ui/main/window/box_answers.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/confirm_dialog.h"

namespace {

using Work = std::function<void()>;

// How a command holds the window's input while it runs Work.
struct Scope {
  const char* name;
  std::function<void(const Work&)> run;
};

const std::vector<Scope>& Scopes() {
  static const std::vector<Scope> scopes = {
      {"a command keeping its input (the paste)",
       [](const Work& work) {
         core::RunKeepingInput([&] {
           ui::SetScreenCursor(Qt::WaitCursor);
           work();
           ui::SetScreenCursor(Qt::ArrowCursor);
         });
       }},
      {"a long operation behind the gate (Busy, the wait cursor)",
       [](const Work& work) {
         core::Busy = true;
         ui::SetScreenCursor(Qt::WaitCursor);
         work();
         ui::SetScreenCursor(Qt::ArrowCursor);
         core::Busy = false;
       }},
      {"a locked interface (a grid walked)",
       [](const Work& work) {
         core::UILockGuard lock;
         work();
       }},
      {"a kept command that waited on a worker first",
       [](const Work& work) {
         core::RunKeepingInput([&] {
           ui::SetScreenCursor(Qt::WaitCursor);
           {
             core::UILockGuard wait;
             core::ProcessPendingMessages(false);
           }
           work();
           ui::SetScreenCursor(Qt::ArrowCursor);
         });
       }},
      {"a kept command inside a kept command, the interface locked",
       [](const Work& work) {
         core::RunKeepingInput([&] {
           core::UILockGuard lock;
           core::RunKeepingInput(work);
         });
       }},
  };
  return scopes;
}

// Keys typed into Window through the window system.
void TypeInto(QWindow* window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

using test_support::BoxAnswer;
using test_support::BoxAnswerer;
using test_support::BoxAnswerName;

class HeldInputBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureShellApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<ui::TForm1>();
    form->InstallApplicationHooks();  // the real boxes: QMessageBox, TDialog1
    edit = new QLineEdit(form->MainSettingsTab);
    form->MainSettingsTab->layout()->addWidget(edit);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
    edit->setFocus();
  }
  void TearDown() override {
    ui::SetScreenCursor(Qt::ArrowCursor);
    core::Busy = false;
    core::AbortRequested = false;
    while (core::UILocked()) core::UnlockUI();
    core::PumpAllMessages();
    if (form) form->RemoveApplicationHooks();
    form.reset();
  }

  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
  QLineEdit* edit = nullptr;
  BoxAnswerer user;
};

// Every way a command holds input, with each box and each answer: the box
// takes the answer and its result is the one the answer gives.
TEST_F(HeldInputBoxTest, ABoxAnswersReturnEscapeAndAClickWhateverHoldsTheInput) {
  struct Box {
    const char* name;
    std::function<int()> show;
    QString clickButton;
    int byReturn, byEscape, byClick;
  };
  const std::vector<Box> boxes = {
      {"message",
       [] {
         core::ShowPlainMessage(QStringLiteral("folder.jpg: read-only, not replaced."));
         return 0;
       },
       QStringLiteral("OK"), 0, 0, 0},
      {"question", [] { return core::DoConfirm(QStringLiteral("014"), core::kConfirmYesNo); }, QStringLiteral("No"),
       core::kResultYes, core::kResultCancel, core::kResultNo},
  };
  for (const Scope& scope : Scopes()) {
    for (const Box& box : boxes) {
      for (BoxAnswer answer : {BoxAnswer::Return, BoxAnswer::Escape, BoxAnswer::Click}) {
        SCOPED_TRACE(std::string(scope.name) + ", " + box.name + ", " + BoxAnswerName(answer));
        int result = -1;
        user.Answer(answer, box.clickButton);
        scope.run([&] { result = box.show(); });
        user.Stop();
        EXPECT_FALSE(user.Deaf()) << "the box did not take " << BoxAnswerName(answer);
        if (user.Deaf()) continue;
        const int wanted = answer == BoxAnswer::Return   ? box.byReturn
                           : answer == BoxAnswer::Escape ? box.byEscape
                                                         : box.byClick;
        EXPECT_EQ(result, wanted);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(core::AbortRequested) << "the box's Escape was taken as a stop of the command";
        core::AbortRequested = false;
      }
    }
  }
  EXPECT_EQ(core::HeldInputCount(), 0);
}

// What the user types into the main window while a kept command runs waits
// for its end, also across a box the command shows; the box's own keys stay
// the box's.
TEST_F(HeldInputBoxTest, AKeptCommandHandsBackOnlyWhatWasGivenToTheMainWindow) {
  QString typedIntoTheBox;
  core::RunKeepingInput([&] {
    ui::SetScreenCursor(Qt::WaitCursor);
    TypeInto(form->windowHandle(), QStringLiteral("ab"));
    core::PumpAllMessages();
    EXPECT_EQ(edit->text(), QString()) << "typed while the command works";
    QDialog picker(form.get());
    auto* field = new QLineEdit(&picker);
    auto* select = new QPushButton(QStringLiteral("Select"), &picker);
    select->setDefault(true);
    QObject::connect(select, &QPushButton::clicked, &picker, &QDialog::accept);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(field);
    layout->addWidget(select);
    QTimer::singleShot(0, &picker, [&] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&picker, 30000));
      field->setFocus();
      TypeInto(picker.windowHandle(), QStringLiteral("xyz"));
      typedIntoTheBox = field->text();
      QTest::keyClick(picker.windowHandle(), Qt::Key_Return);
    });
    QTimer::singleShot(30000, &picker, [&] { BoxAnswerer::CloseTheBox(QDialog::Rejected); });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QString()) << "the main window's keys wait for the command's end";
    ui::SetScreenCursor(Qt::ArrowCursor);
  });
  EXPECT_EQ(typedIntoTheBox.toStdString(), "xyz");
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("ab"); }, 10000))
      << edit->text().toStdString();
  EXPECT_EQ(core::HeldInputCount(), 0);
}

// SIGTERM while a kept command's box shows: the box goes as Escape closes
// it, the command returns, and the window closes as Exit closes it.
TEST_F(HeldInputBoxTest, SigtermEndsTheProgramWhileAKeptCommandsBoxShows) {
  core::TerminationSignals termination([this](int) {
    if (form) form->TerminationRequested();
  });
  ASSERT_TRUE(termination.Installed());
  bool boxShowed = false;
  QTimer::singleShot(0, form.get(), [&] {
    boxShowed = QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 30000);
    ::kill(::getpid(), SIGTERM);
  });
  bool stayed = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    stayed = true;
    BoxAnswerer::CloseTheBox(QDialog::Accepted);
  });
  watchdog.start(60000);
  Scopes().front().run([] { core::ShowPlainMessage(QStringLiteral("folder.jpg: read-only, not replaced.")); });
  EXPECT_TRUE(boxShowed);
  EXPECT_FALSE(stayed) << "the box stayed through SIGTERM";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 30000)) << "the window did not close";
}

}  // namespace
