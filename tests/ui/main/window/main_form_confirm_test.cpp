// The numbered confirm box: button sets and answers, its width rule, tall
// texts, and its placing and translation by the window's hooks.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/folders.h"
#include "core/messages.h"
#include "core/user_prompts.h"
#include "tests/support/fixtures.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/confirm_dialog.h"

namespace {

using core::kResultCancel;
using core::kResultNo;
using core::kResultOk;
using core::kResultYes;

class ConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureShellApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<ui::TForm1>();
    form->setGeometry(40, 30, 1200, 800);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  }
  void TearDown() override {
    core::SetLanguageStore(nullptr);
    form.reset();
  }

  // Shows the box for Text and runs Act on it once it is up; the box's answer.
  int Confirm(const QString& text, int buttons, const std::function<void(ui::TDialog1&)>& act) {
    QTimer::singleShot(0, form.get(), [&] {
      auto* box = dynamic_cast<ui::TDialog1*>(QApplication::activeModalWidget());
      if (!box) {
        ADD_FAILURE() << "no confirm box";
        return;
      }
      EXPECT_TRUE(QTest::qWaitForWindowExposed(box, 30000));
      act(*box);
      if (box->isVisible()) box->done(-1);  // the act failed to answer
    });
    return form->ConfirmBox(text, buttons);
  }

  // The 32 x 32 picture left of the text, as the box shows it.
  static QImage ShownPicture(ui::TDialog1& box) {
    QWidget* panel = box.MessageArea->widget();
    return panel->grab(QRect(22, ui::TDialog1::kLabelTop, 32, 32)).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The style's picture Which as the box would paint it there.
  static QImage Picture(ui::TDialog1& box, QStyle::StandardPixmap which) {
    QWidget* panel = box.MessageArea->widget();
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(panel->palette().color(QPalette::Window));
    QPainter painter(&image);
    panel->style()->standardIcon(which, nullptr, panel).paint(&painter, QRect(0, 0, 32, 32));
    painter.end();
    return image;
  }

  static void Grab(ui::TDialog1& box, const char* name) {
    if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
    box.grab().save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + QLatin1String(name));
  }

  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
};

// The buttons of each set, and the caption: "Confirm" for a question, the
// program's own for a box that only tells (a report has nothing to confirm).
TEST_F(ConfirmTest, ButtonSetsAndTheirAnswers) {
  form->setWindowTitle(QStringLiteral("Orbelanto - music"));
  struct Case {
    int buttons;
    std::vector<const char*> shown;
    const char* caption;
  };
  const Case sets[] = {{core::kConfirmYesNoCancel, {"ButtonYes", "ButtonNo", "ButtonCancel"}, "Confirm"},
                       {core::kConfirmYesNo, {"ButtonYes", "ButtonNo"}, "Confirm"},
                       {core::kConfirmOk, {"ButtonOk"}, "Orbelanto - music"},
                       {7, {"ButtonOk"}, "Orbelanto - music"}};
  for (const Case& c : sets) {
    SCOPED_TRACE(c.buttons);
    Confirm(QStringLiteral("Question?"), c.buttons, [&](ui::TDialog1& box) {
      EXPECT_EQ(box.windowTitle(), QLatin1String(c.caption));
      // The picture beside the text: a question mark only where the box asks.
      const QImage picture = ShownPicture(box);
      const bool asks = c.buttons != core::kConfirmOk && c.buttons != 7;
      EXPECT_EQ(picture == Picture(box, QStyle::SP_MessageBoxQuestion), asks);
      EXPECT_EQ(picture == Picture(box, QStyle::SP_MessageBoxInformation), !asks);
      Grab(box, asks ? "confirm_asks.png" : "confirm_tells.png");
      std::vector<const char*> shown;
      for (const char* name : {"ButtonYes", "ButtonNo", "ButtonCancel", "ButtonOk"}) {
        if (box.findChild<QPushButton*>(QLatin1String(name))->isVisible()) shown.push_back(name);
      }
      EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end()),
                std::vector<std::string>(c.shown.begin(), c.shown.end()));
      box.done(0);
    });
  }
  const std::pair<const char*, int> clicks[] = {
      {"ButtonYes", kResultYes}, {"ButtonNo", kResultNo}, {"ButtonCancel", kResultCancel}};
  for (const auto& [name, result] : clicks) {
    EXPECT_EQ(Confirm(QStringLiteral("Question?"), core::kConfirmYesNoCancel,
                      [&](ui::TDialog1& box) { QTest::mouseClick(box.findChild<QPushButton*>(name), Qt::LeftButton); }),
              result)
        << name;
  }
  EXPECT_EQ(Confirm(QStringLiteral("Note"), core::kConfirmOk,
                    [](ui::TDialog1& box) { QTest::mouseClick(box.ButtonOk, Qt::LeftButton); }),
            kResultOk);
}

TEST_F(ConfirmTest, EnterEscapeAndTheCloseBox) {
  struct Case {
    int buttons;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int result;
  };
  const Case cases[] = {
      {core::kConfirmYesNoCancel, Qt::Key_Return, {}, kResultYes},
      {core::kConfirmYesNo, Qt::Key_Enter, Qt::KeypadModifier, kResultYes},
      {core::kConfirmOk, Qt::Key_Return, {}, kResultOk},
      {core::kConfirmYesNoCancel, Qt::Key_Escape, {}, kResultCancel},
      {core::kConfirmYesNo, Qt::Key_Escape, {}, kResultCancel},  // Cancel hidden, still its answer
      {core::kConfirmOk, Qt::Key_Escape, {}, kResultCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buttons << " key " << c.key);
    EXPECT_EQ(Confirm(QStringLiteral("Question?"), c.buttons,
                      [&](ui::TDialog1& box) {
                        // Enter answers for the box whichever button has the focus.
                        box.ButtonNo->setFocus();
                        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
                      }),
              c.result);
  }
  // Enter with Ctrl does nothing; the close box is Cancel.
  EXPECT_EQ(Confirm(QStringLiteral("Question?"), core::kConfirmYesNoCancel,
                    [](ui::TDialog1& box) {
                      QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier);
                      EXPECT_TRUE(box.isVisible());
                      box.close();
                    }),
            kResultCancel);
}

