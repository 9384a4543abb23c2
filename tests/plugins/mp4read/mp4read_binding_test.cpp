#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/folders.h"
#include "core/mp4_library.h"

namespace {

using core::Mp4ReadBinding;

TEST(Mp4ReadBinding, RefusesAMissingFileAndALibraryThatLacksFunctions) {
  Mp4ReadBinding binding;
  EXPECT_FALSE(binding.Load(QStringLiteral("/nonexistent/mp4read.so")));
  EXPECT_FALSE(binding.Loaded());

  // A library that loads but does not export every function is not accepted,
  // and none of its functions is handed out.
  EXPECT_FALSE(binding.Load(QStringLiteral(ORBELANTO_MP4READ_INCOMPLETE)));
  EXPECT_FALSE(binding.Loaded());
  EXPECT_TRUE(binding.ErrorText().contains(QStringLiteral("lacks"))) << binding.ErrorText().toStdString();
  EXPECT_EQ(binding.Functions().MP4Read, nullptr);

  // The same binding still takes the real plug-in afterwards.
  EXPECT_TRUE(binding.Load(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)));
}

TEST(Mp4ReadBinding, BindsEveryFunctionOfThePlugin) {
  Mp4ReadBinding binding;
  ASSERT_TRUE(binding.Load(QStringLiteral(ORBELANTO_MP4READ_PLUGIN))) << binding.ErrorText().toStdString();
  const core::Mp4ReadFunctions& f = binding.Functions();
  int bound = 0, total = 0;
#define COUNT_BOUND(name) ++total, bound += f.name != nullptr ? 1 : 0;
  MP4READ_FUNCTIONS(COUNT_BOUND)
#undef COUNT_BOUND
  EXPECT_EQ(bound, total);
  // Loaded stays loaded, whatever path a later call names.
  EXPECT_TRUE(binding.Load(QStringLiteral("/nonexistent/mp4read.so")));
}

TEST(Mp4ReadBinding, TheProgramLoadsThePluginFromThePluginsFolder) {
  const QString saved = core::PluginsFolder;
  core::PluginsFolder = QStringLiteral("/nonexistent/");
  EXPECT_FALSE(core::LoadMp4ReadLibrary());
  EXPECT_EQ(core::Mp4ReadLibrary().MP4Read, nullptr);

  core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
  ASSERT_EQ(QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).fileName(), core::Mp4ReadLibraryFileName());
  EXPECT_TRUE(core::LoadMp4ReadLibrary());
  EXPECT_NE(core::Mp4ReadLibrary().MP4SetMetadataFreeForm, nullptr);
  core::PluginsFolder = saved;
}

}  // namespace
