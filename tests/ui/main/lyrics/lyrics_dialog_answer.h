#pragma once
// Answers each "Get song lyrics" dialog a command opens, once its search is
// done, as a user would: the answer picks a hit, then presses a button.

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "core/message_pump.h"
#include "ui/operations/dialogs/songs_lyrics_dialog.h"

namespace test_support {

class LyricsDialogAnswer {
 public:
  explicit LyricsDialogAnswer(std::function<void(ui::TSongsLyrics1&)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<ui::TSongsLyrics1*>(QApplication::activeModalWidget());
      if (!dialog || dialog == answered_ || !dialog->Searched() || dialog->Working() || core::RestrictedPumpRunning())
        return;
      answered_ = dialog;
      ++opened;
      captions.clear();
      for (int i = 0; i < dialog->cxTreeList1->topLevelItemCount(); ++i)
        captions << dialog->cxTreeList1->topLevelItem(i)->text(0);
      answer_(*dialog);
    });
    timer_.start();
  }

  // The dialogs answered, and the hits the last one listed.
  int opened = 0;
  QStringList captions;

  // Answers: the hit in Row picked (none for -1), then Button clicked.
  static std::function<void(ui::TSongsLyrics1&)> Pick(int row, QPushButton* ui::TSongsLyrics1::*button) {
    return [row, button](ui::TSongsLyrics1& d) {
      if (row >= 0 && row < d.cxTreeList1->topLevelItemCount()) d.PickHit(d.cxTreeList1->topLevelItem(row));
      QTest::mouseClick(d.*button, Qt::LeftButton);
    };
  }

 private:
  std::function<void(ui::TSongsLyrics1&)> answer_;
  QTimer timer_;
  QPointer<ui::TSongsLyrics1> answered_;
};

}  // namespace test_support