TEST_F(ConfirmTest, WidthFollowsTheFirstLineUpToHalfTheWindow) {
  ui::TDialog1 probe;
  const QFontMetrics metrics = probe.Labelx->fontMetrics();
  // A text of a given width in this font.
  const auto textOf = [&](int pixels) {
    QString text;
    while (metrics.horizontalAdvance(text + u'x') <= pixels) text += u'x';
    return text;
  };
  const QString short150 = textOf(150);
  const QString middle = textOf(420);
  const QString wide = textOf(900);
  struct Case {
    QString text;
    int label;
  };
  const Case cases[] = {
      {short150, 200},                                  // at least 200
      {middle, metrics.horizontalAdvance(middle)},      // its own width
      {wide, 600},                                      // half the window
      {short150 + QStringLiteral("\r\n") + wide, 200},  // only the first line counts
      {QString(), 200},                                 // an empty text still shows the box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    Confirm(c.text, core::kConfirmOk, [&](ui::TDialog1& box) {
      EXPECT_EQ(box.Labelx->width(), c.label);
      EXPECT_EQ(box.width(), c.label + 100);
      EXPECT_EQ(box.Labelx->text(), QString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      if (c.text == short150) Grab(box, "confirm_short.png");
      box.done(0);
    });
  }
  // Wrapped at half the window: the label grows downwards, and the box with it.
  const QString words = QStringLiteral("word ").repeated(400).trimmed();
  Confirm(words, core::kConfirmYesNo, [&](ui::TDialog1& box) {
    EXPECT_EQ(box.Labelx->width(), 600);
    EXPECT_GT(box.Labelx->height(), 3 * metrics.height());
    EXPECT_EQ(box.height(), box.Labelx->height() + 80);
    EXPECT_FALSE(box.MessageArea->verticalScrollBar()->isVisible());
    EXPECT_GT(box.ButtonYes->mapTo(&box, QPoint(0, 0)).y(),
              box.Labelx->mapTo(&box, QPoint(0, 0)).y() + box.Labelx->height());
    Grab(box, "confirm_long.png");
    box.done(0);
  });
}

TEST_F(ConfirmTest, ATextTallerThanTheScreenScrollsInsideIt) {
  QStringList lines;
  for (int i = 1; i <= 300; ++i) lines << QStringLiteral("Line %1").arg(i);
  Confirm(lines.join(QStringLiteral("\r\n")), core::kConfirmYesNoCancel, [&](ui::TDialog1& box) {
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    EXPECT_TRUE(box.MessageArea->verticalScrollBar()->isVisible());
    EXPECT_GT(box.MessageArea->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(box.ButtonCancel->isVisible());
    EXPECT_GE(box.ButtonCancel->mapTo(&box, QPoint(0, 0)).y() + 25, 0);
    EXPECT_LE(box.ButtonCancel->mapTo(&box, QPoint(0, 0)).y() + 25, box.height());
    Grab(box, "confirm_tall.png");
    box.done(0);
  });
}

// Through core: the message's text from the language file; the box centred
// over the window, 80 pixels below its top, in the chosen language.
TEST_F(ConfirmTest, CoreQuestionsComeToTheBoxPlacedAndTranslated) {
  form->LMDIniCtrl2.SetFileName(test_support::FixturePath(QStringLiteral("language/german.ini")));
  core::SetLanguageStore(&form->LMDIniCtrl2);
  EXPECT_EQ(core::DoConfirm(QStringLiteral("016"), core::kConfirmYesNo), kResultNo) << "no handler yet";
  form->InstallApplicationHooks();
  int seen = 0;
  QTimer::singleShot(0, form.get(), [&] {
    auto* box = dynamic_cast<ui::TDialog1*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }));
    ++seen;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("\u00DCbersetzter Dialog"));
    EXPECT_EQ(box->Labelx->text(),
              QStringLiteral("Eine neue Version wurde gefunden!\nM\u00F6chten Sie aktualisieren?"));
    EXPECT_EQ(box->x(), form->x() + (form->width() - box->width()) / 2);
    EXPECT_EQ(box->y(), form->y() + 80);
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(core::DoConfirm(QStringLiteral("016"), core::kConfirmYesNo), kResultYes);
  EXPECT_EQ(seen, 1);
  // A moved window: the next box comes over it.
  form->move(300, 100);
  EXPECT_EQ(Confirm(QStringLiteral("Again"), core::kConfirmOk,
                    [&](ui::TDialog1& box) {
                      EXPECT_EQ(box.pos(), QPoint(300 + (1200 - box.width()) / 2, 180));
                      box.done(kResultOk);
                    }),
            kResultOk);

  // Plain messages come as a message box, placed the same way.
  bool shown = false;
  QTimer::singleShot(0, form.get(), [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = true;
    EXPECT_EQ(box->text(), QStringLiteral("<b>plain</b>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->y(), form->y() + 80);
    box->accept();
  });
  core::ShowPlainMessage(QStringLiteral("<b>plain</b>"));
  EXPECT_TRUE(shown);
  form->RemoveApplicationHooks();
  EXPECT_EQ(core::DoConfirm(QStringLiteral("016"), core::kConfirmYesNoCancel), kResultCancel);
}

}  // namespace
