// The settings on the shown main form: the whole load from a file that holds
// every key, the whole save into a file that lacks the look, player,
// library and panel sections (every value differs from its default, so every
// key is written), the look applied to the window, and the window's making
// with its settings pages.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/colour_constants.h"
#include "ui/main/window/look_style.h"
#include "ui/main/window/main_form.h"

namespace {

// Every entry away from its default, as a user's long-kept file would be.
void ChangeEveryValue(ui::SettingsValues& s) {
  for (const QString& control : s.Controls()) {
    const ui::SettingsValues::Entry& e = s.Get(control);
    if (e.section.isEmpty()) continue;
    switch (e.kind) {
      case ui::SettingKind::Integer:
        s.SetInteger(control, e.defaults.integer == e.maximum ? e.defaults.integer - 1 : e.defaults.integer + 1);
        break;
      case ui::SettingKind::Boolean:
        s.SetBoolean(control, e.defaults.integer == 0);
        break;
      case ui::SettingKind::Colour:
      case ui::SettingKind::FontAndColour:
        s.SetColour(control, 0x00123456);
        if (e.kind == ui::SettingKind::Colour) break;
        [[fallthrough]];
      case ui::SettingKind::Font: {
        platform::ini::IniFont font = e.defaults.font;
        font.size += 1;
        s.SetFont(control, font);
        break;
      }
      case ui::SettingKind::Text:
        s.SetText(control, e.defaults.text + QStringLiteral(" x"));
        break;
      default:
        break;
    }
  }
}

struct FormFixture : bench_support::BenchApplication {
  FormFixture() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::ExeFolder = core::DataFolder;
    core::PluginsFolder = core::DataFolder + QStringLiteral("plugins/");
    full = dir.filePath(QStringLiteral("full.ini"));
    form = std::make_unique<ui::TForm1>();
    form->LMDIniCtrl1.SetFileName(full);
    auto& d = form->Data;
    const QString file = dir.filePath(QStringLiteral("bench.adb"));
    d.CreateLibraryFile(file);
    d.SetLibraryFile(file);
    d.ConnectLibrary();
    d.OpenLibraryTables();
    d.OpenQueue();
    d.OpenRadio();
    form->resize(1234, 850);
    form->show();
    QApplication::processEvents();
    ui::SettingsValues& s = ui::SettingsValues::Instance();
    ChangeEveryValue(s);
    for (const QString& control : s.Controls()) ui::settings_io::WriteEntry(form->LMDIniCtrl1, s.Get(control));
    // The window keys and nothing else: the four sections are missing.
    bare = dir.filePath(QStringLiteral("bare.ini"));
    QFile out(bare);
    if (out.open(QIODevice::WriteOnly)) out.write("[Settings]\nVolume=80\nFormWidth=1234\nFormHeight=850\n");
  }
  QTemporaryDir dir;
  QString full;
  QString bare;
  std::unique_ptr<ui::TForm1> form;
};

FormFixture& Fixture() {
  static FormFixture fixture;
  return fixture;
}

void BM_LoadAllSettings(benchmark::State& state) {
  FormFixture& f = Fixture();
  f.form->LMDIniCtrl1.SetFileName(f.full);
  for (auto _ : state) {
    state.PauseTiming();
    ui::SettingsValues::Instance().Reset();
    state.ResumeTiming();
    f.form->LoadAllSettings();
  }
}
BENCHMARK(BM_LoadAllSettings)->Unit(benchmark::kMillisecond);

void BM_SaveAllSettingsIntoABareFile(benchmark::State& state) {
  FormFixture& f = Fixture();
  const QString target = f.dir.filePath(QStringLiteral("target.ini"));
  ChangeEveryValue(ui::SettingsValues::Instance());
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(target);
    QFile::copy(f.bare, target);
    f.form->LMDIniCtrl1.SetFileName(target);
    state.ResumeTiming();
    f.form->SaveAllSettings();
  }
}
BENCHMARK(BM_SaveAllSettingsIntoABareFile)->Unit(benchmark::kMillisecond);

// A colour of the look edited on the shown window: the page's handler runs
// ApplyLookSettings once (as for the user's edit), then the window repaints.
// The group borders are drawn by the window's style.
void BM_ApplyLookSettingsAfterAColourEdit(benchmark::State& state) {
  Fixture();
  ui::SettingsValues& s = ui::SettingsValues::Instance();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    const platform::ini::ColorValue colour = i++ % 2 ? 0x00FF0000 : 0x0000FF00;
    s.SetColour(QStringLiteral("SettingsFormGroupBorderColor"), colour);
    QApplication::processEvents();
    state.PauseTiming();
    if (ui::LookStyle::Installed().Colours().groupBorder != ui::ToQColor(colour))
      state.SkipWithError("the look was not applied");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ApplyLookSettingsAfterAColourEdit)->Unit(benchmark::kMillisecond);

// ApplyLookSettings called with nothing changed, as the whole load calls it.
void BM_ApplyLookSettingsUnchanged(benchmark::State& state) {
  FormFixture& f = Fixture();
  QApplication::processEvents();
  for (auto _ : state) {
    f.form->ApplyLookSettings();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ApplyLookSettingsUnchanged)->Unit(benchmark::kMillisecond);

// The whole window, pages included, made and freed.
void BM_MakeTheWindow(benchmark::State& state) {
  FormFixture& f = Fixture();
  for (auto _ : state) {
    auto window = std::make_unique<ui::TForm1>();
    benchmark::DoNotOptimize(window.get());
  }
  ui::Form1 = f.form.get();
}
BENCHMARK(BM_MakeTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace
