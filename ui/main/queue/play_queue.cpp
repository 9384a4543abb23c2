// The play queue's commands: clear, delete, move, add at the end and after
// the song playing. The queue's rows are numbered 1..n in table order after
// every change, so "Add to end" never meets a taken position and the player's
// walk finds every row; PlaylistIndex follows the song playing through the
// renumbering.

#include <QAction>
#include <QFile>
#include <algorithm>
#include <vector>

#include "core/message_pump.h"
#include "core/user_prompts.h"
#include "platform/db/table.h"
#include "ui/main/databases/library_tables.h"
#include "ui/main/library/selection.h"
#include "ui/main/player/player_info.h"
#include "ui/main/queue/play_queue_rows.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"

namespace ui {

namespace {

using platform::db::Table;

// Swaps every field but "position" of the rows at record numbers A and B.
void ExchangeRows(Table& queue, int a, int b) {
  const int positionField = 0;  // "position" comes first in the queue's layout
  const auto read = [&](int recNo) {
    queue.SetRecNo(recNo);
    QVariantList values;
    for (int i = positionField + 1; i < queue.FieldCount(); ++i) values << queue.Value(i);
    return values;
  };
  const QVariantList rowA = read(a);
  const QVariantList rowB = read(b);
  const auto write = [&](int recNo, const QVariantList& values) {
    queue.SetRecNo(recNo);
    queue.Edit();
    for (int i = 0; i < values.size(); ++i) queue.SetValue(positionField + 1 + i, values[i]);
    queue.Post();
  };
  write(b, rowA);
  write(a, rowB);
}

}  // namespace

// ---- clear and delete ------------------------------------------------------------------------------

void TForm1::MainMenuPlaylistClearClick() {
  Table& queue = Data.ACRTable3;
  try {
    queue.Close();
    queue.EmptyTable();
    queue.Open();
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  if (AudioPlayInfo) {
    AudioPlayInfo->PlaylistChanged = true;
    AudioPlayInfo->RefreshPreparedNext();
  }
  DBCtrlGrid3->ClearSelectedItems();
  DBCtrlGrid3->ReloadPanel();
}

void TForm1::MainMenuPlaylistDeleteClick() {
  if (core::DoConfirm(QStringLiteral("010"), core::kConfirmYesNo) != core::kResultYes) return;
  MainMenuPlaylistClearClick();
  if (!AudioPlayInfo) return;
  const QString file = AudioPlayInfo->Playlist();
  if (!file.isEmpty()) {
    QFile::remove(file);
    PlaylistSkips.NoteSaved(file);  // nothing is left of it to lose
  }
  AudioPlayInfo->PlaylistChanged = false;  // no question about a playlist that is gone
  AudioPlayInfo->SetPlaylist(QString());
}

void TForm1::MainMenuPlaylistDeleteSongsClick() {
  Table& queue = Data.ACRTable3;
  if (!queue.Active() || DBCtrlGrid3->SelectedItems().Count() == 0) return;
  DBCtrlGrid3->LockPanel();
  SetScreenCursor(Qt::WaitCursor);
  try {
    std::vector<int> rows;
    const core::TIntegerList& items = DBCtrlGrid3->SelectedItems();
    for (int i = 0; i < items.Count(); ++i) {
      if (items[i] >= 1 && items[i] <= queue.RecordCount()) rows.push_back(items[i]);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const QList<int> positions = QueuePositions(queue);
    QList<int> deleted;
    for (int recNo : rows) deleted << positions[recNo - 1];
    // From the highest record number down, so the lower ones keep theirs.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      queue.SetRecNo(*it);
      queue.Delete();
      core::ProcessPendingMessages(false);
    }
    RenumberQueue(queue);
    if (AudioPlayInfo) {
      AudioPlayInfo->SetPlaylistIndex(PlayingIndexAfterDelete(positions, deleted, AudioPlayInfo->PlaylistIndex()));
      if (!AudioPlayInfo->Playlist().isEmpty()) AudioPlayInfo->PlaylistChanged = true;
    }
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
    if (AudioPlayInfo) AudioPlayInfo->RefreshPreparedNext();
  }
  DBCtrlGrid3->ClearSelectedItems();
  SetScreenCursor(Qt::ArrowCursor);
  DBCtrlGrid3->UnLckPanel();
}

// ---- moving -----------------------------------------------------------------------------------------

namespace {

// Moves the selected rows of the queue one place by Step (+1 down, -1 up).
void MoveQueueRows(TForm1& form, int step) {
  Table& queue = form.Data.ACRTable3;
  TDBCtrlGrid* grid = form.DBCtrlGrid3;
  if (!queue.Active() || grid->SelectedItems().Count() == 0) return;
  grid->LockPanel();
  bool moved = false;
  try {
    std::vector<int> rows;
    for (int i = 0; i < grid->SelectedItems().Count(); ++i) rows.push_back(grid->SelectedItems()[i]);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const bool room = step > 0 ? rows.back() < queue.RecordCount() : rows.front() > 1;
    if (room && rows.front() >= 1 && rows.back() <= queue.RecordCount()) {
      if (step > 0) std::reverse(rows.begin(), rows.end());
      TPlayerInfo* info = form.AudioPlayInfo.get();
      const QList<int> positions = QueuePositions(queue);
      int playing = info ? positions.indexOf(info->PlaylistIndex()) + 1 : 0;  // its record number, 0 none
      for (int recNo : rows) {
        const int other = recNo + step;
        ExchangeRows(queue, recNo, other);
        if (playing == recNo) {
          playing = other;
        } else if (playing == other) {
          playing = recNo;
        }
      }
      core::TIntegerList& items = grid->SelectedItems();
      for (int i = 0; i < items.Count(); ++i) items.SetItem(i, items[i] + step);
      moved = true;
      if (info) {
        info->SetPlaylistIndex(playing > 0 ? positions[playing - 1] : info->PlaylistIndex());
        if (!info->Playlist().isEmpty()) info->PlaylistChanged = true;
      }
    }
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  grid->UnLockPanel();
  if (moved && grid->SelectedItem != -1) grid->SelectedItem += step;
}

// An add that failed halfway: the row being written is dropped, playing
// stops, and the next song is chosen from the queue as it now stands.
void AbandonQueueAdd(TForm1& form, const std::exception& e) {
  qWarning("%s", e.what());
  Table& queue = form.Data.ACRTable3;
  if (queue.State() != platform::db::DataSetState::Browse) queue.Cancel();
  form.StopReset();
  if (form.AudioPlayInfo) form.AudioPlayInfo->RefreshPreparedNext();
}

}  // namespace

void TForm1::MainMenuPlaylistDownClick() { MoveQueueRows(*this, +1); }

void TForm1::MainMenuPlaylistUpClick() { MoveQueueRows(*this, -1); }

// ---- adding ------------------------------------------------------------------------------------------

void TForm1::MainMenuPlayerAddEndClick() {
  const TMainView view = CurrentView();
  if (view != 6 && view != 7) return;
  Table& queue = Data.ACRTable3;
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  TDBCtrlGrid* grid = view == 6 ? DBCtrlGrid1 : DBCtrlGrid2;
  const bool allSongs = view == 7 && DBCtrlGrid2->SelectedItem == -1;
  grid->LockPanel();
  try {
    // Behind the highest position, whatever numbers the rows hold.
    int position = LastQueuePosition(queue);
    const auto append = [&] {
      queue.Append();
      queue.SetValue(QStringLiteral("position"), ++position);
      CopySongFields(songs, queue);
      queue.Post();
    };
    if (view == 6) {
      for (int recNo : ChosenRecords(DBCtrlGrid1, albums, false)) {
        albums.SetRecNo(recNo);
        AfterScrollDatabase(true);
        for (songs.First(); !songs.Eof(); songs.Next()) append();
      }
    } else {
      for (int recNo : ChosenRecords(DBCtrlGrid2, songs, true)) {
        songs.SetRecNo(recNo);
        append();
        core::ProcessPendingMessages(false);
      }
      if (allSongs) queue.First();
    }
    if (AudioPlayInfo) {
      if (!AudioPlayInfo->Playlist().isEmpty()) AudioPlayInfo->PlaylistChanged = true;
      AudioPlayInfo->RefreshPreparedNext();
    }
  } catch (const std::exception& e) {
    AbandonQueueAdd(*this, e);
  }
  grid->UnLockPanel();
  DBCtrlGrid3->ReloadPanel();
}

void TForm1::MainMenuPlayerAddNextClick() {
  const TMainView view = CurrentView();
  if (view != 6 && view != 7) return;
  Table& queue = Data.ACRTable3;
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  TDBCtrlGrid* grid = view == 6 ? DBCtrlGrid1 : DBCtrlGrid2;
  grid->LockPanel();
  try {
    // B: the song playing, else the queue's current row, else the start.
    int after = 0;
    if (AudioPlayInfo && queue.Locate(QStringLiteral("position"), AudioPlayInfo->PlaylistIndex())) {
      after = queue.Value(QStringLiteral("position")).toInt();
    } else if (queue.RecNo() > 0) {
      after = queue.Value(QStringLiteral("position")).toInt();
    }
    const std::vector<int> albumRows = view == 6 ? ChosenRecords(DBCtrlGrid1, albums, false) : std::vector<int>{};
    const std::vector<int> songRows = view == 7 ? ChosenRecords(DBCtrlGrid2, songs, true) : std::vector<int>{};
    int count = int(songRows.size());
    for (int recNo : albumRows) {
      albums.SetRecNo(recNo);
      AfterScrollDatabase(true);
      count += songs.RecordCount();
    }
    OpenQueueGap(queue, after, count);
    int position = after;
    const auto insert = [&] {
      queue.Append();
      queue.SetValue(QStringLiteral("position"), ++position);
      CopySongFields(songs, queue);
      queue.Post();
    };
    if (view == 6) {
      for (int recNo : albumRows) {
        albums.SetRecNo(recNo);
        AfterScrollDatabase(true);
        for (songs.First(); !songs.Eof(); songs.Next()) insert();
      }
    } else {
      for (int recNo : songRows) {
        songs.SetRecNo(recNo);
        insert();
      }
    }
    // Fewer songs than counted (an album emptied meanwhile) leave a gap: close it.
    if (AudioPlayInfo) {
      AudioPlayInfo->SetPlaylistIndex(RenumberQueue(queue, AudioPlayInfo->PlaylistIndex()));
    } else {
      RenumberQueue(queue);
    }
  } catch (const std::exception& e) {
    AbandonQueueAdd(*this, e);
  }
  grid->UnLockPanel();
  DBCtrlGrid3->ReloadPanel();
}

}  // namespace ui
